// Keys set into the text of a configuration file (allegro.cfg, a station
// file) the way the library reads it, every line the keys do not touch kept
// as it was: comments, sections, lines it does not know. The library's own
// writer cannot: it puts a key its section lacks after the next section's
// header when no blank line comes between, and rewrites every line in its
// own form (`; note` as `; = note`).
#pragma once

#include <string>
#include <vector>

// A key to set: section (without brackets), name and value.
struct ClaveConfig {
   std::string seccion;
   std::string nombre;
   std::string valor;
};

// The text with these keys set, in their order, read the way the library
// reads the file (sections and names compared without regard to case, the
// first line of a key in its section the one that counts). A key already
// there has its line written again in the line's own layout (its indent,
// `key=value` or `key = value`) with the key's name and value. A key its
// section lacks goes in as
// `key = value` after the section's last line that is not blank, the blank
// and comment lines that lead to the next section's header aside; a missing
// section is added at the end, after a blank line. No other line changes,
// and new lines end as the file's own do.
std::string PonerClavesConfig(const std::string &texto, const std::vector<ClaveConfig> &claves);

// The text of a configuration file with keys set in it, as Save and Exit
// writes allegro.cfg: each key in its own section, once, and every other
// line as it was.
#pragma once

#include <string>
#include <vector>

// A key to set: section (without brackets), name and value.
struct config_key {
   std::string section;
   std::string name;
   std::string value;
};

// The text with these keys set, read the way the library reads the file
// (sections and names compared without regard to case, the first line of a
// key in its section the one that counts). A key already there has that
// line replaced by "name = value"; a key its section lacks goes after the
// last key line of the section's first block (right after its header when
// it has none), before the blank and comment lines that lead to the next
// section; a missing section is added at the end, after a blank line. No
// other line changes, and lines end as the file's own do.
std::string set_config_keys(const std::string &text, const std::vector<config_key> &keys);

// The keyboard layouts and languages the library's resource files offer.
#pragma once

#include <allegro.h>

// One of the two lists and where it comes from: the datafile, the suffix
// that makes an object an entry (and the other list's suffix, when that
// one ends in this one too: "TEXT_CFG" for the keyboard's "_CFG"), the key
// of its display name, the messages about it, the arrays, the current id
// and the list box showing it.
struct locale_list {
   const char *file;
   const char *suffix;
   const char *other_suffix;
   const char *name_key;
   const char *read_error;
   const char *warning;
   const char *not_found;
   char **ids;
   char **names;
   int *count;
   char *current;
   DIALOG *list_object;
};

constexpr int locale_list_room = 256;

// On a list that is still empty, reads it from its datafile (an alert when
// the file cannot be found, is not a regular file, is cut short or lists
// no entry). Then, when it has entries, sorts it by name, selects the
// current id in its list box and, when that id is not listed, warns and
// adds it.
void prepare_locale_list(const locale_list &list);

// Frees every entry.
void free_locale_list(const locale_list &list);

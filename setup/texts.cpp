#include "setup/texts.h"

#include <map>
#include <string>

char go_back_text[256] = "Go back to the previous menu";

// One converted copy per distinct text, kept for the whole run: dialogs and
// messages built again and again convert the same texts without growing.
// Keyed by the current encoding too, since the library's can change.
const char *to_current_encoding(const char *text)
{
   if (text == nullptr || !need_uconvert(text, U_ASCII, U_CURRENT))
      return text;
   static std::map<std::pair<int, std::string>, std::string> converted_texts;
   std::string &copy = converted_texts[{get_uformat(), text}];
   if (copy.empty()) {
      int size = uconvert_size(text, U_ASCII, U_CURRENT);
      copy.resize(size);
      do_uconvert(text, U_ASCII, &copy[0], U_CURRENT, size);
   }
   return copy.c_str();
}

void convert_go_back_text()
{
   char ascii[sizeof go_back_text];
   ustrzcpy(ascii, sizeof ascii, go_back_text);
   do_uconvert(ascii, U_ASCII, go_back_text, U_CURRENT, sizeof go_back_text);
}

static bool has_label(const DIALOG &object)
{
   return object.proc == d_button_proc || object.proc == d_ctext_proc;
}

static bool has_help(const DIALOG &object)
{
   return has_label(object) || object.proc == d_list_proc;
}

static void *converted(void *text)
{
   return const_cast<char *>(to_current_encoding(static_cast<const char *>(text)));
}

void convert_dialog_texts(DIALOG *dialog)
{
   for (DIALOG *object = dialog; object->proc != nullptr; object++) {
      if (has_label(*object))
         object->dp = converted(object->dp);
      if (has_help(*object) && object->dp3 != go_back_text)
         object->dp3 = converted(object->dp3);
   }
}

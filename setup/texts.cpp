#include "setup/texts.h"

#include <cstdlib>

char go_back_text[256] = "Go back to the previous menu";

const char *to_current_encoding(const char *text)
{
   if (text == nullptr || !need_uconvert(text, U_ASCII, U_CURRENT))
      return text;
   int size = uconvert_size(text, U_ASCII, U_CURRENT);
   char *copy = static_cast<char *>(malloc(size));
   if (copy == nullptr)
      return text;
   do_uconvert(text, U_ASCII, copy, U_CURRENT, size);
   return copy;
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

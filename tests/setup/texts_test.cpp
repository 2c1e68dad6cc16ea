// The built-in dialogs' texts in the library's current encoding: converted
// all at once at the utility's entry, here into 16-bit Unicode, where no
// ASCII text can be used as it is.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/driver_dialogs.h"
#include "setup/joystick.h"
#include "setup/locale.h"
#include "setup/main_menu.h"
#include "setup/mouse.h"
#include "setup/sound_actions.h"
#include "setup/texts.h"

namespace {

struct named_dialog {
   const char *name;
   DIALOG *dialog;
};

// Every dialog the utility has before it runs.
constexpr named_dialog dialogs[] = {
   {"main menu", main_menu},
   {"test", test_dialog},
   {"driver", driver_dialog},
   {"locale", locale_dialog},
   {"joystick", joystick_dialog},
   {"mouse", mouse_dialog},
   {"mouse with Detect", mouse_detect_dialog},
};

bool has_label(const DIALOG &object)
{
   return object.proc == d_button_proc || object.proc == d_ctext_proc;
}

bool has_help(const DIALOG &object)
{
   return (has_label(object) || object.proc == d_list_proc) && object.dp3 != nullptr && object.dp3 != go_back_text;
}

// A text of the current encoding read back as ASCII.
std::string as_ascii(const void *text)
{
   char ascii[512];
   return uconvert(static_cast<const char *>(text), U_CURRENT, ascii, U_ASCII, sizeof ascii);
}

// "dialog object: text" for every label and help text, read in `read`.
std::vector<std::string> texts_of_every_dialog(std::string (*read)(const void *))
{
   std::vector<std::string> texts;
   for (const named_dialog &d : dialogs)
      for (int i = 0; d.dialog[i].proc != nullptr; i++) {
         std::string where = std::string(d.name) + " " + std::to_string(i) + ": ";
         if (has_label(d.dialog[i]))
            texts.push_back(where + read(d.dialog[i].dp));
         if (has_help(d.dialog[i]))
            texts.push_back(where + read(d.dialog[i].dp3));
      }
   return texts;
}

std::string as_it_is(const void *text)
{
   return static_cast<const char *>(text);
}

TEST(DialogTexts, EveryDialogIsConvertedOnceAtTheStart)
{
   std::vector<std::string> ascii = texts_of_every_dialog(as_it_is);
   ASSERT_FALSE(ascii.empty());
   set_uformat(U_UNICODE);
   convert_dialogs();
   convert_dialogs();
   EXPECT_EQ(ascii, texts_of_every_dialog(as_ascii));
   EXPECT_EQ("Go back to the previous menu", as_ascii(go_back_text));
   set_uformat(U_UTF8);
}

// Messages converted each time they are shown (mouse detection, driver
// lists): the same text gives the same copy, so a run converting them again
// and again does not grow; another text gives its own, and under UTF-8 the
// text itself is used.
TEST(DialogTexts, ATextIsConvertedOnceForTheWholeRun)
{
   set_uformat(U_UNICODE);
   const char *first = to_current_encoding("Move your mouse around");
   char again[] = "Move your mouse around";
   EXPECT_EQ(first, to_current_encoding(again));
   EXPECT_EQ("Move your mouse around", as_ascii(first));
   const char *other = to_current_encoding("Press any key to cancel");
   EXPECT_NE(first, other);
   EXPECT_EQ("Press any key to cancel", as_ascii(other));
   EXPECT_EQ("", as_ascii(to_current_encoding("")));
   set_uformat(U_UTF8);
   EXPECT_STREQ("Move your mouse around", to_current_encoding(again));
   EXPECT_EQ(again, to_current_encoding(again));
}

}  // namespace

// Locale: the keyboard and language lists read from small datafiles made
// by the test with the library's `dat` tool, the choice, the library's own
// texts in the chosen language at once, and what Save and Exit writes.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <utility>

#include "setup/locale.h"
#include "setup/menu_layers.h"
#include "tests/setup/alerts.h"
#include "tests/setup/headless_library.h"
#include "tests/setup/setup_fixture.h"

namespace {

using objects = std::vector<std::pair<std::string, std::string>>;

// A datafile of config texts (type DATA), named as given, in this order.
void make_datafile(const std::string &file, const objects &content)
{
   // Each text first becomes a file of its own, named like the object it is to be, because the
   // tool adds objects from files. The directory is removed again at the end, so a second call
   // starts with no files from the first.
   std::filesystem::create_directory("objects");
   for (const auto &[name, text] : content) {
      std::string object = "objects/" + name;
      write_file(object, text);
      std::string command = "dat -n0 -s1 -a -t DATA " + file + " " + object + " >/dev/null 2>&1";
      // ASSERT_EQ returns from this helper only, which must be void for that; the calling test
      // goes on and fails on what it then misses.
      ASSERT_EQ(0, std::system(command.c_str())) << command;
   }
   std::filesystem::remove_all("objects");
}

// Out of order on purpose, with two decoys: XX_CFG_OLD has _CFG in the middle and README lacks it.
// NONAME_CFG has no name to show. The Spanish name is split in two literals because the "a" after
// \xb1 is a hexadecimal digit and would be read as part of the escape.
const objects keyboards = {
   {"US_CFG", "keyboard_name = United States\n[key_ascii]\nkey1 = 97\n"},
   {"XX_CFG_OLD", "keyboard_name = Not a layout\n"},
   {"README", "keyboard_name = Not a layout either\n"},
   {"ES_CFG", "keyboard_name = Espa\xc3\xb1"
              "a\n"},
   {"NONAME_CFG", "[key_ascii]\nkey1 = 97\n"},
   {"DE_CFG", "keyboard_name = deutsch\n"},
};

// Only the Spanish entry carries a translation, so a changed "No mouse" proves that its texts were
// loaded.
const objects languages = {
   {"ENTEXT_CFG", "language_name = English\n"},
   {"ESTEXT_CFG", "language_name = Espa\xc3\xb1ol\n[language]\nNo_mouse = Sin rat\xc3\xb3n\n"},
};

void make_both_datafiles()
{
   make_datafile("keyboard.dat", keyboards);
   make_datafile("language.dat", languages);
}

class Locale : public HeadlessScreen {
protected:
   void SetUp() override
   {
      HeadlessScreen::SetUp();
      // The lists outlive a dialog, so those of an earlier test would hide the datafiles made by
      // this one.
      release_locale_lists();
      // The ids start in lower case while the objects give upper case: "us" afterwards means
      // untouched, "US" means taken from the list.
      ustrzcpy(current_keyboard, sizeof current_keyboard, "us");
      ustrzcpy(current_language, sizeof current_language, "en");
   }
   void TearDown() override
   {
      release_locale_lists();
      speak_english();
      HeadlessScreen::TearDown();
   }
   static void speak_english()
   {
      // The pushed state keeps the caller's configuration out of this. A null argument makes the
      // library reread its texts for the language named in the current configuration, here the one
      // line just set. The length 24 is the 23 characters and the closing zero.
      push_config_state();
      set_config_data("[system]\nlanguage = en\n", 24);
      reload_config_texts(nullptr);
      pop_config_state();
   }
   std::vector<std::string> keyboard_list()
   {
      // Id and name are joined, as in "DE=deutsch", so one comparison of vectors checks the ids,
      // the names, their order and the count.
      std::vector<std::string> list;
      for (int i = 0; i < keyboard_count; i++)
         list.push_back(std::string(keyboard_ids[i]) + "=" + keyboard_names[i]);
      return list;
   }
   ScratchDirectory scratch;
};

TEST_F(Locale, LayoutsAreTheObjectsWhoseNameEndsInCfgSortedByName)
{
   make_both_datafiles();
   EXPECT_EQ(ACTION_NONE, locale_action());
   // Six objects give four layouts: the two decoys are dropped, the ids lose their _CFG, and the
   // layout without a name shows its id instead.
   EXPECT_EQ((std::vector<std::string>{"DE=deutsch",
                                       "ES=Espa\xc3\xb1"
                                       "a",
                                       "NONAME=NONAME", "US=United States"}),
             keyboard_list());
   EXPECT_EQ(locale_dialog, opened_dialog);
   EXPECT_TRUE(shown_alerts.empty());
}

TEST_F(Locale, TheCurrentIdIsFoundWhateverItsCase)
{
   make_both_datafiles();
   ustrzcpy(current_language, sizeof current_language, "Es");
   locale_action();
   // The field d1 of a list object is the index of its selected line; object 2 is the keyboard
   // list and object 3 the language list.
   EXPECT_STREQ("US", keyboard_ids[locale_dialog[2].d1]);
   EXPECT_STREQ("ES", language_ids[locale_dialog[3].d1]);
   EXPECT_TRUE(shown_alerts.empty());
}

TEST_F(Locale, ACurrentIdTheFileLacksIsSaidAndKept)
{
   make_both_datafiles();
   ustrzcpy(current_keyboard, sizeof current_keyboard, "zz");
   locale_action();
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("Warning: current keyboard", shown_alerts[0].line1);
   EXPECT_EQ("(zz)", shown_alerts[0].line2);
   EXPECT_EQ("not found in keyboard.dat", shown_alerts[0].line3);
   // The unknown id joins the end of the list with itself as its name: four layouts become five,
   // and index 4 is selected. That is why closing with OK keeps "zz", and why the second opening
   // finds it and adds nothing.
   EXPECT_EQ("zz=zz", keyboard_list().back());
   EXPECT_EQ(keyboard_count - 1, locale_dialog[2].d1);
   locale_action();
   EXPECT_EQ(1u, shown_alerts.size()) << "said once: it is in the list now";
   EXPECT_EQ(5, keyboard_count);
   locale_dialog_handler(0);
   EXPECT_STREQ("zz", current_keyboard);
}

TEST_F(Locale, WithoutLanguageDatOnlyTheKeyboardChanges)
{
   make_datafile("keyboard.dat", keyboards);
   locale_action();
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("Error reading language.dat", shown_alerts[0].line1);
   EXPECT_EQ(locale_dialog, opened_dialog);
   EXPECT_EQ(0, language_count);
   // Starts at -1 so that the 0 expected below must have been written by the getter.
   int count = -1;
   EXPECT_EQ(nullptr, language_list_getter(-1, &count));
   EXPECT_EQ(0, count);
   locale_dialog[2].d1 = 0;
   EXPECT_EQ(ACTION_CLOSE, locale_dialog_handler(0));
   EXPECT_STREQ("DE", current_keyboard);
   EXPECT_STREQ("en", current_language);
}

TEST_F(Locale, WithNeitherFileTheDialogDoesNotOpen)
{
   EXPECT_EQ(ACTION_NONE, locale_action());
   ASSERT_EQ(2u, shown_alerts.size());
   EXPECT_EQ("Error reading keyboard.dat", shown_alerts[0].line1);
   EXPECT_EQ("Error reading language.dat", shown_alerts[1].line1);
   EXPECT_EQ(0, opened_layers);
}

TEST_F(Locale, ListsAreReadOnceAndAMissingOneIsTriedAgain)
{
   make_datafile("keyboard.dat", keyboards);
   locale_action();
   // With the file gone, four layouts after the second opening can only come from the list kept in
   // memory, while language.dat, missing the first time, is now read.
   std::filesystem::remove("keyboard.dat");
   make_datafile("language.dat", languages);
   reset_alerts();
   locale_action();
   EXPECT_TRUE(shown_alerts.empty());
   EXPECT_EQ(4, keyboard_count);
   EXPECT_EQ(2, language_count);
}

TEST_F(Locale, TheGettersGiveTheNames)
{
   make_both_datafiles();
   locale_action();
   int count = 0;
   // Index -1 asks for the number of lines, stored through the pointer, and returns null; any
   // other index here returns that line's text, and the pointer may then be null.
   EXPECT_EQ(nullptr, keyboard_list_getter(-1, &count));
   EXPECT_EQ(4, count);
   EXPECT_STREQ("United States", keyboard_list_getter(3, nullptr));
   EXPECT_EQ(nullptr, language_list_getter(-1, &count));
   EXPECT_EQ(2, count);
   EXPECT_STREQ("Espa\xc3\xb1ol", language_list_getter(1, nullptr));
}

// The object is the index of the one that closed the dialog, or -1 for Escape; takes says whether
// the selections become the current ids.
struct closing_case {
   const char *name;
   int object;
   bool takes;
};

class LocaleClosing : public Locale, public testing::WithParamInterface<closing_case> {};

TEST_P(LocaleClosing, OkOrAListTakesBothChoices)
{
   make_both_datafiles();
   locale_action();
   locale_dialog[2].d1 = 1;
   locale_dialog[3].d1 = 1;
   EXPECT_EQ(ACTION_CLOSE, locale_dialog_handler(GetParam().object));
   EXPECT_STREQ(GetParam().takes ? "ES" : "us", current_keyboard);
   EXPECT_STREQ(GetParam().takes ? "ES" : "en", current_language);
}

INSTANTIATE_TEST_SUITE_P(Objects, LocaleClosing,
                         testing::Values(closing_case{"Ok", 0, true}, closing_case{"KeyboardList", 2, true},
                                         closing_case{"LanguageList", 3, true}, closing_case{"Cancel", 1, false},
                                         closing_case{"Escape", -1, false}),
                         case_name());

TEST_F(Locale, TheLibrarySpeaksTheChosenLanguageAtOnce)
{
   make_both_datafiles();
   // Without this check the test could pass on Spanish texts left over from before.
   ASSERT_STREQ("No mouse", get_config_text("No mouse"));
   locale_action();
   locale_dialog[3].d1 = 1;
   locale_dialog_handler(0);
   EXPECT_STREQ("Sin rat\xc3\xb3n", get_config_text("No mouse"));
}

TEST_F(Locale, SaveAndExitWritesBothInSectionSystem)
{
   write_file("allegro.cfg", "[system]\nkeyboard = us\n");
   push_config_state();
   set_config_file("allegro.cfg");
   ustrzcpy(current_keyboard, sizeof current_keyboard, "DE");
   ustrzcpy(current_language, sizeof current_language, "ES");
   write_locale_settings();
   // The settings are only in memory until the flush, and the file is compared on disk. The old
   // keyboard line is replaced in its place and the language added after it.
   flush_config_file();
   pop_config_state();
   EXPECT_EQ("[system]\nkeyboard = DE\nlanguage = ES\n", read_file("allegro.cfg"));
}

}  // namespace

namespace {

// A keyboard.dat or language.dat cut short, or a FIFO of that name, is
// reported like a missing one: never loaded, never waited on.
TEST_F(Locale, ACutFileOrAFifoIsNotRead)
{
   // The lambdas capture nothing, so they convert to plain function pointers. The FIFO has no
   // writer: opening it for reading in the ordinary way would block the test for good.
   const struct {
      const char *name;
      void (*make)();
   } cases[] = {
      {"cut in half",
       [] {
          make_datafile("keyboard.dat", keyboards);
          std::filesystem::resize_file("keyboard.dat", std::filesystem::file_size("keyboard.dat") / 2);
       }},
      {"last bytes cut",
       [] {
          make_datafile("keyboard.dat", keyboards);
          std::filesystem::resize_file("keyboard.dat", std::filesystem::file_size("keyboard.dat") - 4);
       }},
      {"fifo", [] { mkfifo("keyboard.dat", 0644); }},
   };
   for (const auto &c : cases) {
      // Each round needs the lists forgotten and the old keyboard.dat gone, or the new one would
      // not be read. The file language.dat stays and gets the same two objects again, so its count
      // must remain 2.
      release_locale_lists();
      std::filesystem::remove_all("keyboard.dat");
      c.make();
      make_datafile("language.dat", languages);
      reset_alerts();
      locale_action();
      ASSERT_EQ(1u, shown_alerts.size()) << c.name;
      EXPECT_EQ("Error reading keyboard.dat", shown_alerts[0].line1) << c.name;
      EXPECT_EQ(0, keyboard_count) << c.name;
      EXPECT_EQ(2, language_count) << c.name;
   }
}

// The two files swapped: the language entries (whose names end in
// "TEXT_CFG", so also in "_CFG") are no keyboard layouts, and the layouts
// no languages; each file is then reported as unreadable.
TEST_F(Locale, SwappedFilesGiveNoEntries)
{
   make_datafile("keyboard.dat", languages);
   make_datafile("language.dat", keyboards);
   EXPECT_EQ(ACTION_NONE, locale_action());
   EXPECT_EQ(std::vector<std::string>{}, keyboard_list());
   EXPECT_EQ(0, language_count);
   ASSERT_EQ(2u, shown_alerts.size());
   EXPECT_EQ("Error reading keyboard.dat", shown_alerts[0].line1);
   EXPECT_EQ("Error reading language.dat", shown_alerts[1].line1);
   EXPECT_EQ(0, opened_layers);
}

}  // namespace

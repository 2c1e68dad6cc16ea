// allegro.cfg through the utility: what is read from it, the working
// configuration the sound drivers then see, and what Save and Exit writes
// back, keeping everything else of the file; and a file that cannot be
// written.
#include <allegro.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "setup/locale.h"
#include "setup/main_menu.h"
#include "setup/sound_settings.h"
#include "tests/setup/alerts.h"
#include "tests/setup/setup_fixture.h"

namespace {

const std::string long_value(600, 'x');

const std::string fixture = "# the operator's notes\n"
                            "[sound]\n"
                            "digi_card = SIMU\n"
                            "sim_input = in.wav\n"
                            "sim_output = out.wav\n"
                            "quality = 1\n"
                            "sound_freq = 22050\n"
                            "oss_driver = " +
                            long_value +
                            "\n"
                            "flip_pan = 1\n"
                            "\n"
                            "[system]\n"
                            "keyboard =    \n"
                            "language = es\n"
                            "\n"
                            "[other]\n"
                            "key = value\n";

class Configuration : public SetupScreen {
protected:
   void SetUp() override
   {
      SetupScreen::SetUp();
      reset_alerts();
      setup_status = 0;
   }
   void TearDown() override
   {
      set_config_data("", 0);
      SetupScreen::TearDown();
   }

   // A value of allegro.cfg as the library reads the file now.
   static std::string in_file(const char *section, const char *key)
   {
      push_config_state();
      set_config_file("allegro.cfg");
      std::string value = get_config_string(section, key, "(absent)");
      pop_config_state();
      return value;
   }

   static std::string value_of(const char *name) { return find_sound_setting(name)->value; }

   ScratchDirectory directory;
};

TEST_F(Configuration, ReadsTheFileWithDefaultsAndBounds)
{
   write_file("allegro.cfg", fixture);
   read_settings();
   EXPECT_EQ("SIMU", value_of("digi_card"));
   EXPECT_EQ("1", value_of("quality"));
   EXPECT_EQ("22050", value_of("sound_freq"));
   EXPECT_EQ("1", value_of("flip_pan"));
   // Absent keys: their defaults.
   EXPECT_EQ("-1", value_of("midi_card"));
   EXPECT_EQ("/dev/sequencer", value_of("oss_midi_driver"));
   EXPECT_EQ("", value_of("esd_server"));
   EXPECT_EQ("0", value_of("sound_stereo"));
   // A value longer than its buffer is cut.
   EXPECT_EQ(long_value.substr(0, SETTING_VALUE_SIZE - 1), value_of("oss_driver"));
   // A blank keyboard is "us"; the language is kept.
   EXPECT_STREQ("us", current_keyboard);
   EXPECT_STREQ("es", current_language);
}

// The working configuration holds the settings and the drivers' own keys,
// and switching to it leaves allegro.cfg untouched.
TEST_F(Configuration, WorkingConfigurationHoldsWhatTheDriversRead)
{
   write_file("allegro.cfg", fixture);
   read_settings();
   EXPECT_STREQ("SIMU", get_config_string("sound", "digi_card", ""));
   EXPECT_STREQ("out.wav", get_config_string("sound", "sim_output", ""));
   EXPECT_STREQ("in.wav", get_config_string("sound", "sim_input", ""));
   EXPECT_STREQ("(absent)", get_config_string("other", "key", "(absent)"));
   EXPECT_STREQ("(absent)", get_config_string("sound", "esd_server", "(absent)"));
   set_config_string("sound", "digi_card", "OSSD");
   EXPECT_EQ(fixture, read_file("allegro.cfg"));
}

// Save and Exit writes every setting, a blank for an empty one, and keeps
// the comment, the other sections and the keys it does not know.
TEST_F(Configuration, SaveChangesOnlyTheKeysItWrites)
{
   write_file("allegro.cfg", fixture);
   read_settings();
   ustrzcpy(find_sound_setting("digi_card")->value, SETTING_VALUE_SIZE, "OSSD");
   ustrzcpy(find_sound_setting("sound_bits")->value, SETTING_VALUE_SIZE, "16");
   save_settings();
   EXPECT_EQ(0, setup_status);
   EXPECT_TRUE(shown_alerts.empty());
   std::string text = read_file("allegro.cfg");
   EXPECT_EQ(0u, text.find("# the operator's notes\n")) << text;
   EXPECT_EQ("value", in_file("other", "key"));
   EXPECT_EQ("in.wav", in_file("sound", "sim_input"));
   EXPECT_EQ("out.wav", in_file("sound", "sim_output"));
   EXPECT_EQ("OSSD", in_file("sound", "digi_card"));
   EXPECT_EQ("16", in_file("sound", "sound_bits"));
   EXPECT_EQ("22050", in_file("sound", "sound_freq"));
   EXPECT_EQ("-1", in_file("sound", "midi_card"));
   EXPECT_EQ("us", in_file("system", "keyboard"));
   EXPECT_EQ("es", in_file("system", "language"));
   EXPECT_NE(std::string::npos, text.find("esd_server =  \n")) << "an empty setting is kept as a blank";
   // Read back, the saved file gives the same settings.
   read_settings();
   EXPECT_EQ("OSSD", value_of("digi_card"));
   EXPECT_EQ("", value_of("esd_server"));
   EXPECT_EQ(long_value.substr(0, SETTING_VALUE_SIZE - 1), value_of("oss_driver"));
}

// No allegro.cfg at all: the defaults, and Save and Exit creates the file.
TEST_F(Configuration, SaveCreatesAMissingFile)
{
   read_settings();
   EXPECT_EQ("-1", value_of("digi_card"));
   EXPECT_STREQ("us", current_keyboard);
   EXPECT_STREQ("en", current_language);
   save_settings();
   EXPECT_EQ(0, setup_status);
   EXPECT_EQ("-1", in_file("sound", "digi_card"));
   EXPECT_EQ("/dev/dsp", in_file("sound", "oss_driver"));
}

struct unwritable_case {
   const char *name;
   void (*make)();
   const char *reason;
};

// A file that cannot be opened for writing (a directory stands in the
// way), and one whose writing fails (a full device).
TEST_F(Configuration, UnwritableFileIsReportedNotSaved)
{
   const unwritable_case cases[] = {
      {"directory", [] { std::filesystem::create_directory("allegro.cfg"); }, "Is a directory"},
      {"full device", [] { std::filesystem::create_symlink("/dev/full", "allegro.cfg"); },
       "could not write it (disk full?)"},
   };
   for (const unwritable_case &c : cases) {
      std::filesystem::remove_all("allegro.cfg");
      c.make();
      reset_alerts();
      setup_status = 0;
      read_settings();
      save_settings();
      EXPECT_EQ(2, setup_status) << c.name;
      ASSERT_EQ(1u, shown_alerts.size()) << c.name;
      EXPECT_EQ("Error saving allegro.cfg:", shown_alerts[0].line1) << c.name;
      EXPECT_EQ(c.reason, shown_alerts[0].line2) << c.name;
      EXPECT_EQ("The settings were not saved.", shown_alerts[0].line3) << c.name;
   }
}

}  // namespace

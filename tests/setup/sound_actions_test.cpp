// Autodetection and the sound test on the simulated station and with a
// driver that refuses to start; how the library's error text is shown.
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "platform/wav.h"
#include "setup/main_menu.h"
#include "setup/menu_layers.h"
#include "setup/sound_actions.h"
#include "setup/sound_settings.h"
#include "tests/setup/alerts.h"
#include "tests/setup/setup_fixture.h"
#include "tests/setup/test_drivers.h"

namespace {

struct split_case {
   const char *text, *first, *second;
};

TEST(ErrorText, SplitIntoTwoLines)
{
   const split_case cases[] = {
      // 32 characters: one line.
      {"Digital sound driver not found!!", "Digital sound driver not found!!", ""},
      // 33: split at the last space at or before 33 * 9 / 16 = 18.
      {"Digital sound driver not found!!!", "Digital sound", "driver not found!!!"},
      {"Failed to open the device /dev/dsp: No such file or directory", "Failed to open the device",
       "/dev/dsp: No such file or directory"},
      // No space between 10 and 9/16 of the length: cut at character 10.
      {"Error in: /some/very/long/path/to/the/device", "Error in: ", "/some/very/long/path/to/the/device"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJ", "KLMNOPQRSTUVWXYZ0123456789"},
      {"", "", ""},
   };
   for (const split_case &c : cases) {
      char first[256], second[256];
      split_error_text(c.text, first, second, sizeof first);
      EXPECT_STREQ(c.first, first) << c.text;
      EXPECT_STREQ(c.second, second) << c.text;
   }
}

TEST(ErrorText, LinesStayWithinTheirBuffers)
{
   std::string text = std::string(111, 'a') + " " + std::string(88, 'b');
   char first[16], second[16];
   split_error_text(text.c_str(), first, second, sizeof first);
   EXPECT_EQ(std::string(15, 'a'), first);
   EXPECT_EQ(std::string(15, 'b'), second);
}

// The library knows no x86-64 family and reports 0: a modern processor.
TEST(MixingQuality, ByProcessorFamily)
{
   const int cases[][2] = {{0, 2}, {3, 0}, {4, 0}, {5, 1}, {6, 2}, {15, 2}};
   for (const auto &c : cases)
      EXPECT_EQ(c[1], quality_for_family(c[0])) << "family " << c[0];
}

class SoundActions : public SetupScreen {
protected:
   void SetUp() override
   {
      SetupScreen::SetUp();
      reset_alerts();
      write_file("allegro.cfg", "[sound]\ndigi_card = SIMU\nsim_output = out.wav\nsound_stereo = 1\nquality = 0\n"
                                "digi_volume = 200\n");
   }
   void TearDown() override
   {
      remove_sound();
      set_config_data("", 0);
      SetupScreen::TearDown();
   }

   static std::string value_of(const char *name) { return find_sound_setting(name)->value; }

   // The test sample played at `button` for a moment, then Exit: what the
   // simulated station wrote.
   static AudioWav played_by(int button)
   {
      EXPECT_EQ(ACTION_NONE, test_action());
      EXPECT_EQ(ACTION_REDRAW, test_dialog_handler(button));
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      EXPECT_EQ(ACTION_CLOSE, test_dialog_handler(4));
      AudioWav wav;
      std::string error;
      EXPECT_EQ(0, LeerWav("out.wav", &wav, &error)) << error;
      return wav;
   }

   ScratchDirectory directory;
};

// Autodetection finds the simulated station, tells what it found, and
// takes what it detected with the defaults for the rest; the drivers' own
// keys stay, so the station found its output file.
TEST_F(SoundActions, AutodetectionOnTheSimulatedStation)
{
   TestDrivers drivers({simulated_station(true)});
   read_settings("allegro.cfg");
   EXPECT_EQ(ACTION_REDRAW, autodetect_action());
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("- detected hardware -", shown_alerts[0].line1);
   EXPECT_EQ("Digital: Simulated station", shown_alerts[0].line2);
   EXPECT_EQ(0u, shown_alerts[0].line3.find("MIDI: ")) << shown_alerts[0].line3;
   EXPECT_EQ("Ok", shown_alerts[0].button1);
   EXPECT_EQ("SIMU", value_of("digi_card"));
   EXPECT_EQ("2", value_of("quality"));
   EXPECT_EQ("-1", value_of("digi_volume"));
   EXPECT_EQ("0", value_of("sound_stereo"));
   EXPECT_EQ("/dev/dsp", value_of("oss_driver"));
   EXPECT_STREQ("SIMU", get_config_string("sound", "digi_card", ""));
   EXPECT_TRUE(std::filesystem::exists("out.wav"));
   EXPECT_FALSE(_sound_installed) << "the sound system is removed afterwards";
}

// A driver that refuses to start: the alert with the library's text on
// two lines, and every setting left empty and out of the configuration.
TEST_F(SoundActions, FailedAutodetectionLeavesEverySettingEmpty)
{
   TestDrivers drivers({failing_driver()});
   read_settings("allegro.cfg");
   EXPECT_EQ(ACTION_REDRAW, autodetect_action());
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("Unable to autodetect!", shown_alerts[0].line1);
   EXPECT_EQ(failing_driver_error, shown_alerts[0].line2 + " " + shown_alerts[0].line3);
   EXPECT_EQ("Ok", shown_alerts[0].button1);
   for (const sound_setting &s : sound_settings) {
      EXPECT_STREQ("", s.value) << s.name;
      EXPECT_STREQ("(absent)", get_config_string("sound", s.name, "(absent)")) << s.name;
   }
   EXPECT_STREQ("out.wav", get_config_string("sound", "sim_output", ""));
}

// The test cannot start: the alert, the menu redrawn, nothing changed.
TEST_F(SoundActions, FailedTestChangesNothing)
{
   TestDrivers drivers({failing_driver()});
   write_file("allegro.cfg", "[sound]\ndigi_volume = 200\n");
   read_settings("allegro.cfg");
   EXPECT_EQ(ACTION_REDRAW, test_action());
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("Sound initialization failed!", shown_alerts[0].line1);
   EXPECT_EQ("200", value_of("digi_volume"));
   EXPECT_STREQ("200", get_config_string("sound", "digi_volume", ""));
   EXPECT_EQ(nullptr, menu_layers[1].dialog) << "no test dialog";
}

// Peak of a stretch of one channel.
int peak(const AudioWav &wav, int channel)
{
   int top = 0;
   for (long long f = 0; f < wav.frames; f++)
      top = std::max(top, std::abs(MuestraWav(wav, f, channel)));
   return top;
}

// The test dialog, with its help texts naming the driver; Left and Right
// land in their channels of the station's stereo output.
TEST_F(SoundActions, LeftAndRightOnTheSimulatedStation)
{
   TestDrivers drivers({simulated_station(false)});
   read_settings("allegro.cfg");
   AudioWav left = played_by(1);
   EXPECT_EQ(test_dialog, menu_layers[1].dialog);
   EXPECT_EQ(0u, std::string(digital_test_line).find("Driver: Simulated station        Description: "))
      << digital_test_line;
   EXPECT_EQ(digital_test_line, test_dialog[1].dp3);
   EXPECT_EQ(midi_test_line, test_dialog[0].dp3);
   AudioWav right = played_by(3);
   ASSERT_EQ(2, left.canales);
   ASSERT_EQ(2, right.canales);
   EXPECT_GT(peak(left, 0), 8000);
   EXPECT_LT(peak(left, 1), 100);
   EXPECT_GT(peak(right, 1), 8000);
   EXPECT_LT(peak(right, 0), 100);
   EXPECT_FALSE(_sound_installed) << "Exit removes the sound system";
}

}  // namespace

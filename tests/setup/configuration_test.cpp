// allegro.cfg through the utility: what is read from it, the working
// configuration the sound drivers then see, and what Save and Exit writes
// back, keeping everything else of the file; and a file that cannot be
// written.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "setup/config_file.h"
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
   read_settings("allegro.cfg");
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
   read_settings("allegro.cfg");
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
   read_settings("allegro.cfg");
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
   read_settings("allegro.cfg");
   EXPECT_EQ("OSSD", value_of("digi_card"));
   EXPECT_EQ("", value_of("esd_server"));
   EXPECT_EQ(long_value.substr(0, SETTING_VALUE_SIZE - 1), value_of("oss_driver"));
}

// No allegro.cfg at all: the defaults, and Save and Exit creates the file.
TEST_F(Configuration, SaveCreatesAMissingFile)
{
   read_settings("allegro.cfg");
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

// Something that stands in the way of the file: a directory, a FIFO, a
// device (through a link), a link to a directory. Save and Exit refuses it
// at once, never waits on it, and leaves it as it was.
TEST_F(Configuration, UnwritableFileIsReportedNotSaved)
{
   const unwritable_case cases[] = {
      {"directory", [] { std::filesystem::create_directory("allegro.cfg"); }, "Is a directory"},
      {"fifo", [] { mkfifo("allegro.cfg", 0644); }, "not a regular file"},
      {"full device", [] { std::filesystem::create_symlink("/dev/full", "allegro.cfg"); }, "not a regular file"},
      {"link to a directory", [] { std::filesystem::create_directory_symlink("/tmp", "allegro.cfg"); },
       "Is a directory"},
   };
   for (const unwritable_case &c : cases) {
      std::filesystem::remove_all("allegro.cfg");
      c.make();
      reset_alerts();
      setup_status = 0;
      read_settings("allegro.cfg");
      save_settings();
      EXPECT_EQ(2, setup_status) << c.name;
      ASSERT_EQ(1u, shown_alerts.size()) << c.name;
      EXPECT_EQ("Error saving allegro.cfg:", shown_alerts[0].line1) << c.name;
      EXPECT_EQ(c.reason, shown_alerts[0].line2) << c.name;
      EXPECT_EQ("The settings were not saved.", shown_alerts[0].line3) << c.name;
      EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status("allegro.cfg"))) << c.name;
   }
}

}  // namespace

namespace {

// The keys of a section of allegro.cfg as the library reads the file now,
// in lower case and sorted.
std::vector<std::string> keys_of(const char *section)
{
   push_config_state();
   set_config_file("allegro.cfg");
   const char **names = nullptr;
   int count = list_config_entries(section, &names);
   std::vector<std::string> keys;
   for (int i = 0; i < count; i++) {
      keys.emplace_back(names[i]);
      for (char &c : keys.back())
         c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
   }
   if (names != nullptr)
      free_config_entries(&names);
   pop_config_state();
   std::sort(keys.begin(), keys.end());
   return keys;
}

std::vector<std::string> lines_of(const std::string &text)
{
   std::vector<std::string> lines;
   size_t start = 0;
   while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos)
         end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
   }
   return lines;
}

// How many lines of the text set this key, however spaced.
int lines_setting(const std::string &text, const std::string &key)
{
   int count = 0;
   for (std::string line : lines_of(text)) {
      line.erase(0, line.find_first_not_of(" \t"));
      if (line.compare(0, key.size(), key) == 0 && line.find_first_of(" \t=", key.size()) == key.size())
         count++;
   }
   return count;
}

struct layout_case {
   const char *name;
   const char *text;
};

class SavedLayout : public Configuration, public testing::WithParamInterface<layout_case> {};

// Whatever the file's layout, every key Save and Exit writes lands in its
// own section, and a second save changes nothing more.
TEST_P(SavedLayout, KeysLandInTheirOwnSectionOnce)
{
   write_file("allegro.cfg", GetParam().text);
   read_settings("allegro.cfg");
   save_settings();
   ASSERT_EQ(0, setup_status);
   std::string first = read_file("allegro.cfg");
   read_settings("allegro.cfg");
   save_settings();
   EXPECT_EQ(first, read_file("allegro.cfg")) << "a second save changed the file";
   EXPECT_EQ((std::vector<std::string>{"joytype", "keyboard", "language"}), keys_of("system")) << first;
   EXPECT_EQ(std::vector<std::string>{"mouse"}, keys_of("mouse")) << first;
   std::vector<std::string> sound = keys_of("sound");
   for (const sound_setting &s : sound_settings) {
      EXPECT_TRUE(std::binary_search(sound.begin(), sound.end(), s.name)) << s.name << "\n" << first;
      EXPECT_EQ(1, lines_setting(first, s.name)) << s.name << "\n" << first;
   }
   EXPECT_EQ("ALSA", in_file("sound", "digi_card"));
   EXPECT_EQ("LNXA", in_file("system", "joytype"));
}

INSTANTIATE_TEST_SUITE_P(
   Layouts, SavedLayout,
   testing::Values(
      layout_case{"HeaderRightAfter", "[sound]\ndigi_card = ALSA\n[system]\njoytype = LNXA\n"},
      layout_case{"SpacesBetween", "[sound]\ndigi_card = ALSA\n   \n[system]\njoytype = LNXA\n"},
      layout_case{"CommentBetween", "[sound]\ndigi_card = ALSA\n# input devices\n[system]\njoytype = LNXA\n"},
      layout_case{"EmptySection", "[system]\njoytype = LNXA\n[sound]\n[mouse]\n[Sound]\ndigi_card = ALSA\n"},
      layout_case{"NoLastNewline", "[system]\njoytype = LNXA\n\n[sound]\ndigi_card = ALSA"},
      layout_case{"CapitalsAndIndents", "  [SYSTEM]  \n  JoyType=LNXA\n\t[Sound] # ours\nDIGI_CARD ALSA\n"},
      layout_case{"CarriageReturns", "[sound]\r\ndigi_card = ALSA\r\n[system]\r\njoytype = LNXA\r\n"}),
   case_name());

// Lines the utility does not set stay as they were, where they were:
// comments of every kind, spacing, keys it does not know, other sections.
TEST_F(Configuration, LinesItDoesNotSetStayAsTheyWere)
{
   const std::string text = "; note\n"
                            "# top\n"
                            "  [sound]  \n"
                            "sim_input=in.wav\n"
                            "; = kept as written\n"
                            "  digi_card =   SIMU\n"
                            "Odd   spacing   here\n"
                            "\n"
                            "[other]\n"
                            "key value\n"
                            "  # indented comment";
   write_file("allegro.cfg", text);
   read_settings("allegro.cfg");
   save_settings();
   ASSERT_EQ(0, setup_status);
   std::string saved = read_file("allegro.cfg");
   // Every line but digi_card's, in its order, unchanged.
   std::vector<std::string> kept = lines_of(text), now = lines_of(saved);
   kept.erase(kept.begin() + 5);
   auto at = now.begin();
   for (const std::string &line : kept) {
      at = std::find(at, now.end(), line);
      ASSERT_NE(now.end(), at) << "\"" << line << "\" lost or moved\n" << saved;
   }
   EXPECT_EQ(1, lines_setting(saved, "digi_card")) << saved;
   EXPECT_EQ("SIMU", in_file("sound", "digi_card"));
   EXPECT_EQ("in.wav", in_file("sound", "sim_input"));
}

// A save the disk refuses halfway (the file size limit stands in for a
// full disk) leaves the file as it was, byte for byte, and nothing beside
// it.
TEST_F(Configuration, AFailedWriteLeavesTheFileWhole)
{
   write_file("allegro.cfg", fixture);
   read_settings("allegro.cfg");
   struct rlimit previous;
   getrlimit(RLIMIT_FSIZE, &previous);
   struct rlimit limit = previous;
   limit.rlim_cur = fixture.size() + 20;
   void (*previous_handler)(int) = signal(SIGXFSZ, SIG_IGN);
   setrlimit(RLIMIT_FSIZE, &limit);
   save_settings();
   setrlimit(RLIMIT_FSIZE, &previous);
   signal(SIGXFSZ, previous_handler);
   EXPECT_EQ(fixture, read_file("allegro.cfg"));
   EXPECT_EQ(2, setup_status);
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("Error saving allegro.cfg:", shown_alerts[0].line1);
   EXPECT_EQ(strerror(EFBIG), shown_alerts[0].line2);
   EXPECT_EQ("The settings were not saved.", shown_alerts[0].line3);
   std::vector<std::string> files;
   for (const auto &entry : std::filesystem::directory_iterator("."))
      files.push_back(entry.path().filename());
   EXPECT_EQ(std::vector<std::string>{"allegro.cfg"}, files);
}

}  // namespace

namespace {

// Sets an environment variable for the life of the object (unset for
// nullptr), then puts the old value back.
class ScopedVariable {
public:
   ScopedVariable(const char *name, const char *value) : name_(name)
   {
      const char *old = getenv(name);
      had_ = old != nullptr;
      old_ = had_ ? old : "";
      value != nullptr ? setenv(name, value, 1) : unsetenv(name);
   }
   ~ScopedVariable() { had_ ? setenv(name_.c_str(), old_.c_str(), 1) : unsetenv(name_.c_str()); }

private:
   std::string name_, old_;
   bool had_ = false;
};

struct place_case {
   const char *name;
   std::vector<std::string> files;  // under the scratch directory
   std::string expected;            // under it; empty: beside the executable
};

class ConfigPlace : public Configuration, public testing::WithParamInterface<place_case> {};

// The allegro.cfg the utility reads and saves is the one the library reads
// at start: the first that exists of the library's places ($ALLEGRO, the
// home directory; beside the executable there is none), or, with none,
// allegro.cfg beside the executable. Never the working directory's.
TEST_P(ConfigPlace, IsTheOneTheLibraryReads)
{
   if (std::filesystem::exists("/etc/allegro.cfg") || std::filesystem::exists("/etc/allegrorc"))
      GTEST_SKIP() << "this machine has a configuration of its own in /etc";
   std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
   ASSERT_FALSE(std::filesystem::exists(executable.parent_path() / "allegro.cfg"));
   std::filesystem::create_directories("home");
   std::filesystem::create_directories("chosen");
   ScopedVariable home("HOME", (directory.path() + "/home").c_str());
   ScopedVariable allegro("ALLEGRO", (directory.path() + "/chosen").c_str());
   write_file("allegro.cfg", "[sound]\n");
   for (const std::string &file : GetParam().files)
      write_file(file, "[sound]\n");
   char path[1024];
   find_config_file(path, sizeof path);
   std::string expected = GetParam().expected.empty() ? (executable.parent_path() / "allegro.cfg").string()
                                                      : directory.path() + "/" + GetParam().expected;
   EXPECT_EQ(expected, path);
}

INSTANTIATE_TEST_SUITE_P(
   Places, ConfigPlace,
   testing::Values(place_case{"NoneBesideTheExecutable", {}, ""},
                   place_case{"HomeRc", {"home/.allegrorc"}, "home/.allegrorc"},
                   place_case{"HomeFirst", {"home/.allegrorc", "home/allegro.cfg"}, "home/allegro.cfg"},
                   place_case{
                      "AllegroVariableFirst", {"home/allegro.cfg", "chosen/allegro.cfg"}, "chosen/allegro.cfg"}),
   case_name());

}  // namespace

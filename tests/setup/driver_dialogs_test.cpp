// The driver choice and the settings dialog built for the chosen driver:
// the list, the layouts, what each kind of field writes, Cancel, the file
// box.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/driver_dialogs.h"
#include "setup/main_menu.h"
#include "setup/menu_layers.h"
#include "setup/settings_dialog.h"
#include "setup/sound_settings.h"
#include "tests/setup/alerts.h"
#include "tests/setup/setup_fixture.h"
#include "tests/setup/test_drivers.h"
#include "tests/support/envoltura.h"

ENVOLTURA(file_select_ex);

// The library's file selector, replaced through --wrap: records how it was
// opened and "chooses" chosen_file (or is cancelled when that is empty).
static std::string selector_title, selector_start, selector_extensions, chosen_file;
static int selector_width, selector_height;
// C linkage keeps the name unmangled, as the linker needs to match the wrapped symbol. path is
// both input and output, so the start is recorded before the choice overwrites it.
extern "C" int __wrap_file_select_ex(const char *message, char *path, const char *ext, int size, int w, int h)
{
   selector_title = message;
   selector_start = path;
   selector_extensions = ext;
   selector_width = w;
   selector_height = h;
   if (chosen_file.empty())
      return 0;
   ustrzcpy(path, size, chosen_file.c_str());
   return 1;
}

namespace {

class DriverDialogs : public SetupScreen {
protected:
   void SetUp() override
   {
      SetupScreen::SetUp();
      reset_alerts();
      // Later checks lean on these values: flip_pan = 1 gives a ticked box, 22050 selects row 1 of
      // the rates, and Cancel must bring back 8 and /dev/dsp1.
      write_file("allegro.cfg", "[sound]\ndigi_card = SIMU\nsound_bits = 8\nsound_freq = 22050\n"
                                "oss_driver = /dev/dsp1\nflip_pan = 1\n");
      read_settings("allegro.cfg");
   }
   void TearDown() override
   {
      // Replaces the configuration by an empty one, so that nothing a test wrote is seen by the
      // next.
      set_config_data("", 0);
      SetupScreen::TearDown();
   }

   // A setting lives in two places: the working value that the dialog edits, and the library's
   // configuration that the handlers write. The name must be a known one, since the found entry is
   // used without a test for null.
   static std::string value_of(const char *name) { return find_sound_setting(name)->value; }
   static std::string configured(const char *name) { return get_config_string("sound", name, "(absent)"); }

   // The entry of the digital list with this id.
   static driver_choice *digital(int id)
   {
      for (int i = 0; i < driver_list_length(digital_drivers); i++)
         if (digital_drivers[i].id == id)
            return &digital_drivers[i];
      return nullptr;
   }

   static void build_for(driver_choice *driver)
   {
      // The choice dialog's handler does not run here. The pointer is kept in chosen_driver, so a
      // driver made inside a test has to outlive its use of the dialog.
      chosen_driver = driver;
      build_settings_dialog();
   }

   // The settings dialog's object that edits `name`.
   static DIALOG *field(const char *name)
   {
      // A null proc ends the dialog. Boxes and labels have a null dp2; where dp2 is set, it is the
      // sound_setting behind the field.
      for (DIALOG *d = settings_dialog; d->proc != nullptr; d++)
         if (d->dp2 != nullptr && ustricmp(static_cast<sound_setting *>(d->dp2)->name, name) == 0)
            return d;
      return nullptr;
   }

   static int ok_index() { return settings_ok_index; }
   // Cancel is built directly after OK.
   static int cancel_index() { return settings_ok_index + 1; }

   ScratchDirectory directory{};
};

// ---- the driver list ------------------------------------------------------

TEST_F(DriverDialogs, ListHasAutodetectTheLibrarysDriversAndNoSound)
{
   ASSERT_EQ(DIGI_AUTODETECT, digital_drivers[0].id);
   EXPECT_STREQ("Autodetect", digital_drivers[0].name);
   int last = driver_list_length(digital_drivers) - 1;
   EXPECT_EQ(0, digital_drivers[last].id);
   EXPECT_STREQ("No Sound", digital_drivers[last].name);
   EXPECT_TRUE(digital_drivers[last].present);
   // Our drivers, registered into the library, with what is known of them.
   ASSERT_NE(nullptr, digital(DIGI_ALSA));
   EXPECT_STREQ("ALSA Sound System", digital(DIGI_ALSA)->description);
   ASSERT_NE(nullptr, digital(DIGI_OSS));
   EXPECT_STREQ("flip_pan", digital(DIGI_OSS)->settings[0]);
   // No texts or settings are known for this driver, so its description repeats its name and its
   // settings pointer is null.
   driver_choice *simu = digital(AL_ID('S', 'I', 'M', 'U'));
   ASSERT_NE(nullptr, simu);
   EXPECT_STREQ("Simulated station", simu->name);
   EXPECT_STREQ("Simulated station", simu->description);
   EXPECT_EQ(nullptr, simu->settings);
   EXPECT_TRUE(simu->present);
   EXPECT_EQ(MIDI_AUTODETECT, midi_drivers[0].id);
}

TEST_F(DriverDialogs, GetterMarksPresentDrivers)
{
   current_driver_list = digital_drivers;
   // Index -1 asks for the number of rows and returns null. Starting from -1 shows that the getter
   // really wrote the count.
   int count = -1;
   EXPECT_EQ(nullptr, driver_list_getter(-1, &count));
   EXPECT_EQ(driver_list_length(digital_drivers), count);
   EXPECT_EQ(nullptr, driver_list_getter(-1, nullptr));
   // Set by hand, since presence depends on the machine. A present driver gets the prefix "- ", an
   // absent one its bare name.
   digital_drivers[0].present = FALSE;
   digital_drivers[1].present = TRUE;
   EXPECT_STREQ("Autodetect", driver_list_getter(0, nullptr));
   EXPECT_EQ("- " + std::string(digital_drivers[1].name), driver_list_getter(1, nullptr));
   EXPECT_STREQ("- No Sound", driver_list_getter(count - 1, nullptr));
   EXPECT_EQ(nullptr, driver_list_getter(count, nullptr));
}

// The choice opens on the configured driver, or on No Sound when the
// configured one is not in the list; the help text follows the selection
// and never reads outside the list.
TEST_F(DriverDialogs, ChoiceOpensOnTheConfiguredDriver)
{
   EXPECT_EQ(ACTION_NONE, digital_driver_action());
   // Object 2 of the dialog is the list, and its d1 the selected row.
   EXPECT_EQ(digital(AL_ID('S', 'I', 'M', 'U')), &digital_drivers[driver_dialog[2].d1]);
   set_config_string("sound", "digi_card", "XYZW");
   digital_driver_action();
   int last = driver_list_length(digital_drivers) - 1;
   EXPECT_EQ(last, driver_dialog[2].d1);
   // Row 1000 is far past the end. The idle message refreshes the help text in dp3, which must
   // then be the line for silence.
   driver_dialog[2].d1 = 1000;
   driver_list_proc(MSG_IDLE, &driver_dialog[2], 0);
   EXPECT_STREQ("The Sound of Silence...", static_cast<const char *>(driver_dialog[2].dp3));
}

// Autodetect: id -1 written, then a settings dialog with only the volume.
TEST_F(DriverDialogs, AutodetectWritesMinusOneAndOffersTheVolume)
{
   digital_driver_action();
   // Row 0 is Autodetect. The handler gives ACTION_NONE because the settings dialog opens as layer
   // 1, above the choice, which stays open.
   driver_dialog[2].d1 = 0;
   EXPECT_EQ(ACTION_NONE, driver_dialog_handler(0));
   EXPECT_EQ("-1", value_of("digi_card"));
   EXPECT_EQ("-1", configured("digi_card"));
   EXPECT_EQ(settings_dialog, menu_layers[1].dialog);
   ASSERT_NE(nullptr, field("digi_volume"));
   EXPECT_EQ(3, ok_index()) << "box, label and field, then OK";
   // The list being chosen from is still the whole digital list.
   int count = 0;
   driver_list_getter(-1, &count);
   EXPECT_EQ(driver_list_length(digital_drivers), count);
   EXPECT_EQ(digital_drivers, current_driver_list);
}

TEST_F(DriverDialogs, DriverWithoutSettingsClosesTheChoice)
{
   midi_driver_action();
   // The last row is No Sound. With no settings to edit, the handler writes its id and closes at
   // once.
   driver_dialog[2].d1 = driver_list_length(midi_drivers) - 1;
   EXPECT_EQ(ACTION_CLOSE, driver_dialog_handler(2));
   // The default -1 tells an unwritten key from the id 0.
   EXPECT_EQ(0, get_config_id("sound", "midi_card", -1));
   EXPECT_EQ(ACTION_CLOSE, driver_dialog_handler(1));
   // Allegro reports -1 when a dialog is left with Escape.
   EXPECT_EQ(ACTION_CLOSE, driver_dialog_handler(-1));
}

// ---- layouts --------------------------------------------------------------

// Where a field's cell starts: its box, or 8 pixels below the rate list.
std::pair<int, int> cell_of(const DIALOG *field, int dx, int dy)
{
   // A labelled field follows its box and its text, so the box is two objects back; the rate list
   // has no text right before it and is measured from itself. dx and dy take out the dialog's own
   // position.
   if (field[-1].proc == d_text_proc)
      return {field[-2].x - dx, field[-2].y - dy};
   return {field->x - dx, field->y + 8 - dy};
}

TEST_F(DriverDialogs, LayoutsOfTheKnownDrivers)
{
   // The leading "22" or "21" is not the name of a setting. An empty name makes no field either:
   // in digmid, patches follows one and is expected at (66, 87), below midi_voices.
   const char *const digmid[] = {"22", "midi_voices", "midi_volume", "", "patches", nullptr};
   const char *const rawmidi[] = {"22", "alsa_rawmidi_card", "alsa_rawmidi_device", "", "midi_volume", nullptr};
   const char *const oss_midi[] = {"21", "oss_midi_driver", "midi_volume", nullptr};
   driver_choice midi[] = {{MIDI_DIGMID, "DIGMID", digmid, "", TRUE},
                           {MIDI_ALSA, "ALSA RawMIDI", rawmidi, "", TRUE},
                           {MIDI_OSS, "OSS MIDI", oss_midi, "", TRUE}};
   // names and cells run in parallel. Cells lie 100 pixels apart across and 38 down, and smaller
   // groups are centred around (116, 68): two fields start at 66 and 166, two rows at 49 and 87.
   struct {
      driver_choice *driver;
      std::vector<const char *> names;
      std::vector<std::pair<int, int>> cells;
   } cases[] = {
      {digital(DIGI_OSS),
       {"flip_pan", "sound_bits", "sound_stereo", "oss_numfrags", "oss_fragsize", "sound_freq", "oss_driver",
        "digi_volume"},
       {{16, 30}, {116, 30}, {216, 30}, {16, 68}, {116, 68}, {216, 68}, {16, 106}, {116, 106}}},
      {digital(DIGI_ALSA),
       {"flip_pan", "sound_bits", "sound_stereo", "alsa_numfrags", "alsa_card", "alsa_pcmdevice", "sound_freq",
        "digi_volume"},
       {{16, 30}, {116, 30}, {216, 30}, {16, 68}, {116, 68}, {216, 68}, {16, 106}, {116, 106}}},
      {&digital_drivers[0], {"digi_volume"}, {{116, 68}}},
      {&midi_drivers[0], {"midi_volume"}, {{116, 68}}},
      {&midi[2], {"oss_midi_driver", "midi_volume"}, {{66, 68}, {166, 68}}},
      {&midi[0], {"midi_voices", "midi_volume", "patches"}, {{66, 49}, {166, 49}, {66, 87}}},
      {&midi[1], {"alsa_rawmidi_card", "alsa_rawmidi_device", "midi_volume"}, {{66, 49}, {166, 49}, {66, 87}}},
   };
   for (const auto &c : cases) {
      ASSERT_NE(nullptr, c.driver);
      build_for(c.driver);
      const DIALOG &ok = settings_dialog[ok_index()];
      // The expected cells assume OK at (30, 142); the difference is how far the dialog was moved.
      // With OK at (50, 152), dx is 20, dy is 10 and Cancel belongs at x = 186.
      int dx = ok.x - 30, dy = ok.y - 142;
      std::string name = c.driver->name;
      EXPECT_EQ(166 + dx, settings_dialog[cancel_index()].x) << name;
      for (size_t i = 0; i < c.names.size(); i++) {
         const DIALOG *f = field(c.names[i]);
         ASSERT_NE(nullptr, f) << name << " " << c.names[i];
         EXPECT_EQ(c.cells[i], cell_of(f, dx, dy)) << name << " " << c.names[i];
      }
      // Nothing else carries a setting: empty names leave their cell free.
      int fields = 0;
      // The loop above finds missing fields only; counting the objects with a setting finds
      // surplus ones.
      for (DIALOG *d = settings_dialog; d->proc != nullptr; d++)
         fields += d->dp2 != nullptr;
      EXPECT_EQ(static_cast<int>(c.names.size()), fields) << name;
   }
}

// The input object of each kind, placed in its cell.
TEST_F(DriverDialogs, EachKindItsField)
{
   build_for(digital(DIGI_OSS));
   const DIALOG *flag = field("flip_pan"), *bits = field("sound_bits"), *size = field("oss_fragsize"),
                *driver = field("oss_driver"), *rate = field("sound_freq");
   EXPECT_EQ(d_check_proc, flag->proc);
   EXPECT_TRUE(flag->flags & D_SELECTED);
   EXPECT_EQ(flag[-2].x + 54, flag->x);
   EXPECT_EQ(d_edit_proc, bits->proc);
   EXPECT_EQ(3, bits->d1);
   // The field edits the setting's value buffer in place, which is why the tests below write to
   // value as if they had typed.
   EXPECT_EQ(find_sound_setting("sound_bits")->value, bits->dp);
   EXPECT_EQ(d_edit_proc, size->proc);
   EXPECT_EQ(6, size->d1);
   EXPECT_EQ(size[-2].x + 40, size->x);
   EXPECT_EQ(20, driver->d1);
   EXPECT_EQ(rate_list_proc, rate->proc);
   EXPECT_EQ(1, rate->d1) << "22050 Hz";
   EXPECT_STREQ(find_sound_setting("sound_freq")->description, static_cast<const char *>(rate->dp3));
   // The ASCII code of Enter, so that key presses OK.
   EXPECT_EQ(13, settings_dialog[ok_index()].key);
}

TEST(RateList, SelectionForAValue)
{
   // Rows 0 to 3 stand for 11025, 22050, 44100 and 48000 Hz. Empty, zero and negative values give
   // 44100. A value between two rates goes up, not to the nearest: 30000 selects 44100 although
   // 22050 is closer. Values above the top stay on row 3, and hexadecimal is read too, 0x5622
   // being 22050.
   const struct {
      const char *value;
      int index;
   } cases[] = {{"-1", 2},    {"", 2},      {"0", 2},     {"1", 0},     {"11025", 0}, {"22050", 1},
                {"30000", 2}, {"44100", 2}, {"48000", 3}, {"96000", 3}, {"0x5622", 1}};
   for (const auto &c : cases)
      EXPECT_EQ(c.index, rate_index_for(c.value)) << c.value;
}

TEST(RateList, TextsMadeOnUseAndReleased)
{
   int count = 0;
   rate_list_getter(-1, &count);
   EXPECT_EQ(4, count);
   EXPECT_STREQ("11025 hz", rate_list_getter(0, nullptr));
   EXPECT_STREQ("48000 hz", rate_list_getter(3, nullptr));
   EXPECT_EQ(nullptr, rate_list_getter(4, nullptr));
   // With -1 and no count the getter releases its texts; row 2 must then be made anew. The last
   // call leaves nothing allocated behind.
   rate_list_getter(-1, nullptr);
   EXPECT_STREQ("44100 hz", rate_list_getter(2, nullptr));
   rate_list_getter(-1, nullptr);
}

// ---- what OK and Cancel write -------------------------------------------

TEST_F(DriverDialogs, OkWritesEachKind)
{
   build_for(digital(DIGI_OSS));
   ustrzcpy(find_sound_setting("sound_bits")->value, SETTING_VALUE_SIZE, "16");
   ustrzcpy(find_sound_setting("oss_numfrags")->value, SETTING_VALUE_SIZE, "");
   ustrzcpy(find_sound_setting("oss_fragsize")->value, SETTING_VALUE_SIZE, "");
   ustrzcpy(find_sound_setting("oss_driver")->value, SETTING_VALUE_SIZE, "/dev/dsp2");
   // Unlike edit fields, check boxes and the rate list keep their state in the object, in flags
   // and d1, until OK turns it into text: cleared becomes 0, selected 1, and row 3 48000.
   field("flip_pan")->flags &= ~D_SELECTED;
   field("sound_stereo")->flags |= D_SELECTED;
   field("sound_freq")->d1 = 3;
   EXPECT_EQ(ACTION_CLOSE, settings_dialog_handler(ok_index()));
   const struct {
      const char *name, *value;
   } written[] = {{"sound_bits", "16"}, {"oss_numfrags", "-1"}, {"oss_fragsize", "-1"}, {"oss_driver", "/dev/dsp2"},
                  {"flip_pan", "0"},    {"sound_stereo", "1"},  {"sound_freq", "48000"}};
   // Both copies are checked, since the next build starts from the value and not from the
   // configuration.
   for (const auto &w : written) {
      EXPECT_EQ(w.value, configured(w.name)) << w.name;
      EXPECT_EQ(w.value, value_of(w.name)) << w.name;
   }
}

// A hex field: "FFFFFFFF" shows as -1, an empty one is written as -1.
TEST_F(DriverDialogs, HexField)
{
   const char *const port_only[] = {"sound_port", nullptr};
   driver_choice port = {AL_ID('P', 'O', 'R', 'T'), "Port", port_only, "", TRUE};
   const struct {
      const char *value, *shown, *written;
   } cases[] = {{"FFFFFFFF", "-1", "-1"}, {"ffffffff", "-1", "-1"}, {"220", "220", "220"}, {"", "", "-1"}};
   for (const auto &c : cases) {
      // Set before the build, because it is the build that turns FFFFFFFF into -1. 220 passes
      // through unchanged, and an empty field stays empty on screen until OK writes -1.
      ustrzcpy(find_sound_setting("sound_port")->value, SETTING_VALUE_SIZE, c.value);
      build_for(&port);
      EXPECT_STREQ(c.shown, static_cast<const char *>(field("sound_port")->dp)) << c.value;
      settings_dialog_handler(ok_index());
      EXPECT_EQ(c.written, configured("sound_port")) << c.value;
      EXPECT_EQ(c.written, value_of("sound_port")) << c.value;
   }
}

// Cancel puts every field back as the working configuration holds it; the
// driver written by the choice stays.
TEST_F(DriverDialogs, CancelRestoresEveryField)
{
   // Goes through the real choice rather than build_for, so that the driver id is written first.
   digital_driver_action();
   driver_dialog[2].d1 = static_cast<int>(digital(DIGI_OSS) - digital_drivers);
   driver_dialog_handler(0);
   ustrzcpy(find_sound_setting("sound_bits")->value, SETTING_VALUE_SIZE, "16");
   ustrzcpy(find_sound_setting("oss_driver")->value, SETTING_VALUE_SIZE, "");
   EXPECT_EQ(ACTION_CLOSE, settings_dialog_handler(cancel_index()));
   EXPECT_EQ("8", value_of("sound_bits"));
   EXPECT_EQ("/dev/dsp1", value_of("oss_driver"));
   // The id of DIGI_OSS as text; it replaced the SIMU of the file and must survive Cancel.
   EXPECT_EQ("OSSD", value_of("digi_card"));
   EXPECT_EQ(ACTION_CLOSE, settings_dialog_handler(-1));
   EXPECT_EQ("8", value_of("sound_bits"));
}

// ---- the file box ---------------------------------------------------------

TEST_F(DriverDialogs, FileBoxClearsAndOffersTheSelector)
{
   const char *const patches_only[] = {"patches", nullptr};
   driver_choice digmid = {MIDI_DIGMID, "DIGMID", patches_only, "", TRUE};
   sound_setting *patches = find_sound_setting("patches");
   // A copy, not the pointer, so that a change made in place would show.
   const std::string description = patches->description;
   for (int round = 0; round < 2; round++) {
      ustrzcpy(patches->value, SETTING_VALUE_SIZE, "/opt/patches.dat");
      build_for(&digmid);
      DIALOG *box = field("patches");
      ASSERT_EQ(file_toggle_proc, box->proc);
      EXPECT_TRUE(box->flags & D_SELECTED);
      // No dialog loop runs, so the start and end messages are sent by hand. MSG_START saves the
      // current file in remembered_path.
      file_toggle_proc(MSG_START, box, 0);
      ASSERT_NE(nullptr, patches->remembered_path);
      // A set box is cleared; the file is remembered.
      int result = file_toggle_proc(MSG_KEY, box, 0);
      EXPECT_FALSE(result & D_CLOSE);
      EXPECT_TRUE(result & D_REDRAW);
      EXPECT_STREQ("", patches->value);
      EXPECT_FALSE(box->flags & D_SELECTED);
      // A clear box offers the selector at the remembered file.
      chosen_file = "/opt/default.cfg";
      reset_alerts();
      result = file_toggle_proc(MSG_KEY, box, 0);
      EXPECT_EQ("MIDI patch set", selector_title);
      EXPECT_EQ("/opt/patches.dat", selector_start);
      EXPECT_EQ("CFG;DAT", selector_extensions);
      // The library's own size, not one stretched over the whole screen.
      EXPECT_EQ(-1, selector_width);
      EXPECT_EQ(-1, selector_height);
      EXPECT_STREQ("/opt/default.cfg", patches->value);
      EXPECT_STREQ("/opt/default.cfg", patches->remembered_path);
      EXPECT_TRUE(box->flags & D_SELECTED);
      EXPECT_EQ(description, patches->description);
      // A cancelled selector leaves the box clear.
      file_toggle_proc(MSG_KEY, box, 0);
      chosen_file = "";
      file_toggle_proc(MSG_KEY, box, 0);
      EXPECT_STREQ("", patches->value);
      EXPECT_FALSE(box->flags & D_SELECTED);
      // The dialog's end releases the remembered file, for the next build.
      file_toggle_proc(MSG_END, box, 0);
      EXPECT_EQ(nullptr, patches->remembered_path);
   }
}

// ---- a system driver without lists of its own ------------------------------

static _DRIVER_INFO *no_list()
{
   // Null means no list at all, unlike a list holding just its end marker.
   return nullptr;
}

// A system driver whose list routines give none: the library's own lists,
// as for the joystick and mouse.
TEST_F(DriverDialogs, WithoutTheSystemsListsTheLibrarysAreTaken)
{
   _DRIVER_INFO *(*saved_digital)() = system_driver->digi_drivers;
   _DRIVER_INFO *(*saved_midi)() = system_driver->midi_drivers;
   system_driver->digi_drivers = no_list;
   system_driver->midi_drivers = no_list;
   build_driver_lists();
   // The system driver is shared with the other tests, so its routines are put back straight after
   // the build, before the checks.
   system_driver->digi_drivers = saved_digital;
   system_driver->midi_drivers = saved_midi;
   const struct {
      const char *name;
      const driver_choice *list;
      const _DRIVER_INFO *library;
   } families[] = {{"digital", digital_drivers, _digi_driver_list}, {"midi", midi_drivers, _midi_driver_list}};
   for (const auto &f : families) {
      // Row 0 is Autodetect, so the library's entries start at row 1. After the loop n is the row
      // of No Sound: with three library drivers n is 4 and the length 5.
      int n = 1;
      for (const _DRIVER_INFO *i = f.library; i->driver != nullptr && i->id != 0; i++, n++)
         EXPECT_EQ(i->id, f.list[n].id) << f.name << " entry " << n;
      EXPECT_EQ(n + 1, driver_list_length(f.list)) << f.name;
      EXPECT_EQ(0, f.list[n].id) << f.name;
   }
   // Builds the lists again from the restored routines, for the tests that follow.
   build_driver_lists();
}

}  // namespace

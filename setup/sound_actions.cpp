/*
 * Installs the sound system from the working configuration, for autodetection and for the sound
 * test. Autodetection empties the sound settings, installs, copies what was found into the
 * configuration and removes sound again. The test keeps sound installed while its dialog is open,
 * and test_dialog_handler removes it on leaving.
 */
#include "setup/sound_actions.h"

#include <allegro/internal/aintern.h>

#include "setup/alert_ok.h"
#include "setup/dialog_objects.h"
#include "setup/help_line.h"
#include "setup/menu_layers.h"
#include "setup/setup_data.h"
#include "setup/sound_settings.h"
#include "setup/texts.h"

char digital_test_line[256];
char midi_test_line[256];

// The help texts of MIDI, Left, Centre and Right are the test lines, set
// when the test starts.
DIALOG test_dialog[] = {
   exit_button(100, 50, 121, 25, "MIDI", nullptr),
   exit_button(30, 87, 81, 25, "Left", nullptr),
   exit_button(120, 87, 81, 25, "Centre", nullptr),
   exit_button(210, 87, 81, 25, "Right", nullptr),
   exit_button(100, 124, 121, 25, "Exit", go_back_text),
   help_line_object(),
   yield_object(),
   end_object(),
};

void split_error_text(const char *text, char *first, char *second, int size)
{
   int length = ustrlen(text);
   if (length <= 32) {
      ustrzcpy(first, size, text);
      ustrzcpy(second, size, "");
      return;
   }
   // For 40 characters the search starts at 22 and goes back to a space; one at 18 gives the first
   // line characters 0 to 17 and the second those from 19 on.
   int n = length * 9 / 16;
   while (n > 10 && ugetat(text, n) != ' ')
      n--;
   ustrzncpy(first, size, text, n);
   // Above 10 the search stopped at a space, which is skipped. At 10 the text is cut there and no
   // character is dropped. uoffset turns the character index into a byte offset.
   ustrzcpy(second, size, text + uoffset(text, n > 10 ? n + 1 : n));
}

int quality_for_family(int family)
{
   // Family 6 gives 2, family 5 gives 1, and 3 and 4 give 0.
   if (family == 0 || family > 5)
      return 2;
   return family == 5 ? 1 : 0;
}

int install_sound_with_report(const char *title)
{
   show_mouse(nullptr);
   // The library's detection functions must be called before install_sound, so the presence flags
   // are renewed first.
   refresh_driver_presence();
   if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) == 0)
      return 0;
   char first[256], second[256];
   split_error_text(allegro_error, first, second, sizeof first);
   alert_ok(title, first, second);
   return -1;
}

static void forget_sound_settings()
{
   // An empty text removes the entry; otherwise an earlier choice of driver or port would steer
   // the installation, which reads section "sound".
   for (sound_setting &s : sound_settings) {
      set_config_string("sound", s.name, "");
      usetc(s.value, 0);
   }
}

static void report_detected_hardware()
{
   static const char *heading = to_current_encoding("- detected hardware -");
   static const char *digital_format = to_current_encoding("Digital: %s");
   static const char *midi_format = to_current_encoding("MIDI: %s");
   char digital[256], midi[256];
   uszprintf(digital, sizeof digital, digital_format, to_current_encoding(digi_driver->ascii_name));
   uszprintf(midi, sizeof midi, midi_format, to_current_encoding(midi_driver->ascii_name));
   alert_ok(heading, digital, midi);
}

// What autodetection found where the library keeps it, the defaults for
// everything else; each read back as the working configuration holds it.
static void take_detected_settings()
{
   // detected_source is set by build_driver_lists for the two cards and the quality, so that must
   // have run before.
   for (sound_setting &s : sound_settings) {
      if (s.detected_source != nullptr)
         write_setting_number(&s, *s.detected_source);
      else
         set_config_string("sound", s.name, s.default_value);
      read_back_setting(&s);
   }
}

int autodetect_action()
{
   static const char *title = to_current_encoding("Unable to autodetect!");
   help_line_reset();
   forget_sound_settings();
   // -1 returns to the drivers' own number of voices, undoing an earlier reservation.
   reserve_voices(-1, -1);
   _sound_hq = quality_for_family(cpu_family);
   // On failure the settings stay empty, since the defaults are only written after a successful
   // installation.
   if (install_sound_with_report(title) != 0)
      return ACTION_REDRAW;
   // digi_driver and midi_driver name the detected hardware only while sound is installed, so the
   // report comes before remove_sound.
   report_detected_hardware();
   take_detected_settings();
   remove_sound();
   return ACTION_REDRAW;
}

// `line` must have room for 256 bytes; a longer text is cut.
static void describe_driver(char *line, const char *ascii_name, const char *description)
{
   static const char *format = to_current_encoding("Driver: %s        Description: %s");
   uszprintf(line, 256, format, to_current_encoding(ascii_name), description);
}

int test_action()
{
   static const char *title = to_current_encoding("Sound initialization failed!");
   help_line_reset();
   if (install_sound_with_report(title) != 0)
      return ACTION_REDRAW;
   describe_driver(digital_test_line, digi_driver->ascii_name, digi_driver->desc);
   describe_driver(midi_test_line, midi_driver->ascii_name, midi_driver->desc);
   test_dialog[0].dp3 = midi_test_line;
   // Left, Centre and Right all play through the digital driver and share its line.
   for (int i = 1; i <= 3; i++)
      test_dialog[i].dp3 = digital_test_line;
   open_menu_layer(test_dialog, test_dialog_handler, false);
   return ACTION_NONE;
}

static void play_test_sample(int pan)
{
   // Full volume, and 1000 for the sample's own pitch; pan runs from 0 at the left to 255 at the
   // right.
   play_sample(static_cast<SAMPLE *>(setup_data[SETUP_SAMPLE].dat), 255, pan, 1000, FALSE);
}

int test_dialog_handler(int object)
{
   switch (object) {
   case 0:
      play_midi(static_cast<MIDI *>(setup_data[SETUP_MIDI].dat), FALSE);
      return ACTION_REDRAW;
   case 1:
      play_test_sample(0);
      return ACTION_REDRAW;
   case 2:
      play_test_sample(128);
      return ACTION_REDRAW;
   case 3:
      play_test_sample(255);
      return ACTION_REDRAW;
   // Any other object, Exit (4) among them, ends the test and undoes the installation made by
   // test_action.
   default:
      remove_sound();
      return ACTION_CLOSE;
   }
}

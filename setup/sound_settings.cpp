/*
 * Keeps the table of sound settings and the two driver lists, and moves the settings between
 * section "sound" and their value texts. read_sound_settings fills the values,
 * start_working_configuration puts them into a fresh configuration for the dialogs to edit, and
 * save_sound_settings writes them to whichever configuration is then current. The table's texts
 * are converted to the library's encoding on the first reading, and the driver texts when the
 * lists are first built. The lists must be built before refresh_driver_presence, which stops at
 * their entry with id 0.
 */
#include "setup/sound_settings.h"

#include <allegro/internal/aintern.h>

#include <string>
#include <utility>
#include <vector>

#include "setup/driver_lists.h"
#include "setup/texts.h"

// The value starts empty and both pointers null: build_driver_lists sets detected_source for three
// settings, and file_toggle_proc holds remembered_path while its dialog is open.
#define SETTING(name, kind, default_value, label, extensions, description)            \
   {                                                                                  \
      name, kind, "", default_value, nullptr, label, extensions, nullptr, description \
   }

// The names are the keys in section "sound", and the driver lists below refer to them as well; a
// name changed here alone would lose its field in the settings dialog.
sound_setting sound_settings[SOUND_SETTING_COUNT] = {
   SETTING("digi_card", SETTING_DRIVER_ID, "-1", "", nullptr, ""),
   SETTING("midi_card", SETTING_DRIVER_ID, "-1", "", nullptr, ""),
   SETTING("quality", SETTING_SMALL_INT, "0", "Qual:", nullptr,
           "Sample mixing quality (0 = fast mixing of 8 bit data into 16 bit buffers, 1 = true 16 bit mixing, "
           "2 = interpolated 16 bit mixing)"),
   SETTING("digi_volume", SETTING_SMALL_INT, "-1", "Vol:", nullptr, "Digital sound volume (0 to 255)"),
   SETTING("midi_volume", SETTING_SMALL_INT, "-1", "Vol:", nullptr, "MIDI music volume (0 to 255)"),
   SETTING("digi_voices", SETTING_SMALL_INT, "-1", "Chan:", nullptr,
           "Number of channels reserved for playing digital sounds (higher values increase polyphony but "
           "degrade speed and quality)"),
   SETTING("midi_voices", SETTING_SMALL_INT, "-1", "Chan:", nullptr,
           "Number of channels reserved for playing MIDI music (higher values increase polyphony but degrade "
           "speed and quality)"),
   SETTING("flip_pan", SETTING_FLAG, "0", "Pan:", nullptr, "Reverses the left/right stereo placement"),
   SETTING("sound_port", SETTING_HEX, "-1", "Port:", nullptr, "Port address (usually 220)"),
   SETTING("sound_dma", SETTING_SMALL_INT, "-1", "DMA:", nullptr, "DMA channel (usually 1)"),
   SETTING("sound_irq", SETTING_SMALL_INT, "-1", "IRQ:", nullptr, "IRQ number (usually 7)"),
   SETTING("sound_freq", SETTING_RATE, "-1", "Freq:", nullptr,
           "Sample mixing frequency (higher values sound better but require more CPU processing time)"),
   SETTING("sound_bits", SETTING_SMALL_INT, "-1", "Bits:", nullptr,
           "Bits per sample (8 or 16: higher values sound better but require more memory)"),
   SETTING("sound_stereo", SETTING_FLAG, "0", "Stereo:", nullptr, "Use device in stereo mode"),
   SETTING("oss_driver", SETTING_TEXT, "/dev/dsp", "Drv:", nullptr, "Name of the driver (e.g. /dev/dsp)"),
   SETTING("oss_numfrags", SETTING_SMALL_INT, "-1", "NumFr:", nullptr,
           "Number of fragments (use 2, other values make little difference)"),
   SETTING("oss_fragsize", SETTING_INT, "-1", "Siz:", nullptr,
           "Size of fragment (small values -- choppy sound, large values -- delayed sound)"),
   SETTING("oss_midi_driver", SETTING_TEXT, "/dev/sequencer", "Drv:", nullptr,
           "Name of the driver (e.g. /dev/sequencer)"),
   SETTING("esd_server", SETTING_TEXT, "", "Srv:", nullptr, "Name of the server"),
   SETTING("alsa_card", SETTING_SMALL_INT, "", "Card:", nullptr, "ALSA card number"),
   SETTING("alsa_pcmdevice", SETTING_SMALL_INT, "", "Dev:", nullptr, "ALSA PCM device number"),
   SETTING("alsa_numfrags", SETTING_SMALL_INT, "", "NumFr:", nullptr,
           "Number of fragments (use 2, other values make little difference)"),
   SETTING("alsa_rawmidi_card", SETTING_SMALL_INT, "", "Card:", nullptr, "ALSA RawMIDI card number"),
   SETTING("alsa_rawmidi_device", SETTING_SMALL_INT, "", "Dev:", nullptr, "ALSA RawMIDI device number"),
   SETTING("patches", SETTING_FILE, "", "Patches:", "CFG;DAT",
           "MIDI patch set (GUS format default.cfg or Allegro format patches.dat)"),
};

// Both lists end with the entry of id 0, which is no sound and itself a choice the operator can
// make.
driver_choice digital_drivers[DRIVER_LIST_ROOM];
driver_choice midi_drivers[DRIVER_LIST_ROOM];

// What the utility knows of some of the library's drivers.
struct known_driver {
   int id;
   // Names from the table and layout directives, ended by null. The array is not const because
   // convert_known_driver replaces its elements.
   const char **settings;
   const char *description;
};

// "11" shifts by a full cell, 100 and 38 pixels, so the only field lands at x 116, y 68, the
// middle of a grid of three by three.
static const char *digital_autodetect_settings[] = {"11", "digi_volume", nullptr};
static const char *oss_settings[] = {"flip_pan",   "sound_bits", "sound_stereo", "oss_numfrags", "oss_fragsize",
                                     "sound_freq", "oss_driver", "digi_volume",  nullptr};
static const char *esd_settings[] = {"flip_pan",   "sound_bits",  "sound_stereo", "sound_freq",
                                     "esd_server", "digi_volume", nullptr};
static const char *arts_settings[] = {"flip_pan", "sound_bits", "sound_stereo", "sound_freq", "digi_volume", nullptr};
static const char *alsa_settings[] = {"flip_pan",       "sound_bits", "sound_stereo", "alsa_numfrags", "alsa_card",
                                      "alsa_pcmdevice", "sound_freq", "digi_volume",  nullptr};
static const char *midi_autodetect_settings[] = {"11", "midi_volume", nullptr};
static const char *digmid_settings[] = {"22", "midi_voices", "midi_volume", "", "patches", nullptr};
static const char *alsa_midi_settings[] = {"22", "alsa_rawmidi_card", "alsa_rawmidi_device",
                                           "",   "midi_volume",       nullptr};
// "21" shifts by 50 and 38 pixels: the two fields lie side by side at x 66 and 166, both at y 68.
static const char *oss_midi_settings[] = {"21", "oss_midi_driver", "midi_volume", nullptr};

static known_driver digital_autodetect = {DIGI_AUTODETECT, digital_autodetect_settings,
                                          "Attempt to autodetect the digital sound hardware"};
static known_driver midi_autodetect = {MIDI_AUTODETECT, midi_autodetect_settings,
                                       "Attempt to autodetect the MIDI hardware"};
// build_driver_lists passes the lengths of this array and of known_midi as plain numbers, 4 and 3;
// they must change along with the entries.
static known_driver known_digital[] = {
   {DIGI_OSS, oss_settings, "Open Sound System"},
   {DIGI_ESD, esd_settings, "Enlightened Sound Daemon"},
   {DIGI_ARTS, arts_settings, "aRts"},
   {DIGI_ALSA, alsa_settings, "ALSA Sound System"},
};
static known_driver known_midi[] = {
   {MIDI_DIGMID, digmid_settings, "Software wavetable synthesis using the digital sound hardware"},
   {MIDI_ALSA, alsa_midi_settings, "ALSA RawMIDI"},
   {MIDI_OSS, oss_midi_settings, "Open Sound System"},
};
static const char *autodetect_name = "Autodetect";
static const char *no_sound_name = "No Sound";
static const char *no_sound_description = "The Sound of Silence...";

static void convert(const char **text)
{
   *text = to_current_encoding(*text);
}

static void convert_settings_texts()
{
   // The conversion overwrites the table's pointers, and a second pass would take converted text
   // for unconverted. The flag keeps it to one pass however often the settings are read.
   static bool converted = false;
   if (converted)
      return;
   converted = true;
   for (sound_setting &s : sound_settings) {
      convert(&s.name);
      convert(&s.default_value);
      convert(&s.label);
      convert(&s.extensions);
      convert(&s.description);
   }
}

static void convert_known_driver(known_driver &driver)
{
   // Each array of names must belong to one driver only, since a shared one would be converted
   // twice.
   for (const char **name = driver.settings; *name != nullptr; name++)
      convert(name);
   convert(&driver.description);
}

static void convert_driver_texts()
{
   // Guards the driver texts in the same way when the lists are built again.
   static bool converted = false;
   if (converted)
      return;
   converted = true;
   convert_known_driver(digital_autodetect);
   convert_known_driver(midi_autodetect);
   for (known_driver &driver : known_digital)
      convert_known_driver(driver);
   for (known_driver &driver : known_midi)
      convert_known_driver(driver);
   convert(&autodetect_name);
   convert(&no_sound_name);
   convert(&no_sound_description);
}

int driver_list_length(const driver_choice *list)
{
   int n = 0;
   // The limit keeps the search inside the array even without an entry of id 0. Autodetection, one
   // driver and no sound stop it at n = 2, giving a length of 3.
   while (n < DRIVER_LIST_ROOM - 1 && list[n].id != 0)
      n++;
   return n + 1;
}

sound_setting *find_sound_setting(const char *name)
{
   // Case is ignored. The result points into the table, so changes through it are seen everywhere.
   for (sound_setting &s : sound_settings)
      if (ustricmp(s.name, name) == 0)
         return &s;
   return nullptr;
}

void read_back_setting(sound_setting *setting)
{
   // A missing entry leaves the value empty here, whereas read_sound_settings falls back on the
   // default.
   ustrzcpy(setting->value, SETTING_VALUE_SIZE, get_config_string("sound", setting->name, ""));
}

void write_setting_number(const sound_setting *setting, int number)
{
   // The kind decides how the number is spelled: 544 becomes "220" for a hexadecimal setting and
   // "544" for an ordinary one, and a driver id is written in the library's id form.
   if (setting->kind == SETTING_HEX)
      set_config_hex("sound", setting->name, number);
   else if (setting->kind == SETTING_DRIVER_ID)
      set_config_id("sound", setting->name, number);
   else
      set_config_int("sound", setting->name, number);
}

void read_sound_settings()
{
   // The names serve as keys in the loop below, so they must be converted first.
   convert_settings_texts();
   for (sound_setting &s : sound_settings)
      ustrzcpy(s.value, SETTING_VALUE_SIZE, get_config_string("sound", s.name, s.default_value));
}

// ---- driver lists ---------------------------------------------------------

static const known_driver *known(known_driver *drivers, int count, int id)
{
   // Null is a normal result: build_list then describes the driver by its name alone.
   for (int i = 0; i < count; i++)
      if (drivers[i].id == id)
         return &drivers[i];
   return nullptr;
}

static driver_choice entry_of(const known_driver &driver, const char *name)
{
   // Every entry starts as not present; refresh_driver_presence finds out later.
   return {driver.id, name, driver.settings, driver.description, FALSE};
}

// Autodetection, then the library's drivers up to the first without a
// driver record or with id 0 (as many as fit), then no sound.
template <typename DRIVER>
static void build_list(driver_choice *list, const known_driver &autodetect, _DRIVER_INFO *library,
                       known_driver *drivers, int known_count)
{
   int n = 0;
   list[n++] = entry_of(autodetect, autodetect_name);
   // Stopping at DRIVER_LIST_ROOM - 1 keeps the last slot for no sound. An id of 0 has to stop the
   // copying too, because it would end the finished list early.
   for (_DRIVER_INFO *i = library; i->driver != nullptr && i->id != 0 && n < DRIVER_LIST_ROOM - 1; i++) {
      // The library's list holds untyped pointers, so DRIVER must match the list passed:
      // DIGI_DRIVER for digital drivers, MIDI_DRIVER for MIDI.
      const char *name = to_current_encoding(static_cast<DRIVER *>(i->driver)->ascii_name);
      const known_driver *k = known(drivers, known_count, i->id);
      // A driver without a known record gets no settings list, and its name doubles as the
      // description.
      list[n++] = k != nullptr ? entry_of(*k, name) : driver_choice{i->id, name, nullptr, name, FALSE};
   }
   list[n] = {0, no_sound_name, nullptr, no_sound_description, FALSE};
}

void build_driver_lists()
{
   convert_driver_texts();
   // The three names must stay in the table, as the results are used without a null test. The
   // pointers lead to the library's own variables, from which take_detected_settings reads after
   // an installation.
   find_sound_setting("digi_card")->detected_source = &digi_card;
   find_sound_setting("midi_card")->detected_source = &midi_card;
   find_sound_setting("quality")->detected_source = &_sound_hq;
   _DRIVER_INFO *digital = system_or_library(system_driver->digi_drivers, _digi_driver_list);
   _DRIVER_INFO *midi = system_or_library(system_driver->midi_drivers, _midi_driver_list);
   build_list<DIGI_DRIVER>(digital_drivers, digital_autodetect, digital, known_digital, 4);
   build_list<MIDI_DRIVER>(midi_drivers, midi_autodetect, midi, known_midi, 3);
}

void refresh_driver_presence()
{
   // The loops stop before no sound, which has no hardware to look for; its flag is set below at
   // index length - 1.
   for (int i = 0; digital_drivers[i].id != 0; i++)
      digital_drivers[i].present = detect_digi_driver(digital_drivers[i].id) ? TRUE : FALSE;
   for (int i = 0; midi_drivers[i].id != 0; i++)
      midi_drivers[i].present = detect_midi_driver(midi_drivers[i].id) ? TRUE : FALSE;
   digital_drivers[driver_list_length(digital_drivers) - 1].present = TRUE;
   midi_drivers[driver_list_length(midi_drivers) - 1].present = TRUE;
}

// ---- configurations -------------------------------------------------------

// The keys of section "sound" that are not sound settings of the table.
static std::vector<std::pair<std::string, std::string>> other_sound_keys()
{
   std::vector<std::pair<std::string, std::string>> keys;
   const char **names = nullptr;
   int count = list_config_entries("sound", &names);
   // Names and values are copied into strings because the library's texts belong to the
   // configuration that start_working_configuration is about to replace.
   for (int i = 0; i < count; i++)
      if (find_sound_setting(names[i]) == nullptr)
         keys.emplace_back(names[i], get_config_string("sound", names[i], ""));
   // Frees the array of names that list_config_entries allocated; the copies in keys do not depend
   // on it.
   if (names != nullptr)
      free_config_entries(&names);
   return keys;
}

void start_working_configuration()
{
   // Has to come before set_config_data, which discards the current configuration with all its
   // entries.
   std::vector<std::pair<std::string, std::string>> kept = other_sound_keys();
   set_config_data("", 0);
   // The values come from the table, not from the old configuration, so read_sound_settings must
   // have filled them.
   for (const sound_setting &s : sound_settings)
      set_config_string("sound", s.name, s.value);
   // None of these keys is in the table, so they cannot overwrite a setting written just above.
   for (const auto &key : kept)
      set_config_string("sound", key.first.c_str(), key.second.c_str());
   // Detecting a driver can read section "sound", a device name for instance, so it waits until
   // the entries are in place.
   refresh_driver_presence();
}

void save_sound_settings()
{
   // set_config_string removes an entry when given an empty text; a blank keeps the key in the
   // configuration.
   static const char *blank = to_current_encoding(" ");
   for (const sound_setting &s : sound_settings)
      set_config_string("sound", s.name, ugetc(s.value) != 0 ? s.value : blank);
}

// The sound settings of section "sound" and the digital and MIDI driver
// lists the operator chooses from.
#pragma once

#include <allegro.h>

// How a setting is edited and written.
constexpr int SETTING_SMALL_INT = 1;
constexpr int SETTING_HEX = 2;
constexpr int SETTING_DRIVER_ID = 3;
constexpr int SETTING_FLAG = 4;
constexpr int SETTING_FILE = 5;
constexpr int SETTING_RATE = 6;
constexpr int SETTING_INT = 7;
constexpr int SETTING_TEXT = 8;

constexpr int SETTING_VALUE_SIZE = 512;

struct sound_setting {
   const char *name;  // key in section "sound"
   int kind;
   char value[SETTING_VALUE_SIZE];  // the value as text
   const char *default_value;       // when allegro.cfg has none
   int *detected_source;            // library integer set by autodetection
   const char *label;
   const char *extensions;   // file kind: offered by the file selector
   char *remembered_path;    // file kind, while a settings dialog shows it
   const char *description;  // help text of its input field
};

constexpr int SOUND_SETTING_COUNT = 25;
extern sound_setting sound_settings[SOUND_SETTING_COUNT];

// One entry of a driver list.
struct driver_choice {
   int id;  // -1 autodetection, 0 no sound
   const char *name;
   const char *const *settings;  // names edited for this driver, or none
   const char *description;
   int present;  // TRUE when the library detects the driver
};

constexpr int DRIVER_LIST_ROOM = 64;
extern driver_choice digital_drivers[DRIVER_LIST_ROOM];
extern driver_choice midi_drivers[DRIVER_LIST_ROOM];

// Entries up to and including the no-sound entry.
int driver_list_length(const driver_choice *list);

// Every value from section "sound" of the current configuration, or its
// default.
void read_sound_settings();

// Both lists: autodetection, the library's drivers, no sound.
void build_driver_lists();

// Replaces the current configuration by an in-memory one that holds the
// sound settings and the other keys of section "sound" (the drivers' own,
// like the simulated station's sim_input and sim_output), then refreshes
// the drivers' presence.
void start_working_configuration();

// Asks the library which drivers of both lists are present.
void refresh_driver_presence();

// Every setting into section "sound" of the current configuration, an
// empty value as " " (Save and Exit).
void save_sound_settings();

// The setting of that name, compared case-insensitively; NULL when none.
sound_setting *find_sound_setting(const char *name);

// Writes an integer for the setting, in the form its kind asks for.
void write_setting_number(const sound_setting *setting, int number);

// The setting's value read back from the current configuration (empty
// when absent).
void read_back_setting(sound_setting *setting);

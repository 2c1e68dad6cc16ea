/*
 * Builds driver entries for sound tests and swaps them into Allegro's system driver. The
 * constructor saves both list functions and installs ones returning the static lists here; the
 * destructor puts the saved ones back. It needs system_driver already set, and since digital_list
 * is shared, a second TestDrivers overwrites the first one's entries.
 */
#include "tests/setup/test_drivers.h"

#include <allegro/platform/aintunix.h>

constexpr char failing_driver_error[] = "Test driver: the sound device refuses to start, try another";

static int detect_always(int)
{
   return TRUE;
}

static int refuse_to_start(int, int)
{
   ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, failing_driver_error);
   return -1;
}

static void nothing_to_end(int)
{
}

_DRIVER_INFO failing_driver()
{
   // Static because the returned entry points to it after the call ends.
   static DIGI_DRIVER driver;
   driver.id = AL_ID('F', 'A', 'I', 'L');
   driver.name = driver.desc = driver.ascii_name = "Failing test driver";
   driver.max_voices = driver.def_voices = 8;
   driver.detect = detect_always;
   driver.init = refuse_to_start;
   driver.exit = nothing_to_end;
   return {driver.id, &driver, TRUE};
}

_DRIVER_INFO simulated_station(bool autodetect)
{
   for (_DRIVER_INFO *i = _unix_digi_driver_list; i->driver != nullptr; i++)
      if (i->id == AL_ID('S', 'I', 'M', 'U'))
         return {i->id, i->driver, autodetect ? TRUE : FALSE};
   // With no match the driver is null, which would end any list holding this entry.
   return {0, nullptr, FALSE};
}

static std::vector<_DRIVER_INFO> digital_list;
static _DRIVER_INFO no_midi[] = {{0, nullptr, FALSE}};

static _DRIVER_INFO *test_digital_drivers()
{
   return digital_list.data();
}

static _DRIVER_INFO *test_midi_drivers()
{
   return no_midi;
}

TestDrivers::TestDrivers(const std::vector<_DRIVER_INFO> &digital)
    : saved_digital_(system_driver->digi_drivers), saved_midi_(system_driver->midi_drivers)
{
   digital_list = digital;
   // A null driver marks the end of the list for code walking it.
   digital_list.push_back({0, nullptr, FALSE});
   system_driver->digi_drivers = test_digital_drivers;
   system_driver->midi_drivers = test_midi_drivers;
}

TestDrivers::~TestDrivers()
{
   system_driver->digi_drivers = saved_digital_;
   system_driver->midi_drivers = saved_midi_;
}

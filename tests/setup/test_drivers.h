// Sound drivers of the tests' choosing: the library's driver lists replaced,
// for the life of a TestDrivers, by lists of the test's own.
#pragma once

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <vector>

// The text the failing driver leaves in allegro_error.
extern const char failing_driver_error[];

// A digital driver that is detected and then refuses to start.
_DRIVER_INFO failing_driver();

// The simulated station as our platform registered it, autodetected or not.
_DRIVER_INFO simulated_station(bool autodetect);

class TestDrivers {
public:
   // These digital drivers, and no MIDI driver but the library's own none.
   explicit TestDrivers(const std::vector<_DRIVER_INFO> &digital);
   ~TestDrivers();
   TestDrivers(const TestDrivers &) = delete;
   TestDrivers &operator=(const TestDrivers &) = delete;

private:
   _DRIVER_INFO *(*saved_digital_)();
   _DRIVER_INFO *(*saved_midi_)();
};

// Joystick and mouse drivers of the tests, put into the library's lists
// through the system driver (there is no such hardware here).
#pragma once

#include <allegro.h>

#include <functional>
#include <string>
#include <vector>

// ---- joystick ---------------------------------------------------------------

constexpr int TEST_JOYSTICK = AL_ID('T', 'J', 'O', 'Y');
constexpr int BROKEN_JOYSTICK = AL_ID('B', 'J', 'O', 'Y');

// What the test joystick is: how many joysticks, how many calibration steps
// each asks for, at which step (counted over all joysticks, from 1) the
// calibration fails, whether it fails to install.
struct test_joystick_setup {
   int joysticks = 1;
   int steps = 0;
   int failing_step = 0;
   bool fails_to_install = false;
};
extern test_joystick_setup test_joystick;

// Called on every poll with the number of polls so far (from 1); it may
// change joy[] (buttons, axes).
extern std::function<void(int)> on_joystick_poll;

// "joystick:step" for every calibration step taken, with "pressed" when the
// first or second button was down at that moment.
extern std::vector<std::string> calibrations;
// How many times the test joystick was installed.
extern int test_joystick_installs;

// The broken joystick (fails to install, autodetected first), the test
// joystick (autodetected) and the library's "no joystick".
extern _DRIVER_INFO test_joystick_drivers[];

// Back to one joystick without steps, nothing recorded.
void reset_test_joystick();

// ---- mouse ------------------------------------------------------------------

constexpr int PLAIN_MOUSE = AL_ID('P', 'L', 'A', 'I');
constexpr int PICKY_MOUSE = AL_ID('P', 'I', 'C', 'K');
constexpr int EAGER_MOUSE = AL_ID('E', 'A', 'G', 'R');
constexpr int DEAD_MOUSE = AL_ID('D', 'E', 'A', 'D');

// The mouse list: 0 plain (no analyser), 1 picky (understands exactly the
// bytes of picky_sample), 2 eager (understands any 256 bytes), 3 dead (no
// analyser, fails to install with "Mouse unplugged").
extern _DRIVER_INFO test_mouse_drivers[];
extern std::vector<char> picky_sample;
// What each analyser was given: "driver:size".
extern std::vector<std::string> analyses;
// The last range the library gave the test mice: "x1,y1 x2,y2".
extern std::string mouse_range;

/*
 * Supplies fake joystick and mouse drivers as plain tables of callbacks that the library calls as
 * it would call real ones. A test fills in test_joystick, on_joystick_poll or picky_sample first;
 * installing, polling, calibrating and analysing then read those globals and leave a record in
 * others for the test to compare. Since all of this state outlives a test, reset_test_joystick()
 * has to run before each joystick test, ahead of installation. The mouse records have no such
 * reset here.
 */
#include "tests/setup/input_drivers.h"

#include <allegro/internal/aintern.h>

#include <cstring>

test_joystick_setup test_joystick;
std::function<void(int)> on_joystick_poll;
std::vector<std::string> calibrations;
int test_joystick_installs = 0;

static int polls = 0;
static int steps_taken[MAX_JOYSTICKS];
// Runs on across joysticks and across installations, while steps_taken starts at 0 again for each
// joystick installed.
static int steps_in_all = 0;

static void describe_joystick(JOYSTICK_INFO &j)
{
   j.flags = JOYFLAG_DIGITAL;
   j.num_sticks = 1;
   j.stick[0].flags = JOYFLAG_DIGITAL;
   // The library sets a joystick's JOYFLAG_CALIBRATE from this stick flag, so with 0 steps no
   // calibration is asked for.
   if (test_joystick.steps > 0)
      j.stick[0].flags |= JOYFLAG_CALIB_DIGITAL;
   j.stick[0].num_axis = 2;
   j.stick[0].name = "Pad";
   j.stick[0].axis[0].name = "X";
   j.stick[0].axis[1].name = "Y";
   j.num_buttons = 2;
   j.button[0].name = "B1";
   j.button[1].name = "B2";
}

static int joystick_init()
{
   if (test_joystick.fails_to_install) {
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, "Test joystick unplugged");
      return -1;
   }
   // Must not exceed MAX_JOYSTICKS, the size of steps_taken.
   num_joysticks = test_joystick.joysticks;
   for (int i = 0; i < num_joysticks; i++) {
      describe_joystick(joy[i]);
      steps_taken[i] = 0;
   }
   test_joystick_installs++;
   return 0;
}

static void joystick_exit()
{
}

static int joystick_poll()
{
   // Polls count only while a hook is set, so a hook set late still starts at 1.
   if (on_joystick_poll)
      on_joystick_poll(++polls);
   return 0;
}

static int joystick_no_data()
{
   return 0;
}

// Names the step about to be taken: with none taken it is "Centre the pad", and a fifth step would
// wrap round to that name.
static const char *joystick_step_name(int n)
{
   static const char *names[] = {"Centre the pad", "Move it up left", "Move it down right", "Once more"};
   return names[steps_taken[n] % 4];
}

static int joystick_calibrate(int n)
{
   bool pressed = joy[n].button[0].b || joy[n].button[1].b;
   steps_taken[n]++;
   steps_in_all++;
   // Recorded before the failure check, so a failing step appears in the list too.
   calibrations.push_back(std::to_string(n) + ":" + std::to_string(steps_taken[n]) + (pressed ? " pressed" : ""));
   if (steps_in_all == test_joystick.failing_step)
      return -1;
   // The last step clears the flag, which ends the library's requests for more; a step that fails
   // returns earlier and leaves it set.
   if (steps_taken[n] == test_joystick.steps)
      joy[n].stick[0].flags &= ~JOYFLAG_CALIB_DIGITAL;
   return 0;
}

static JOYSTICK_DRIVER test_joystick_driver = {TEST_JOYSTICK,      "Test joystick",   "",
                                               "Test joystick",    joystick_init,     joystick_exit,
                                               joystick_poll,      joystick_no_data,  joystick_no_data,
                                               joystick_step_name, joystick_calibrate};

static int broken_init()
{
   ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, "Broken joystick");
   return -1;
}

static JOYSTICK_DRIVER broken_joystick_driver = {BROKEN_JOYSTICK,    "Broken joystick", "",
                                                 "Broken joystick",  broken_init,       joystick_exit,
                                                 joystick_poll,      joystick_no_data,  joystick_no_data,
                                                 joystick_step_name, joystick_calibrate};

// Order matters: tests select the test joystick as row 1. JOY_TYPE_NONE is itself 0, so the null
// driver pointer ends the list, not the id.
_DRIVER_INFO test_joystick_drivers[] = {{BROKEN_JOYSTICK, &broken_joystick_driver, TRUE},
                                        {TEST_JOYSTICK, &test_joystick_driver, TRUE},
                                        {JOY_TYPE_NONE, &joystick_none, TRUE},
                                        {0, nullptr, 0}};

void reset_test_joystick()
{
   test_joystick = test_joystick_setup();
   on_joystick_poll = nullptr;
   calibrations.clear();
   test_joystick_installs = 0;
   // steps_taken needs no clearing here, as joystick_init() does it.
   polls = 0;
   steps_in_all = 0;
}

// ---- mouse ------------------------------------------------------------------

std::vector<char> picky_sample;
std::vector<std::string> analyses;
std::string mouse_range;

static int mouse_init()
{
   // A mouse driver's init returns its number of buttons, or -1 on failure.
   return 2;
}
static void mouse_exit()
{
}

static void mouse_set_range(int x1, int y1, int x2, int y2)
{
   mouse_range = std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," + std::to_string(y2);
}

static int dead_init()
{
   ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, "Mouse unplugged");
   return -1;
}

static int picky_analyse(const char *buffer, int size)
{
   analyses.push_back("picky:" + std::to_string(size));
   // Comparing the sizes first keeps memcmp() within picky_sample.
   return size == (int)picky_sample.size() && memcmp(buffer, picky_sample.data(), size) == 0;
}

static int eager_analyse(const char *, int size)
{
   analyses.push_back("eager:" + std::to_string(size));
   return size == 256;
}

// Static, hence zeroed: callbacks that describe_mouse() does not set stay null.
static MOUSE_DRIVER plain_mouse, picky_mouse, eager_mouse, dead_mouse;

static void describe_mouse(MOUSE_DRIVER &d, int id, const char *name, int (*init)(), int (*analyse)(const char *, int))
{
   d.id = id;
   d.name = d.ascii_name = name;
   d.desc = "";
   d.init = init;
   d.exit = mouse_exit;
   d.set_range = mouse_set_range;
   d.analyse_data = analyse;
}

// The drivers' records filled before main, as the library's own are.
static const bool described = [] {
   describe_mouse(plain_mouse, PLAIN_MOUSE, "Plain mouse", mouse_init, nullptr);
   describe_mouse(picky_mouse, PICKY_MOUSE, "Picky mouse", mouse_init, picky_analyse);
   describe_mouse(eager_mouse, EAGER_MOUSE, "Eager mouse", mouse_init, eager_analyse);
   describe_mouse(dead_mouse, DEAD_MOUSE, "Dead mouse", dead_init, nullptr);
   return true;
}();

_DRIVER_INFO test_mouse_drivers[] = {{PLAIN_MOUSE, &plain_mouse, TRUE},
                                     {PICKY_MOUSE, &picky_mouse, FALSE},
                                     {EAGER_MOUSE, &eager_mouse, FALSE},
                                     {DEAD_MOUSE, &dead_mouse, FALSE},
                                     {0, nullptr, 0}};

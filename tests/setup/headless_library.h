// The library with no display, for the setup utility's tests of the locale,
// the joystick, the mouse and the status box: the agnostic system driver
// with an 8-bit screen in memory whose retrace waits are counted, a
// keyboard that a test scripts, and the joystick and mouse driver lists the
// test gives it. No timer: rest() returns at once, so waits that poll run
// through their script without sleeping.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Installs the library this way, once per process.
void start_headless_library();

// An 8-bit screen of this size (cleared to 0); true when set.
bool set_headless_screen(int width, int height);

// Retrace waits since the screen was set, and what to do at each.
extern int retrace_waits;
extern std::function<void()> on_retrace;

// The keyboard: keys (readkey values, scancode << 8 | character) waiting,
// and a script asked on every keypressed() with none waiting; it returns
// the next key, or 0 for none. After 100000 calls without a key the
// keyboard counts a runaway, drops the script and gives Escape, so a loop
// waiting for a key that never comes fails its test instead of hanging it.
// A script must not give keys for ever: clear_keybuf() would never end.
void press_key(int key);
extern std::function<int()> key_script;
extern int keyboard_runaways;
void reset_keyboard();

// The joystick and mouse drivers the system offers (nullptr: none).
void set_joystick_drivers(_DRIVER_INFO *list);
void set_mouse_drivers(_DRIVER_INFO *list);

// Layers are not opened: the last dialog and handler asked for, and how
// many times.
extern DIALOG *opened_dialog;
extern int opened_layers;

// Every status box asked for: its two lines, "-" for a missing one.
extern std::vector<std::string> status_boxes;

// A test on this library: a screen of 320 x 200, no key waiting and no key
// script, no alert, layer or status box recorded; afterwards, no keyboard
// runaway.
class HeadlessScreen : public testing::Test {
protected:
   void SetUp() override;
   void TearDown() override;
};

// Bitmaps equal in size and pixels; otherwise the first difference.
std::string compare_bitmaps(BITMAP *expected, BITMAP *actual);

// Whether the text (in the font's own colours) is at (x, y) of bmp: drawing
// it there again would change nothing.
bool shows_text(BITMAP *bmp, const char *text, int x, int y);

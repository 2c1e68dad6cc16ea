#include "setup/joystick_calibration.h"

#include <allegro.h>

#include "setup/alert_ok.h"
#include "setup/help_line.h"
#include "setup/joystick_status.h"
#include "setup/status_box.h"
#include "setup/texts.h"

static bool first_buttons_pressed(int i)
{
   return joy[i].button[0].b || joy[i].button[1].b;
}

// Until the first or second button is pressed, or a key is waiting.
static void wait_for_press(int i)
{
   rest(10);
   for (;;) {
      poll_joystick();
      if (first_buttons_pressed(i) || keypressed())
         return;
      rest(1);
   }
}

// Until both are released again; a key ends it too, so a stuck button
// cannot hold the utility.
static void wait_for_release(int i)
{
   rest(10);
   for (;;) {
      poll_joystick();
      if (!first_buttons_pressed(i) || keypressed())
         break;
      rest(1);
   }
   clear_keybuf();
}

static void wait_for_mouse_release()
{
   for (;;) {
      poll_mouse();
      if (!mouse_b || keypressed())
         break;
      rest(1);
   }
   clear_keybuf();
}

// Every calibration step the library asks for, each confirmed with a button
// or a key. False after a failed step (the joystick is then removed).
static bool calibrate_all()
{
   static const char *press = to_current_encoding("and press a button");
   for (int i = 0; i < num_joysticks; i++) {
      while (joy[i].flags & JOYFLAG_CALIBRATE) {
         status_box_show(calibrate_joystick_name(i), press);
         wait_for_press(i);
         if (calibrate_joystick(i) != 0)
            return false;
         wait_for_release(i);
      }
   }
   return true;
}

// The next joystick for the arrow keys, kept within those there are.
static int next_joystick(int n, int scancode)
{
   if (scancode == KEY_LEFT || scancode == KEY_DOWN)
      n--;
   if (scancode == KEY_RIGHT || scancode == KEY_UP)
      n++;
   return MID(0, n, MAX(num_joysticks - 1, 0));
}

static void draw_live_state(int n)
{
   blit(status_box_saved, status_box_work, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
   draw_joystick_status(status_box_work, n);
   blit(status_box_work, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

// The joysticks' live state until a mouse button or a key with a
// character; the arrows (and any key without a character) go on.
static void show_joysticks()
{
   int n = 0;
   for (;;) {
      poll_joystick();
      poll_mouse();
      draw_live_state(n);
      if (mouse_b)
         return;
      if (keypressed()) {
         int k = readkey();
         if (k & 0xff)
            return;
         n = next_joystick(n, k >> 8);
      }
      rest(10);
   }
}

// Installed and calibrated, or an alert and nothing installed.
static bool install_and_calibrate(int type)
{
   static const char *error = to_current_encoding("Error:");
   static const char *failed = to_current_encoding("Error calibrating joystick");
   remove_joystick();
   if (install_joystick(type) != 0) {
      alert_ok(error, allegro_error, nullptr);
      return false;
   }
   if (!calibrate_all()) {
      remove_joystick();
      alert_ok(failed, nullptr, nullptr);
      status_box_close();
      return false;
   }
   return true;
}

void calibrate_joysticks(int type)
{
   help_line_reset();
   scare_mouse();
   if (install_and_calibrate(type)) {
      if (!status_box_saved)
         status_box_show(nullptr, nullptr);
      wait_for_mouse_release();
      show_joysticks();
      status_box_close();
      wait_for_mouse_release();
   }
   unscare_mouse();
}

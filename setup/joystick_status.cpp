/*
 * Draws one joystick's driver, sticks and buttons onto a bitmap from the state the library last
 * polled; it does not poll itself. The row helpers share y through a pointer: each draws at the
 * current row and moves down 20 pixels, so the order of the calls sets the layout. A two-axis
 * analogue stick is drawn at its own position and takes no row.
 */
#include "setup/joystick_status.h"

#include <allegro/internal/aintern.h>

#include "setup/texts.h"

constexpr int row_step = 20;

// The driver's name, with the joystick's number when there are several.
static void draw_driver_row(BITMAP *bmp, int n, int x, int *y)
{
   static const char *numbered = to_current_encoding("%s (%d/%d)");
   if (num_joysticks > 1)
      textprintf_ex(bmp, font, x, *y, -1, -1, numbered, joystick_driver->name, n + 1, num_joysticks);
   else
      textout_ex(bmp, font, joystick_driver->name, x, *y, -1, -1);
   *y += row_step;
}

// "name:" and the directions the pad is pushed to.
static void draw_digital_stick(BITMAP *bmp, const JOYSTICK_STICK_INFO &s, int x, int *y)
{
   static const char *label = to_current_encoding("%s:");
   static const char *up = to_current_encoding(" up");
   static const char *down = to_current_encoding(" down");
   static const char *left = to_current_encoding(" left");
   static const char *right = to_current_encoding(" right");
   char row[256];
   uszprintf(row, sizeof row, label, s.name);
   // Axis 1 is the vertical one and axis 0 the horizontal. Both can add a word, so a stick named
   // "Pad" pushed into a corner reads "Pad: up left".
   if (s.axis[1].d1)
      ustrzcat(row, sizeof row, up);
   if (s.axis[1].d2)
      ustrzcat(row, sizeof row, down);
   if (s.axis[0].d1)
      ustrzcat(row, sizeof row, left);
   if (s.axis[0].d2)
      ustrzcat(row, sizeof row, right);
   textout_ex(bmp, font, row, x, *y, -1, -1);
   *y += row_step;
}

// A cross-hair where the stick points, the whole screen being its range.
static void draw_analogue_stick(BITMAP *bmp, const JOYSTICK_STICK_INFO &s)
{
   // Adding 128 makes the signed position start at 0: on a 640-pixel wide screen -128 gives 0, 0
   // gives 320 and 127 gives 637.
   int x = (s.axis[0].pos + 128) * SCREEN_W / 256;
   int y = (s.axis[1].pos + 128) * SCREEN_H / 256;
   hline(bmp, x - 12, y, x + 12, 15);
   vline(bmp, x, y - 12, y + 12, 15);
   circle(bmp, x, y, 12, 1);
   circlefill(bmp, x, y, 4, 31);
}

// A throttle, rudder or any other control: its first axis as a number.
static void draw_other_stick(BITMAP *bmp, const JOYSTICK_STICK_INFO &s, int x, int *y)
{
   static const char *format = to_current_encoding("%s: %s %4d %s");
   static const char *to_left = to_current_encoding("<-");
   static const char *to_right = to_current_encoding("->");
   // As many characters as an arrow, so the row keeps its length when a direction goes on or off.
   static const char *none = to_current_encoding("  ");
   const JOYSTICK_AXIS_INFO &a = s.axis[0];
   textprintf_ex(bmp, font, x, *y, -1, -1, format, s.name, a.d1 ? to_left : none, a.pos, a.d2 ? to_right : none);
   *y += row_step;
}

static void draw_stick(BITMAP *bmp, const JOYSTICK_STICK_INFO &s, int x, int *y)
{
   // The analogue flag matters only for two axes; a stick with one or three goes to the last
   // branch whatever its flags.
   if (s.num_axis == 2 && !(s.flags & JOYFLAG_ANALOGUE))
      draw_digital_stick(bmp, s, x, y);
   else if (s.num_axis == 2)
      draw_analogue_stick(bmp, s);
   else
      draw_other_stick(bmp, s, x, y);
}

// Even buttons on the left, odd ones on the right of the same row.
static void draw_buttons(BITMAP *bmp, const JOYSTICK_INFO &j, int x, int *y)
{
   static const char *format = to_current_encoding("%s: %s");
   static const char *pressed = to_current_encoding("*");
   static const char *released = to_current_encoding("");
   for (int b = 0; b < j.num_buttons; b++) {
      int bx = (b % 2) ? x + 128 : x;
      textprintf_ex(bmp, font, bx, *y, -1, -1, format, j.button[b].name, j.button[b].b ? pressed : released);
      // The row ends after an odd button: of three buttons, 0 and 1 share a row and 2 stands alone
      // on the next, with y left there as nothing is placed below.
      if (b % 2)
         *y += row_step;
   }
}

void draw_joystick_status(BITMAP *bmp, int n)
{
   static const char *accept = to_current_encoding("- press a key to accept -");
   int x = SCREEN_W / 2 - 96;
   int y = SCREEN_H / 2 - 60;
   if (_joystick_installed && joystick_driver)
      draw_driver_row(bmp, n, x, &y);
   // Keeps joy[n] within the joysticks there are; the accept line below is drawn either way.
   if (n >= 0 && n < num_joysticks) {
      const JOYSTICK_INFO &j = joy[n];
      for (int s = 0; s < j.num_sticks; s++)
         draw_stick(bmp, j.stick[s], x, &y);
      draw_buttons(bmp, j, x, &y);
   }
   textout_centre_ex(bmp, font, accept, SCREEN_W / 2, SCREEN_H - 16, 255, -1);
}

/*
 * Scrolls a text one pixel per timer tick. The timer callback only counts the tick and wakes the
 * sleep; help_line_advance later works off the count with step and draws once at the end. Every
 * eighth step shifts the characters, takes in the next one and adjusts the fade, and a newly
 * wanted text starts only when the fade has reached 0. help_line_start must run before the first
 * step, as it sets the length.
 */
#include "setup/help_line.h"

#include <algorithm>
#include <cstdlib>

#include "setup/idle_wait.h"
#include "setup/texts.h"

help_line_state help_line = {0, 256, help_line_empty, help_line_empty, 0, 0, {}};
std::atomic<int> help_line_ticks{0};
constexpr char help_line_empty[] = "";

static bool timer_running = false;

void help_line_tick()
{
   help_line_ticks++;
   Despertar(setup_waker);
}

void help_line_run_timer(bool run)
{
   if (run == timer_running)
      return;
   // A failed install leaves the flag false, so the next call with true tries again.
   if (run)
      timer_running = install_int_ex(help_line_tick, HELP_LINE_PERIOD) == 0;
   else {
      remove_int(help_line_tick);
      timer_running = false;
   }
}

static void fill_with_blanks()
{
   std::fill(help_line.line, help_line.line + HELP_LINE_ROOM, ' ');
}

void help_line_start()
{
   help_line.offset = 0;
   help_line.fade = 256;
   help_line.current = help_line_empty;
   help_line.wanted = help_line_empty;
   help_line.position = 0;
   // A 640-pixel screen gives 82 characters: 80 fill it and the spare ones cover the right edge
   // while the offset is negative.
   help_line.length = std::min(SCREEN_W / 8 + 2, HELP_LINE_ROOM);
   fill_with_blanks();
}

void help_line_want(const char *text)
{
   help_line.wanted = text;
}

// Moves the line one character to the left and appends `c`.
static void push_character(int c)
{
   std::copy(help_line.line + 1, help_line.line + help_line.length, help_line.line);
   help_line.line[help_line.length - 1] = c;
}

// The next character of the current text, or false at its end.
static bool next_character(int *c)
{
   if (help_line.position >= ustrlen(help_line.current))
      return false;
   *c = ugetat(help_line.current, help_line.position);
   help_line.position++;
   return true;
}

static void start_wanted_text()
{
   fill_with_blanks();
   help_line.current = help_line.wanted;
   help_line.position = 0;
   // Up to four characters enter at once at the right end; a text of two puts in just those two.
   for (int attempt = 0; attempt < 4; attempt++) {
      int c;
      if (next_character(&c))
         push_character(c);
   }
   help_line.fade = 256;
}

static void update_fade()
{
   if (help_line.wanted == help_line.current) {
      help_line.fade = std::min(256, help_line.fade + 16);
      return;
   }
   // From 256 the fade needs eight character steps, or 64 ticks, to reach 0 and let the new text
   // start.
   help_line.fade = std::max(0, help_line.fade - 32);
   if (help_line.fade == 0)
      start_wanted_text();
}

static void step()
{
   help_line.offset--;
   if (help_line.offset > -8)
      return;
   // A whole character has scrolled by, so going back to 0 while the array shifts by one keeps the
   // picture continuous.
   help_line.offset = 0;
   int c;
   push_character(next_character(&c) ? c : ' ');
   update_fade();
}

bool help_line_moving()
{
   if (help_line.wanted != help_line.current || help_line.fade < 256)
      return true;
   if (help_line.position < ustrlen(help_line.current))
      return true;
   return std::any_of(help_line.line, help_line.line + help_line.length, [](int c) { return c != ' '; });
}

// Palette entries 16 (dimmest) to 31: brightest at the centre of the screen.
static int colour_at(int x)
{
   // On a 640-pixel screen x = 120 lies 200 from the centre, so d is 10 and the colour is 21 at
   // full fade, 18 at fade 128.
   int d = std::abs(SCREEN_W / 2 - x) / (SCREEN_W / 32);
   return 16 + std::max(0, 15 - d) * help_line.fade / 256;
}

static void draw(BITMAP *target)
{
   static const char *format = to_current_encoding("%c");
   freeze_mouse_flag = TRUE;
   acquire_bitmap(target);
   for (int i = 0; i < help_line.length; i++) {
      int x = help_line.offset + 8 * i;
      textprintf_ex(target, font, x, SCREEN_H - 16, colour_at(x), 0, format, help_line.line[i]);
   }
   release_bitmap(target);
   freeze_mouse_flag = FALSE;
}

void help_line_advance(BITMAP *target)
{
   bool stepped = false;
   while (help_line_ticks.load() > 0) {
      step();
      // Taken off one at a time, so a tick that arrives during a step is kept and handled by this
      // same loop.
      help_line_ticks--;
      stepped = true;
   }
   if (stepped)
      draw(target);
}

int help_line_proc(int msg, DIALOG *, int)
{
   if (msg == MSG_IDLE)
      help_line_advance(screen);
   return D_O_K;
}

void help_line_reset()
{
   fill_with_blanks();
   help_line.current = help_line.wanted;
   // At its end the text counts as scrolled through, so it does not come in again and the line
   // rests.
   help_line.position = ustrlen(help_line.wanted);
   help_line.fade = 256;
   draw(screen);
}

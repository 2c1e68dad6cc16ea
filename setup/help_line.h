// The help line: scrolls the focused object's help text along the bottom
// of the screen.
#pragma once

#include <allegro.h>

#include <atomic>

// Characters the line can hold: SCREEN_W/8 + 2 of them for every screen up
// to 2032 pixels wide.
constexpr int HELP_LINE_ROOM = 256;

// What the line shows and where its texts stand.
struct help_line_state {
   int offset;                // 0 down to -7: the scroll within a character
   int fade;                  // 0 (dark) to 256 (full)
   const char *current;       // the text scrolling in, compared by identity
   const char *wanted;        // the text asked for
   int position;              // the next character of `current` to scroll in
   int length;                // SCREEN_W/8 + 2, at most HELP_LINE_ROOM
   int line[HELP_LINE_ROOM];  // the characters on the line
};

extern help_line_state help_line;

// Timer ticks not yet taken by the line; one pixel of scroll each.
extern std::atomic<int> help_line_ticks;

// The empty text: what the line wants when nothing has the focus.
extern const char help_line_empty[];

// Timer callback, 160 times a second; each tick also wakes the utility's
// sleep between updates (setup/idle_wait.h).
void help_line_tick();

// Runs the line's timer (the library's install_int_ex, 7457 ticks of its
// 1193181 Hz clock) or stops it; the utility runs it only while the line
// moves, so a resting line costs nothing and takes no ticks that pile up.
void help_line_run_timer(bool run);
constexpr int HELP_LINE_PERIOD = 7457;

// Whether further ticks change what the line shows: a text still to scroll
// in or on the line, a fade under way. A line of blanks with its text
// scrolled through rests.
bool help_line_moving();

// A line of blanks as long as the screen asks, both texts empty.
void help_line_start();

// Asks for a text; the line fades to it as it scrolls.
void help_line_want(const char *text);

// Takes every tick waiting and, when there was one, draws the line into
// `target` (the screen, or the frame being composed).
void help_line_advance(BITMAP *target);

// Dialog object procedure placed before the yield object of every dialog.
int help_line_proc(int msg, DIALOG *d, int c);

// Blanks the line at once; called before alerts, file selectors and
// full-screen interactions.
void help_line_reset();

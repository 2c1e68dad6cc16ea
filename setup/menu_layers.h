// Menu layer engine: every dialog of the setup utility runs as an animated
// layer of one stack.
#pragma once

#include <allegro.h>

constexpr int LAYER_OPENING = 0;
constexpr int LAYER_RETURNING = 1;
constexpr int LAYER_ACTIVE = 2;
constexpr int LAYER_LEAVING = 3;
constexpr int LAYER_CLOSING = 4;
constexpr int LAYER_REPLACED = 5;

// What a layer handler asks for after its dialog closed.
constexpr int ACTION_NONE = 2;
constexpr int ACTION_CLOSE = 4;
constexpr int ACTION_REDRAW = 6;

// Called with the index of the object that closed the dialog, -1 for Escape.
using layer_handler = int (*)(int object);

// One open dialog of the stack.
struct menu_layer {
   int state;
   int start_time;  // retrace_count when the state's animation began
   DIALOG *dialog;
   DIALOG_PLAYER *player;
   BITMAP *snapshot;  // the dialog without focus or mouse highlight
   layer_handler handler;
};

// Slots 1 up; slot menu_level + 1 takes a layer being opened.
constexpr int MENU_SLOTS = 8;
extern menu_layer menu_layers[MENU_SLOTS];
// The top layer's slot, 1 for the main menu; 0 when no layer is open.
extern int menu_level;

// Opens a dialog (ending with the help line and yield objects) as a new
// layer, on top of the current one or, with replace, in its place.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void open_menu_layer(DIALOG *dialog, layer_handler handler, bool replace);

// One animation frame or one dialog update; false when no layer is left.
bool update_menu_layers();

// Between two updates: runs the help line's timer only while the line
// moves or a layer animates, and sleeps while the top layer is active and has nothing to do,
// until a key, a mouse event or a tick of the moving help line
// (setup/idle_wait.h); at once during an animation.
void wait_menu_layers();

// How long that sleep may last, in ms (0: none): none during an animation;
// MENU_POLL_MS while the dialog waits to tell a double click (it takes no
// key meanwhile); none with a key waiting; MENU_POLL_MS after a wake-up (an
// input may reach the library's state a moment after it wakes the sleep),
// while the help line moves (its ticks end the sleep sooner) or while an
// object waits to be drawn again (the dialog draws it at its next update,
// which must not wait for the next input); else
// MENU_IDLE_MS, which only bounds a sleep should a wake-up be missed.
constexpr int MENU_POLL_MS = 10;
constexpr int MENU_IDLE_MS = 1000;
int menu_wait_ms(const menu_layer &top, bool key_waiting, bool woken, bool line_moving);

// One animation frame of `layer` at progress q, composed in setup_buffer:
// the backdrop and title, the help line, the snapshot where it belongs.
void compose_frame(const menu_layer &layer, int q);

// The animation's arithmetic, in integers.
// Speed factor of a state's animation for the layer in slot `level`.
int layer_speed(int state, int level);
// Progress q, 0 to 4096, `elapsed` retrace ticks into an animation of that
// speed: fast at first, slowing down; 4096 once it is complete.
int layer_progress(int elapsed, int speed);

struct layer_rect {
   int x, y, w, h;
};
// Where a layer's snapshot is drawn on a w x h screen at progress q.
layer_rect layer_geometry(int state, int q, int w, int h);

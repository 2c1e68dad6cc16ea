#include "setup/menu_layers.h"

#include <allegro/internal/aintern.h>

#include <algorithm>

#include "setup/help_line.h"
#include "setup/idle_wait.h"
#include "setup/setup_data.h"

menu_layer menu_layers[MENU_SLOTS];
int menu_level = 0;

int layer_speed(int state, int level)
{
   if (level == 1 && state == LAYER_OPENING)
      return 64;
   if (level == 1 && state == LAYER_CLOSING)
      return 48;
   if (state == LAYER_OPENING)
      return 96;
   return 128;
}

int layer_progress(int elapsed, int speed)
{
   long long t = static_cast<long long>(elapsed) * speed;
   long long p = t <= 4096 ? std::min(4096 - t, 4096LL) : 0;
   return static_cast<int>(4096 - p * p / 4096);
}

layer_rect layer_geometry(int state, int q, int w, int h)
{
   int pos = q / 16;
   int inv = 256 - pos;
   switch (state) {
   case LAYER_OPENING:
      return {0, 0, w + (1024 - q / 4) * w / 320, h + (1024 - q / 4) * h / 200};
   case LAYER_RETURNING:
      return {0, 0, w * pos / 256, h * pos / 256};
   case LAYER_LEAVING:
   case LAYER_REPLACED:
      return {w / 2 - inv * w / 512, h / 2 - inv * h / 512, inv * w / 256, inv * h / 256};
   case LAYER_CLOSING:
      return {w - inv * w / 256, h - inv * h / 256, inv * w / 256, inv * h / 256};
   default:
      return {0, 0, w, h};
   }
}

// Centres the dialog without its help line and yield objects.
static void centre_layer_dialog(DIALOG *dialog)
{
   DIALOG *end = dialog;
   while (end->proc != nullptr && end->proc != help_line_proc)
      end++;
   DIALOG kept = *end;
   end->proc = nullptr;
   centre_dialog(dialog);
   *end = kept;
}

// No focus and no mouse highlight, so the snapshot shows the plain dialog.
static void quiet_player(DIALOG_PLAYER *player)
{
   if (player->focus_obj >= 0) {
      DIALOG *object = &player->dialog[player->focus_obj];
      object->proc(MSG_LOSTFOCUS, object, 0);
      object->flags &= ~D_GOTFOCUS;
      player->focus_obj = -1;
   }
   if (player->mouse_obj >= 0) {
      DIALOG *object = &player->dialog[player->mouse_obj];
      object->proc(MSG_LOSTMOUSE, object, 0);
      object->flags &= ~D_GOTMOUSE;
      player->mouse_obj = -1;
   }
   player->res &= ~D_WANTFOCUS;
}

static void draw_snapshot(menu_layer &layer)
{
   clear_bitmap(layer.snapshot);
   gui_set_screen(layer.snapshot);
   int object;
   dialog_message(layer.dialog, MSG_DRAW, 0, &object);
   gui_set_screen(nullptr);
}

// Shuts a layer's player down and empties its slot.
static void discard_layer(int slot)
{
   menu_layer &layer = menu_layers[slot];
   if (layer.player != nullptr)
      shutdown_dialog(layer.player);
   if (layer.snapshot != nullptr)
      destroy_bitmap(layer.snapshot);
   layer = menu_layer{};
}

void open_menu_layer(DIALOG *dialog, layer_handler handler, bool replace)
{
   int slot = menu_level + 1;
   if (slot >= MENU_SLOTS)
      return;
   // A layer opened before in the same handler never started: it goes.
   discard_layer(slot);
   centre_layer_dialog(dialog);
   menu_layer &layer = menu_layers[slot];
   layer.state = LAYER_OPENING;
   layer.start_time = retrace_count;
   layer.dialog = dialog;
   layer.player = init_dialog(dialog, -1);
   layer.snapshot = create_bitmap(SCREEN_W, SCREEN_H);
   layer.handler = handler;
   quiet_player(layer.player);
   draw_snapshot(layer);
   if (menu_level > 0) {
      menu_layer &top = menu_layers[menu_level];
      quiet_player(top.player);
      draw_snapshot(top);
      top.state = replace ? LAYER_REPLACED : LAYER_LEAVING;
      top.start_time = retrace_count;
   }
}

static void run_handler(menu_layer &layer)
{
   int action = layer.handler != nullptr ? layer.handler(layer.player->obj) : ACTION_CLOSE;
   // A handler that opened a layer has handed the stack over to it.
   if (layer.state != LAYER_ACTIVE)
      return;
   if (action == ACTION_CLOSE) {
      quiet_player(layer.player);
      draw_snapshot(layer);
      layer.state = LAYER_CLOSING;
      layer.start_time = retrace_count;
   } else if (action == ACTION_REDRAW) {
      layer.player->res |= D_REDRAW;
   }
}

static void run_dialog(menu_layer &layer)
{
   if (_mouse_screen != screen) {
      set_mouse_sprite(nullptr);
      show_mouse(screen);
   }
   if (!update_dialog(layer.player)) {
      run_handler(layer);
      return;
   }
   int focus = find_dialog_focus(layer.dialog);
   if (focus >= 0 && layer.dialog[focus].dp3 != nullptr)
      help_line_want(static_cast<const char *>(layer.dialog[focus].dp3));
}

static void show_frame(const menu_layer &layer, int pos)
{
   bool fading = menu_level == 1 && (layer.state == LAYER_OPENING || layer.state == LAYER_CLOSING);
   if (fading) {
      PALETTE faded;
      int level = layer.state == LAYER_OPENING ? pos / 4 : (256 - pos) / 4;
      fade_interpolate(black_palette, static_cast<RGB *>(setup_data[SETUP_PALETTE].dat), faded, level, 0, 255);
      set_palette(faded);
   } else {
      vsync();
   }
   blit(setup_buffer, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

static void finish_animation(menu_layer &layer)
{
   switch (layer.state) {
   case LAYER_OPENING:
   case LAYER_RETURNING:
      layer.state = LAYER_ACTIVE;
      layer.player->res |= D_REDRAW;
      break;
   case LAYER_LEAVING:
      menu_layers[menu_level + 1].start_time = retrace_count;
      menu_level++;
      layer.state = LAYER_RETURNING;
      break;
   case LAYER_CLOSING:
      discard_layer(menu_level);
      menu_level--;
      if (menu_level > 0)
         menu_layers[menu_level].start_time = retrace_count;
      break;
   case LAYER_REPLACED:
      discard_layer(menu_level);
      menu_layers[menu_level + 1].start_time = retrace_count;
      menu_layers[menu_level] = menu_layers[menu_level + 1];
      menu_layers[menu_level + 1] = menu_layer{};
      break;
   }
}

void compose_frame(const menu_layer &layer, int q)
{
   draw_backdrop(setup_buffer);
   help_line_want(help_line_empty);
   help_line_advance(setup_buffer);
   layer_rect r = layer_geometry(layer.state, q, SCREEN_W, SCREEN_H);
   if (r.w > 0 && r.h > 0)
      masked_stretch_blit(layer.snapshot, setup_buffer, 0, 0, layer.snapshot->w, layer.snapshot->h, r.x, r.y, r.w, r.h);
}

static void animate(menu_layer &layer)
{
   show_mouse(nullptr);
   int q = layer_progress(retrace_count - layer.start_time, layer_speed(layer.state, menu_level));
   compose_frame(layer, q);
   show_frame(layer, q / 16);
   if (q / 16 >= 256)
      finish_animation(layer);
}

bool update_menu_layers()
{
   if (menu_level <= 0 || menu_level >= MENU_SLOTS)
      return false;
   menu_layer &top = menu_layers[menu_level];
   if (top.state == LAYER_ACTIVE)
      run_dialog(top);
   else
      animate(top);
   return true;
}

// An object the dialog marked to be drawn again at its next update: a list
// that has just taken a key is drawn only then.
static bool redraw_pending(const DIALOG_PLAYER *player)
{
   for (const DIALOG *d = player->dialog; d != nullptr && d->proc != nullptr; d++)
      if (d->flags & D_DIRTY)
         return true;
   return false;
}

int menu_wait_ms(const menu_layer &top, bool key_waiting, bool woken, bool line_moving)
{
   if (top.state != LAYER_ACTIVE)
      return 0;
   // While the dialog waits to tell a double click it takes no key: a key
   // waiting then would make the loop spin.
   if (top.player->click_wait)
      return MENU_POLL_MS;
   if (key_waiting)
      return 0;
   if (woken || line_moving || redraw_pending(top.player))
      return MENU_POLL_MS;
   return MENU_IDLE_MS;
}

// Whether the last sleep was woken: an input may reach the library's state
// a moment after it wakes the sleep, so the next one is short.
static bool woken_last = true;

void wait_menu_layers()
{
   if (menu_level <= 0 || menu_level >= MENU_SLOTS)
      return;
   wake_on_input();
   const menu_layer &top = menu_layers[menu_level];
   bool moving = help_line_moving();
   // An animation frame draws the line (its band over the backdrop) only
   // when a tick came.
   help_line_run_timer(moving || top.state != LAYER_ACTIVE);
   int ms = menu_wait_ms(top, keypressed(), woken_last, moving);
   woken_last = ms > 0 && DormirHastaDespertar(setup_waker, ms);
}

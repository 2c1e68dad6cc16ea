// The layer engine: its arithmetic, and the stack of layers driven through
// a stepped retrace_count (no timer runs in these tests).
#include <allegro.h>
#include <gtest/gtest.h>

#include "setup/help_line.h"
#include "setup/idle_wait.h"
#include "setup/menu_layers.h"
#include "setup/setup_data.h"
#include "tests/setup/setup_fixture.h"
#include "tests/support/envoltura.h"

ENVOLTURA(init_dialog);
ENVOLTURA(shutdown_dialog);
ENVOLTURA(install_int_ex);
ENVOLTURA(remove_int);

// The help line's timer, running or not, through the library's own calls.
static int help_line_timers = 0;
extern "C" int __wrap_install_int_ex(void (*proc)(void), long speed)
{
   help_line_timers += proc == help_line_tick;
   return __real_install_int_ex(proc, speed);
}
extern "C" void __wrap_remove_int(void (*proc)(void))
{
   help_line_timers -= proc == help_line_tick;
   __real_remove_int(proc);
}

// Players alive, counted through the library's own calls.
static int live_players = 0;
extern "C" DIALOG_PLAYER *__wrap_init_dialog(DIALOG *dialog, int focus)
{
   live_players++;
   return __real_init_dialog(dialog, focus);
}
extern "C" int __wrap_shutdown_dialog(DIALOG_PLAYER *player)
{
   live_players--;
   return __real_shutdown_dialog(player);
}

namespace {

// ---- arithmetic -----------------------------------------------------------

struct progress_case {
   int elapsed, speed, pos;
};

TEST(LayerProgress, PositionAtChosenTicks)
{
   const progress_case cases[] = {
      {0, 64, 0},    {-5, 64, 0},    {-1000, 128, 0}, {16, 64, 112},  // q = 4096 - 3072²/4096
      {32, 64, 192}, {48, 64, 240},  {63, 64, 255},   {64, 64, 256},  {1000, 64, 256}, {21, 96, 190}, {42, 96, 255},
      {43, 96, 256}, {16, 128, 192}, {31, 128, 255},  {32, 128, 256}, {42, 48, 190},   {84, 48, 255}, {85, 48, 256},
   };
   for (const progress_case &c : cases)
      EXPECT_EQ(c.pos, layer_progress(c.elapsed, c.speed) / 16) << c.elapsed << " ticks at " << c.speed;
}

// How long the utility sleeps between two updates.
TEST(MenuWait, SleepsOnlyWhenTheActiveLayerHasNothingToDo)
{
   struct wait_case {
      int state;
      bool key, woken, moving, click, dirty;
      int ms;
   } cases[] = {
      {LAYER_OPENING, false, false, false, false, false, 0},  // animations run at the retrace's pace
      {LAYER_CLOSING, false, false, false, false, false, 0},
      {LAYER_ACTIVE, true, true, true, false, false, 0},              // a key waits
      {LAYER_ACTIVE, true, false, false, true, false, MENU_POLL_MS},  // a click waits for its double: no key taken
      {LAYER_ACTIVE, false, true, false, false, false, MENU_POLL_MS},
      {LAYER_ACTIVE, false, false, true, false, false, MENU_POLL_MS},
      {LAYER_ACTIVE, false, false, false, true, false, MENU_POLL_MS},
      {LAYER_ACTIVE, false, false, false, false, true, MENU_POLL_MS},  // an object waits to be drawn again
      {LAYER_ACTIVE, false, false, false, false, false, MENU_IDLE_MS},
   };
   DIALOG objects[] = {{d_box_proc, 0, 0, 10, 10, 1, 2, 0, 0, 0, 0, nullptr, nullptr, nullptr},
                       {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr}};
   DIALOG_PLAYER player = {};
   player.dialog = objects;
   for (const wait_case &c : cases) {
      player.click_wait = c.click;
      objects[0].flags = c.dirty ? D_DIRTY : 0;
      menu_layer top = {c.state, 0, nullptr, &player, nullptr, nullptr};
      EXPECT_EQ(c.ms, menu_wait_ms(top, c.key, c.woken, c.moving))
         << "state " << c.state << " key " << c.key << " woken " << c.woken << " moving " << c.moving << " click "
         << c.click << " dirty " << c.dirty;
   }
}

// What wakes that sleep: input through the library's handlers, and the help
// line's ticks (its timer runs only while the line moves).
TEST(MenuWait, InputAndTheHelpLinesTicksWakeIt)
{
   DormirHastaDespertar(setup_waker, 0);
   wake_on_input();
   keyboard_lowlevel_callback(KEY_TAB);
   EXPECT_TRUE(DormirHastaDespertar(setup_waker, 0)) << "a key press";
   keyboard_lowlevel_callback(KEY_TAB | 0x80);
   EXPECT_TRUE(DormirHastaDespertar(setup_waker, 0)) << "its release";
   mouse_callback(MOUSE_FLAG_MOVE);
   EXPECT_TRUE(DormirHastaDespertar(setup_waker, 0)) << "the mouse";
   EXPECT_FALSE(DormirHastaDespertar(setup_waker, 0)) << "nothing since";
   int ticks = help_line_ticks;
   help_line_tick();
   EXPECT_TRUE(DormirHastaDespertar(setup_waker, 0)) << "a tick";
   help_line_ticks = ticks;
   keyboard_lowlevel_callback = nullptr;
   mouse_callback = nullptr;
}

struct duration_case {
   int state, level, ticks;
};

// The first tick at which each animation is complete.
TEST(LayerProgress, CompleteAfterItsTicks)
{
   const duration_case cases[] = {
      {LAYER_OPENING, 1, 64},   {LAYER_CLOSING, 1, 85},  {LAYER_OPENING, 2, 43},
      {LAYER_OPENING, 3, 43},   {LAYER_CLOSING, 2, 32},  {LAYER_LEAVING, 1, 32},
      {LAYER_RETURNING, 1, 32}, {LAYER_REPLACED, 2, 32}, {LAYER_LEAVING, 2, 32},
   };
   for (const duration_case &c : cases) {
      int speed = layer_speed(c.state, c.level);
      EXPECT_LT(layer_progress(c.ticks - 1, speed), 4096) << c.state << " in slot " << c.level;
      EXPECT_EQ(4096, layer_progress(c.ticks, speed)) << c.state << " in slot " << c.level;
   }
}

struct geometry_case {
   int state, q, w, h;
   layer_rect r;
};

TEST(LayerGeometry, WhereTheSnapshotIsDrawn)
{
   const geometry_case cases[] = {
      // Opening: from far larger than the screen down to it, from the corner.
      {LAYER_OPENING, 0, 320, 200, {0, 0, 1344, 1224}},
      {LAYER_OPENING, 2048, 320, 200, {0, 0, 832, 712}},
      {LAYER_OPENING, 4096, 320, 200, {0, 0, 320, 200}},
      {LAYER_OPENING, 4096, 640, 480, {0, 0, 640, 480}},
      {LAYER_OPENING, 0, 640, 480, {0, 0, 2688, 2937}},
      // Returning: grows out of the top left corner.
      {LAYER_RETURNING, 0, 320, 200, {0, 0, 0, 0}},
      {LAYER_RETURNING, 2048, 320, 200, {0, 0, 160, 100}},
      {LAYER_RETURNING, 4096, 640, 480, {0, 0, 640, 480}},
      // Leaving and replaced: shrink into the centre.
      {LAYER_LEAVING, 0, 320, 200, {0, 0, 320, 200}},
      {LAYER_LEAVING, 2048, 320, 200, {80, 50, 160, 100}},
      {LAYER_REPLACED, 3072, 640, 480, {240, 180, 160, 120}},
      {LAYER_LEAVING, 4096, 640, 480, {320, 240, 0, 0}},
      // Closing: shrinks into the bottom right corner.
      {LAYER_CLOSING, 0, 640, 480, {0, 0, 640, 480}},
      {LAYER_CLOSING, 2048, 640, 400, {320, 200, 320, 200}},
      {LAYER_CLOSING, 4096, 320, 240, {320, 240, 0, 0}},
   };
   for (const geometry_case &c : cases) {
      layer_rect r = layer_geometry(c.state, c.q, c.w, c.h);
      EXPECT_EQ(c.r.x, r.x) << c.state << " q " << c.q << " " << c.w << "x" << c.h;
      EXPECT_EQ(c.r.y, r.y) << c.state << " q " << c.q << " " << c.w << "x" << c.h;
      EXPECT_EQ(c.r.w, r.w) << c.state << " q " << c.q << " " << c.w << "x" << c.h;
      EXPECT_EQ(c.r.h, r.h) << c.state << " q " << c.q << " " << c.w << "x" << c.h;
   }
}

// ---- the stack ------------------------------------------------------------

int closed_by = -2;
int action_after = ACTION_CLOSE;
void (*also_do)() = nullptr;

int recording_handler(int object)
{
   closed_by = object;
   if (also_do != nullptr)
      also_do();
   return action_after;
}

DIALOG first_menu[] = {
   {d_button_proc, 30, 32, 125, 23, -1, 16, 0, D_EXIT, 0, 0, (void *)"One", nullptr, (void *)"First help"},
   {d_button_proc, 166, 32, 125, 23, -1, 16, 0, D_EXIT, 0, 0, (void *)"Two", nullptr, (void *)"Second help"},
   {help_line_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {d_yield_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

DIALOG second_menu[] = {
   {d_button_proc, 100, 80, 121, 25, -1, 16, 0, D_EXIT, 0, 0, (void *)"Exit", nullptr, nullptr},
   {help_line_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {d_yield_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

DIALOG third_menu[] = {
   {d_button_proc, 60, 60, 121, 25, -1, 16, 0, D_EXIT, 0, 0, (void *)"Done", nullptr, nullptr},
   {help_line_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {d_yield_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

class LayerStack : public SetupScreen {
protected:
   void SetUp() override
   {
      SetupScreen::SetUp();
      closed_by = -2;
      action_after = ACTION_CLOSE;
      also_do = nullptr;
      live_players = 0;
      retrace_count = 1000;
   }

   // Updates the engine with retrace_count `ticks` further on.
   void at(int ticks)
   {
      retrace_count += ticks;
      update_menu_layers();
   }

   void open_first()
   {
      open_menu_layer(first_menu, recording_handler, false);
      menu_level = 1;
   }

   // The top layer active, after its animation and one more update.
   void settle()
   {
      for (int i = 0; i < 8 && menu_layers[menu_level].state != LAYER_ACTIVE; i++)
         at(100);
   }

   // A key the dialog takes, then the updates until the handler ran.
   void press(int scancode, int ascii)
   {
      simulate_keypress(scancode << 8 | ascii);
      for (int i = 0; i < 20 && closed_by == -2 && keypressed(); i++)
         update_menu_layers();
   }

   int top_state() const { return menu_layers[menu_level].state; }
};

// The help line's timer runs while a layer animates (each frame draws the
// line's band) and from the moment the line has a text to move until it
// rests again; the wait between two updates sees to it (each wait given a
// wake-up first, so it returns at once).
TEST_F(LayerStack, TheHelpLinesTimerRunsOnlyWhileTheLineMovesOrALayerAnimates)
{
   help_line_start();
   auto timers_after_a_wait = [] {
      Despertar(setup_waker);
      wait_menu_layers();
      return help_line_timers;
   };
   open_first();
   EXPECT_EQ(1, timers_after_a_wait()) << "the menu opening";
   settle();
   EXPECT_EQ(0, timers_after_a_wait()) << "a resting line under an active menu";
   static const char text[] = "Help";
   help_line_want(text);
   EXPECT_EQ(1, timers_after_a_wait()) << "a text to scroll in";
   EXPECT_EQ(1, timers_after_a_wait()) << "still moving: the same timer";
   help_line_reset();
   EXPECT_EQ(0, timers_after_a_wait()) << "reset: resting again";
}

TEST_F(LayerStack, MainMenuOpensClosesAndEnds)
{
   open_first();
   EXPECT_EQ(LAYER_OPENING, top_state());
   at(63);
   EXPECT_EQ(LAYER_OPENING, top_state());
   at(1);
   EXPECT_EQ(LAYER_ACTIVE, top_state());
   press(KEY_ESC, 27);
   EXPECT_EQ(-1, closed_by);
   EXPECT_EQ(LAYER_CLOSING, top_state());
   at(84);
   EXPECT_EQ(1, menu_level);
   at(1);
   EXPECT_EQ(0, menu_level);
   EXPECT_FALSE(update_menu_layers());
   EXPECT_EQ(0, live_players);
}

// The main menu fades in from black to the setup palette and out again.
TEST_F(LayerStack, MainMenuFadesThePalette)
{
   const RGB *full = static_cast<RGB *>(setup_data[SETUP_PALETTE].dat);
   PALETTE now;
   open_first();
   at(0);
   get_palette(now);
   EXPECT_EQ(0, now[31].r + now[31].g + now[31].b);
   at(32);  // position 192: fade level 48 of 64
   get_palette(now);
   EXPECT_EQ(full[31].r * 48 / 64, now[31].r);
   settle();
   press(KEY_ESC, 27);
   at(42);  // position 192 of the closing: fade level 16
   get_palette(now);
   EXPECT_EQ(full[31].g * 16 / 64, now[31].g);
}

// The opening frame shows the dialog far larger than the screen, anchored
// at the top left corner, over the backdrop.
TEST_F(LayerStack, OpeningFrameIsComposedOverTheBackdrop)
{
   open_first();
   at(0);
   BITMAP *backdrop = create_bitmap(SCREEN_W, SCREEN_H);
   draw_backdrop(backdrop);
   // The dialog starts 4.2 times as wide and 6.12 times as tall as the
   // screen, from its top left corner: its buttons lie below the menu area.
   int same = 0;
   for (int y = 20; y < SCREEN_H - 32; y++)
      for (int x = 0; x < SCREEN_W; x++)
         same += getpixel(screen, x, y) == getpixel(backdrop, x, y);
   EXPECT_EQ((SCREEN_H - 52) * SCREEN_W, same);
   settle();
   // Settled: the first button's face lies where the centred dialog puts it.
   EXPECT_EQ(16, getpixel(screen, first_menu[0].x + 10, first_menu[0].y + 5));
   destroy_bitmap(backdrop);
}

void open_second()
{
   open_menu_layer(second_menu, recording_handler, false);
}

void open_third_in_place()
{
   open_menu_layer(third_menu, recording_handler, true);
}

// A layer opened over the main menu: the menu shrinks away first, the new
// layer takes no input before it is on, and the menu comes back after it.
TEST_F(LayerStack, SubMenuOpensOverTheMenuAndReturnsIt)
{
   open_first();
   settle();
   also_do = open_second;
   action_after = ACTION_NONE;
   simulate_keypress(KEY_TAB << 8 | 9);
   update_menu_layers();
   press(KEY_ENTER, 13);
   ASSERT_EQ(0, closed_by) << "the first button, after Tab";
   EXPECT_EQ(LAYER_LEAVING, top_state());
   EXPECT_EQ(1, menu_level);
   simulate_keypress(KEY_ESC << 8 | 27);
   at(31);
   EXPECT_EQ(LAYER_LEAVING, top_state());
   EXPECT_TRUE(keypressed()) << "a key taken while the menu shrinks away";
   at(1);
   EXPECT_EQ(2, menu_level);
   EXPECT_EQ(LAYER_OPENING, top_state());
   EXPECT_EQ(LAYER_RETURNING, menu_layers[1].state);
   at(42);
   EXPECT_EQ(LAYER_OPENING, top_state());
   at(1);
   EXPECT_EQ(LAYER_ACTIVE, top_state());
   also_do = nullptr;
   action_after = ACTION_CLOSE;
   closed_by = -2;
   for (int i = 0; i < 20 && closed_by == -2; i++)
      update_menu_layers();
   EXPECT_EQ(-1, closed_by) << "the Escape pressed earlier closes the new layer";
   at(32);
   EXPECT_EQ(1, menu_level);
   EXPECT_EQ(LAYER_RETURNING, top_state());
   at(31);
   EXPECT_EQ(LAYER_RETURNING, top_state());
   at(1);
   EXPECT_EQ(LAYER_ACTIVE, top_state());
   EXPECT_EQ(1, live_players);
   // The menu runs again and answers its next choice.
   closed_by = -2;
   press(KEY_ESC, 27);
   EXPECT_EQ(-1, closed_by);
}

// A layer opened in place of another takes its slot; closing it returns
// straight to the layer below.
TEST_F(LayerStack, ReplacedLayerGivesItsSlot)
{
   open_first();
   settle();
   open_second();
   settle();
   ASSERT_EQ(2, menu_level);
   also_do = open_third_in_place;
   action_after = ACTION_NONE;
   press(KEY_ESC, 27);
   EXPECT_EQ(LAYER_REPLACED, top_state());
   EXPECT_EQ(third_menu, menu_layers[3].dialog);
   at(32);
   EXPECT_EQ(2, menu_level);
   EXPECT_EQ(third_menu, menu_layers[2].dialog);
   EXPECT_EQ(LAYER_OPENING, top_state());
   EXPECT_EQ(nullptr, menu_layers[3].player);
   EXPECT_EQ(2, live_players);
   settle();
   also_do = nullptr;
   action_after = ACTION_CLOSE;
   closed_by = -2;
   press(KEY_ESC, 27);
   at(32);
   EXPECT_EQ(1, menu_level);
   EXPECT_EQ(LAYER_RETURNING, top_state());
   EXPECT_EQ(1, live_players);
}

// A handler that only asks for a redraw leaves its layer active, with no
// animation, and the dialog answers the next choice too.
TEST_F(LayerStack, RedrawKeepsTheLayerRunning)
{
   open_first();
   settle();
   action_after = ACTION_REDRAW;
   press(KEY_ESC, 27);
   EXPECT_EQ(-1, closed_by);
   EXPECT_EQ(LAYER_ACTIVE, top_state());
   closed_by = -2;
   press(KEY_ESC, 27);
   EXPECT_EQ(-1, closed_by);
   EXPECT_EQ(LAYER_ACTIVE, top_state());
}

// A handler that opens a layer and still asks to close (or redraw) hands
// the stack over to the new layer; nothing is left without its player.
TEST_F(LayerStack, HandlerThatOpensALayerAndClosesLeavesNoOrphan)
{
   for (int action : {ACTION_CLOSE, ACTION_REDRAW}) {
      open_first();
      settle();
      also_do = open_second;
      action_after = action;
      closed_by = -2;
      press(KEY_ESC, 27);
      EXPECT_EQ(LAYER_LEAVING, top_state());
      also_do = nullptr;
      action_after = ACTION_CLOSE;
      settle();
      EXPECT_EQ(2, menu_level);
      EXPECT_EQ(second_menu, menu_layers[2].dialog);
      for (int i = 0; i < 2; i++) {
         closed_by = -2;
         press(KEY_ESC, 27);
         settle();
         at(100);
         at(100);
      }
      EXPECT_EQ(0, menu_level);
      EXPECT_EQ(0, live_players) << action;
   }
}

void open_twice()
{
   open_menu_layer(third_menu, recording_handler, false);
   open_menu_layer(second_menu, recording_handler, false);
}

// Two layers opened by one handler: the later one counts, the earlier one
// is shut down.
TEST_F(LayerStack, SecondOpeningInOneHandlerDiscardsTheFirst)
{
   open_first();
   settle();
   also_do = open_twice;
   action_after = ACTION_NONE;
   press(KEY_ESC, 27);
   EXPECT_EQ(2, live_players);
   EXPECT_EQ(second_menu, menu_layers[2].dialog);
}

// No slot beyond the stack is ever filled.
TEST_F(LayerStack, NoSlotBeyondTheStack)
{
   open_first();
   menu_level = MENU_SLOTS - 1;
   open_menu_layer(second_menu, recording_handler, false);
   EXPECT_EQ(1, live_players);
   menu_level = 1;
}

}  // namespace

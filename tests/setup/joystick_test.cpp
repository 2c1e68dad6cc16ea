// Joystick: the choice of type, the calibration steps, the live state
// display and its navigation, the failures and what Save and Exit stores,
// on the test joystick driver.
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <gtest/gtest.h>

#include <memory>

#include "setup/joystick.h"
#include "setup/joystick_calibration.h"
#include "setup/joystick_status.h"
#include "setup/menu_layers.h"
#include "setup/status_box.h"
#include "tests/setup/alerts.h"
#include "tests/setup/headless_library.h"
#include "tests/setup/setup_fixture.h"
#include "tests/setup/input_drivers.h"

namespace {

// The low byte is the character. It is 0 for the arrows and F1, and the live state treats such
// keys differently from Enter, Escape or a letter.
constexpr int enter = KEY_ENTER << 8 | 13;
constexpr int escape = KEY_ESC << 8 | 27;
constexpr int left = KEY_LEFT << 8;
constexpr int right = KEY_RIGHT << 8;
constexpr int up = KEY_UP << 8;
constexpr int down = KEY_DOWN << 8;
constexpr int f1 = KEY_F1 << 8;

// At 320 x 200 the rows start at (64, 40), 20 pixels apart.
constexpr int row_x = 64;
constexpr int first_row_y = 40;

// The scripts' sign that calibration is over and the live state is up. The text is centred on x
// 160, so one 200 pixels wide would be looked for at x 60.
bool shows_accept_line()
{
   const char *accept = "- press a key to accept -";
   return shows_text(screen, accept, 160 - text_length(font, accept) / 2, 184);
}

// The joystick whose name row the screen shows, 1 or 2; 0 for neither.
int shown_joystick()
{
   if (shows_text(screen, "Test joystick (1/2)", row_x, first_row_y))
      return 1;
   if (shows_text(screen, "Test joystick (2/2)", row_x, first_row_y))
      return 2;
   return 0;
}

// Base of the joystick tests: the test drivers are offered, but nothing is installed until a test
// calls calibrate_joysticks(), install_joystick() or the dialog. Tests talk to the running loops
// only through key_script and on_joystick_poll, which are called from inside them.
class Joystick : public HeadlessScreen {
protected:
   void SetUp() override
   {
      HeadlessScreen::SetUp();
      reset_test_joystick();
      set_joystick_drivers(test_joystick_drivers);
      // A global of the library: a button left down by an earlier test would look like a click
      // that ends the live state.
      mouse_b = 0;
   }
   void TearDown() override
   {
      remove_joystick();
      status_box_close();
      HeadlessScreen::TearDown();
   }

   // Presses these keys one at a time whenever the live state is on the
   // screen, noting which joystick it showed before each.
   void keys_on_live_state(std::vector<int> keys)
   {
      // The script owns its copy of the keys and uses them up, hence mutable. The last key has to
      // end the live state; after it the script gives only 0, and a loop still waiting would run
      // into the keyboard's runaway limit.
      key_script = [this, keys]() mutable {
         if (keys.empty() || !shows_accept_line())
            return 0;
         // Noted before the key is handed over, so each entry shows the effect of the keys before
         // it, not of this one.
         shown.push_back(shown_joystick());
         int key = keys.front();
         keys.erase(keys.begin());
         return key;
      };
   }

   std::vector<int> shown;
};

// A letter on every other call while calibrating, Enter once the live
// state shows (never a key on two calls in a row: clear_keybuf would not end).
std::function<int()> keys_now_and_then()
{
   // On the heap because the lambda outlives this function, and shared so that copies of the
   // std::function go on with one count. Calls 1, 3, 5 give 'k' and calls 2, 4, 6 give 0.
   auto calls = std::make_shared<int>(0);
   return [calls] {
      if (shows_accept_line())
         return enter;
      return ++*calls % 2 ? 'k' : 0;
   };
}

// Buttons down on polls 3-5, 9-11, ...: each step gets a press and a release.
void press_buttons_every_few_polls(int poll)
{
   bool down = poll % 6 >= 3;
   // All joysticks get the same state, so the hook need not know which one is being calibrated.
   for (int i = 0; i < num_joysticks; i++)
      joy[i].button[0].b = down;
}

TEST_F(Joystick, EveryStepOfEveryJoystickTakesAButtonPress)
{
   test_joystick.joysticks = 2;
   test_joystick.steps = 3;
   on_joystick_poll = press_buttons_every_few_polls;
   keys_on_live_state({enter});
   calibrate_joysticks(TEST_JOYSTICK);
   // "pressed" in every entry shows that each step was taken while the button was down, not after
   // its release. Three steps on each of two joysticks make six entries.
   EXPECT_EQ((std::vector<std::string>{"0:1 pressed", "0:2 pressed", "0:3 pressed", "1:1 pressed", "1:2 pressed",
                                       "1:3 pressed"}),
             calibrations);
   // The second joystick begins at "Centre the pad" again because the driver counts steps for each
   // joystick separately.
   EXPECT_EQ((std::vector<std::string>{"Centre the pad|and press a button", "Move it up left|and press a button",
                                       "Move it down right|and press a button", "Centre the pad|and press a button",
                                       "Move it up left|and press a button", "Move it down right|and press a button"}),
             status_boxes);
   EXPECT_EQ(std::vector<int>{1}, shown);
   EXPECT_TRUE(_joystick_installed);
   EXPECT_FALSE(joy[0].flags & JOYFLAG_CALIBRATE);
   EXPECT_FALSE(joy[1].flags & JOYFLAG_CALIBRATE);
   EXPECT_EQ(nullptr, status_box_saved);
   EXPECT_TRUE(shown_alerts.empty());
}

// With no poll hook the buttons stay up, so only the scripted letters can move the calibration on,
// and the entries carry no "pressed".
TEST_F(Joystick, AKeyTakesTheStepOfAButton)
{
   test_joystick.steps = 2;
   key_script = keys_now_and_then();
   calibrate_joysticks(TEST_JOYSTICK);
   EXPECT_EQ((std::vector<std::string>{"0:1", "0:2"}), calibrations);
}

// A button that never comes up again: a key goes on all the same.
TEST_F(Joystick, AStuckButtonDoesNotHoldTheCalibration)
{
   test_joystick.steps = 2;
   bool stuck_for_ever = false;
   on_joystick_poll = [&](int poll) {
      // The button is let go at poll 100000 after all, so a loop that waits for nothing but the
      // release ends there and the test fails through stuck_for_ever instead of hanging.
      joy[0].button[1].b = poll < 100000;
      stuck_for_ever = poll >= 100000;
   };
   key_script = keys_now_and_then();
   calibrate_joysticks(TEST_JOYSTICK);
   EXPECT_FALSE(stuck_for_ever);
   EXPECT_EQ((std::vector<std::string>{"0:1 pressed", "0:2 pressed"}), calibrations);
}

TEST_F(Joystick, ArrowsMoveBetweenJoysticksWithinTheirNumber)
{
   test_joystick.joysticks = 2;
   keys_on_live_state({right, right, left, left, f1, up, up, down, down, enter});
   calibrate_joysticks(TEST_JOYSTICK);
   // Traced: the first right goes from 1 to 2 and the second stays at 2; two lefts do the same
   // back to 1; F1 changes nothing; up then acts like right and down like left. The movement stops
   // at either end and does not wrap.
   EXPECT_EQ((std::vector<int>{1, 2, 2, 1, 1, 1, 2, 2, 1, 1}), shown);
   EXPECT_TRUE(_joystick_installed);
}

struct ending_case {
   const char *name;
   int key;  // 0: a mouse click instead
};

class JoystickEnding : public Joystick, public testing::WithParamInterface<ending_case> {};

TEST_P(JoystickEnding, EndsTheLiveState)
{
   bool clicked = false;
   // Unlike keys_on_live_state(), this goes on offering its key while the live state shows. A key
   // that failed to end it would add a second entry to shown, which is what the test checks.
   key_script = [&] {
      if (clicked)
         mouse_b = 0;  // let go once the click was seen
      if (clicked || !shows_accept_line())
         return 0;
      shown.push_back(1);
      if (GetParam().key)
         return GetParam().key;
      // A click gives no key: the button goes down in this call and comes up in the next, so code
      // waiting for the release can finish.
      mouse_b = 1;
      clicked = true;
      return 0;
   };
   calibrate_joysticks(TEST_JOYSTICK);
   EXPECT_EQ(std::vector<int>{1}, shown) << "one pass of the live state, then the end";
   EXPECT_EQ(nullptr, status_box_saved);
   EXPECT_TRUE(_joystick_installed);
}

INSTANTIATE_TEST_SUITE_P(Keys, JoystickEnding,
                         testing::Values(ending_case{"Enter", enter}, ending_case{"Escape", escape},
                                         ending_case{"Letter", KEY_A << 8 | 'a'}, ending_case{"MouseClick", 0}),
                         case_name());

TEST_F(Joystick, AKeyWithoutACharacterGoesOn)
{
   // The first three keys have a character of 0. Had one of them ended the live state, fewer than
   // four entries would have been noted.
   keys_on_live_state({f1, KEY_F12 << 8, KEY_INSERT << 8, enter});
   calibrate_joysticks(TEST_JOYSTICK);
   EXPECT_EQ(4u, shown.size());
}

TEST_F(Joystick, NoJoystickShowsOnlyTheDriverAndTheAcceptLine)
{
   BITMAP *expected = create_bitmap(320, 200);
   clear_to_color(expected, 0);
   textout_ex(expected, font, "No joystick", row_x, first_row_y, -1, -1);
   textout_centre_ex(expected, font, "- press a key to accept -", 160, 184, 255, -1);
   std::vector<std::string> differences;
   std::vector<int> keys = {left, right, right, enter};
   key_script = [&] {
      if (keys.empty() || !shows_accept_line())
         return 0;
      // The top 16 rows are left out of the comparison, which leaves 200 - 16 = 184. Sub-bitmaps
      // share their parent's pixels, so destroying them leaves the screen as it is.
      BITMAP *below_title = create_sub_bitmap(screen, 0, 16, 320, 184);
      BITMAP *expected_below = create_sub_bitmap(expected, 0, 16, 320, 184);
      differences.push_back(compare_bitmaps(expected_below, below_title));
      destroy_bitmap(below_title);
      destroy_bitmap(expected_below);
      int key = keys.front();
      keys.erase(keys.begin());
      return key;
   };
   calibrate_joysticks(JOY_TYPE_NONE);
   // One comparison before each of the four keys, all without a difference: the arrows have
   // nowhere to go when there is no joystick.
   EXPECT_EQ(std::vector<std::string>(4, ""), differences);
   EXPECT_EQ(0, num_joysticks);
   destroy_bitmap(expected);
}

TEST_F(Joystick, AFailedInstallationSaysWhyAndLeavesNoJoystick)
{
   test_joystick.fails_to_install = true;
   calibrate_joysticks(TEST_JOYSTICK);
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("Error:", shown_alerts[0].line1);
   EXPECT_EQ("Test joystick unplugged", shown_alerts[0].line2);
   EXPECT_FALSE(_joystick_installed);
   // The installation fails before any step could be asked for, so no box was shown.
   EXPECT_TRUE(status_boxes.empty());
}

TEST_F(Joystick, AFailedStepSaysSoAndLeavesNoJoystick)
{
   test_joystick.joysticks = 2;
   test_joystick.steps = 3;
   // Counted over both joysticks, so it falls on the second step of the first one, and the second
   // joystick is never reached.
   test_joystick.failing_step = 2;
   on_joystick_poll = press_buttons_every_few_polls;
   calibrate_joysticks(TEST_JOYSTICK);
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("Error calibrating joystick", shown_alerts[0].line1);
   // The failing step is in the list because the driver records it before it returns the error.
   EXPECT_EQ((std::vector<std::string>{"0:1 pressed", "0:2 pressed"}), calibrations);
   EXPECT_FALSE(_joystick_installed);
   EXPECT_EQ(nullptr, status_box_saved);
}

TEST_F(Joystick, ACalibrationReplacesTheJoystickInstalledBefore)
{
   // install_joystick() does nothing while a joystick is installed, so without a removal first the
   // type would stay JOY_TYPE_NONE.
   ASSERT_EQ(0, install_joystick(JOY_TYPE_NONE));
   keys_on_live_state({enter});
   calibrate_joysticks(TEST_JOYSTICK);
   EXPECT_EQ(TEST_JOYSTICK, _joy_type);
   // Counts the test driver alone; installing "no joystick" does not add to it.
   EXPECT_EQ(1, test_joystick_installs);
}

// ---- the state display --------------------------------------------------

class JoystickState : public Joystick {
protected:
   // Prepares tests that call draw_joystick_status() directly, with no loop or keys. A test alters
   // joy[] after the installation, draws into one bitmap, builds the same picture by hand in the
   // other and compares them. Both start as colour 0.
   void SetUp() override
   {
      Joystick::SetUp();
      test_joystick.joysticks = 2;
      ASSERT_EQ(0, install_joystick(TEST_JOYSTICK));
      expected = create_bitmap(320, 200);
      clear_to_color(expected, 0);
      drawn = create_bitmap(320, 200);
      clear_to_color(drawn, 0);
   }
   void TearDown() override
   {
      destroy_bitmap(expected);
      destroy_bitmap(drawn);
      Joystick::TearDown();
   }
   // Row i goes to y = 40 + 20 * i, so the driver's name is at 40 and what follows it at 60, 80
   // and so on. The accept line is added each time, as every state display has it.
   void expect_rows(const std::vector<std::string> &rows)
   {
      int y = first_row_y;
      for (const std::string &row : rows) {
         textout_ex(expected, font, row.c_str(), row_x, y, -1, -1);
         y += 20;
      }
      textout_centre_ex(expected, font, "- press a key to accept -", 160, 184, 255, -1);
   }
   // Null until SetUp() creates them: if its assertion returns early, TearDown() passes null to
   // destroy_bitmap(), which ignores it.
   BITMAP *expected = nullptr;
   BITMAP *drawn = nullptr;
};

// One stick and the row it should give. pos, d1x and d2x belong to the first axis, d1y and d2y to
// the second; d1 is left or up, d2 is right or down.
struct stick_case {
   const char *name;
   int flags, axes;
   int pos, d1x, d2x, d1y, d2y;
   const char *row;
};

// A digital stick gives words, the vertical one first, and nothing at rest. The number of a stick
// with one or three axes is right-aligned in four characters between two arrow columns of two,
// blank when unused, so 7, 100 and -128 all end in the same place. With three axes only the first
// is shown.
constexpr stick_case stick_cases[] = {
   {"DigitalAtRest", JOYFLAG_DIGITAL, 2, 0, 0, 0, 0, 0, "Pad:"},
   {"DigitalUpLeft", JOYFLAG_DIGITAL, 2, 0, 1, 0, 1, 0, "Pad: up left"},
   {"DigitalDownRight", JOYFLAG_DIGITAL, 2, 0, 0, 1, 0, 1, "Pad: down right"},
   {"ThrottleAtOneEnd", JOYFLAG_ANALOGUE, 1, -128, 1, 0, 0, 0, "Pad: <- -128   "},
   {"ThrottleAtTheOther", JOYFLAG_ANALOGUE, 1, 100, 0, 1, 0, 0, "Pad:     100 ->"},
   {"ThreeAxes", JOYFLAG_ANALOGUE, 3, 7, 0, 0, 0, 0, "Pad:       7   "},
};

class JoystickStick : public JoystickState, public testing::WithParamInterface<stick_case> {};

TEST_P(JoystickStick, OneRowAfterTheDriverName)
{
   const stick_case &c = GetParam();
   JOYSTICK_STICK_INFO &s = joy[1].stick[0];
   s.flags = c.flags;
   s.num_axis = c.axes;
   s.axis[0] = {c.pos, c.d1x, c.d2x, "X"};
   s.axis[1] = {0, c.d1y, c.d2y, "Y"};
   // Without buttons the stick's row is the last one, so expect_rows() describes the whole
   // picture.
   joy[1].num_buttons = 0;
   draw_joystick_status(drawn, 1);
   expect_rows({"Test joystick (2/2)", c.row});
   EXPECT_EQ("", compare_bitmaps(expected, drawn));
}

INSTANTIATE_TEST_SUITE_P(Sticks, JoystickStick, testing::ValuesIn(stick_cases), case_name());

TEST_F(JoystickState, AnAnalogueStickIsACrossHairWhereItPoints)
{
   JOYSTICK_STICK_INFO &s = joy[0].stick[0];
   s.flags = JOYFLAG_ANALOGUE;
   s.axis[0].pos = 64;
   s.axis[1].pos = -64;
   joy[0].num_buttons = 0;
   draw_joystick_status(drawn, 0);
   // A stick with two analogue axes takes no row of text, so the name stands alone above the
   // cross-hair.
   expect_rows({"Test joystick (1/2)"});
   // (64 + 128) * 320 / 256 = 240, (-64 + 128) * 200 / 256 = 50
   hline(expected, 228, 50, 252, 15);
   vline(expected, 240, 38, 62, 15);
   // The order counts where shapes overlap: the ring covers the tips of the lines, 12 pixels from
   // the centre, and the filled disc covers their crossing.
   circle(expected, 240, 50, 12, 1);
   circlefill(expected, 240, 50, 4, 31);
   EXPECT_EQ("", compare_bitmaps(expected, drawn));
}

TEST_F(JoystickState, ButtonsInTwoColumnsWithAStarWhilePressed)
{
   joy[0].num_sticks = 0;
   joy[0].num_buttons = 5;
   const char *names[] = {"Fire", "Jump", "Duck", "Run", "Menu"};
   for (int b = 0; b < 5; b++) {
      joy[0].button[b].name = names[b];
      joy[0].button[b].b = (b == 0 || b == 3);
   }
   draw_joystick_status(drawn, 0);
   // Without sticks the buttons begin right below the name. Button b is in row 1 + b / 2: numbers
   // 0, 2 and 4 are in the left column, at y 60, 80 and 100.
   expect_rows({"Test joystick (1/2)", "Fire: *", "Duck: ", "Menu: "});
   // The odd buttons go 128 pixels further right, at x 64 + 128 = 192: number 1 at y 60 and number
   // 3 at y 80.
   textout_ex(expected, font, "Jump: ", 192, 60, -1, -1);
   textout_ex(expected, font, "Run: *", 192, 80, -1, -1);
   EXPECT_EQ("", compare_bitmaps(expected, drawn));
}

TEST_F(JoystickState, OneJoystickHasNoNumber)
{
   // The fixture has installed two joysticks already, and a second install_joystick() would return
   // at once without reading the new number.
   remove_joystick();
   test_joystick.joysticks = 1;
   ASSERT_EQ(0, install_joystick(TEST_JOYSTICK));
   joy[0].num_buttons = 0;
   draw_joystick_status(drawn, 0);
   expect_rows({"Test joystick", "Pad:"});
   EXPECT_EQ("", compare_bitmaps(expected, drawn));
}

TEST_F(JoystickState, NothingOfAJoystickThatDoesNotExist)
{
   // Index 2 is past the last of two joysticks. The name row still counts it, as 2 + 1 = 3, but no
   // sticks or buttons are drawn from joy[2].
   draw_joystick_status(drawn, 2);
   expect_rows({"Test joystick (3/2)"});
   EXPECT_EQ("", compare_bitmaps(expected, drawn));
}

// ---- the dialog -----------------------------------------------------------

TEST_F(Joystick, TheDialogSelectsTheAutodetectedTypeAndLeavesItUninstalled)
{
   // Nothing is installed yet, so the type has to be detected: row 0 fails to install and row 1
   // succeeds. The joystick found this way is removed again.
   EXPECT_EQ(ACTION_NONE, joystick_action());
   EXPECT_EQ(joystick_dialog, opened_dialog);
   EXPECT_EQ(1, joystick_dialog[2].d1) << "the test joystick, after the broken one";
   EXPECT_FALSE(_joystick_installed);
}

TEST_F(Joystick, TheDialogKeepsAnInstalledJoystickAndItsCalibration)
{
   test_joystick.steps = 1;
   on_joystick_poll = press_buttons_every_few_polls;
   keys_on_live_state({enter});
   calibrate_joysticks(TEST_JOYSTICK);
   ASSERT_EQ(1, test_joystick_installs);
   joystick_action();
   EXPECT_EQ(1, joystick_dialog[2].d1);
   // Still 1: detecting the type again would have installed the test joystick a second time and
   // lost its calibration.
   EXPECT_EQ(1, test_joystick_installs);
   EXPECT_TRUE(_joystick_installed);
   EXPECT_FALSE(joy[0].flags & JOYFLAG_CALIBRATE);
}

TEST_F(Joystick, TheListShowsTheDriversNames)
{
   int count = 0;
   // The convention of the library's list objects: a negative index stores the number of rows and
   // returns null. The entry that ends the driver list is not counted.
   EXPECT_EQ(nullptr, joystick_list_getter(-1, &count));
   ASSERT_EQ(3, count);
   EXPECT_STREQ("Broken joystick", joystick_list_getter(0, nullptr));
   EXPECT_STREQ("Test joystick", joystick_list_getter(1, nullptr));
   EXPECT_STREQ("No joystick", joystick_list_getter(2, nullptr));
}

// object is the index of the dialog object that closed the dialog, or -1 for Escape.
struct handler_case {
   const char *name;
   int object;
   bool calibrates;
};

class JoystickHandler : public Joystick, public testing::WithParamInterface<handler_case> {};

TEST_P(JoystickHandler, CalibratesTheSelectedTypeOnOkOrTheList)
{
   joystick_dialog[2].d1 = 1;
   keys_on_live_state({enter});
   // The dialog closes in all four cases; what differs is whether the joystick was calibrated, and
   // so installed, on the way. For Cancel and Escape the scripted Enter is never used.
   EXPECT_EQ(ACTION_CLOSE, joystick_dialog_handler(GetParam().object));
   EXPECT_EQ(GetParam().calibrates, (bool)_joystick_installed);
   EXPECT_EQ(GetParam().calibrates ? 1 : 0, test_joystick_installs);
}

INSTANTIATE_TEST_SUITE_P(Objects, JoystickHandler,
                         testing::Values(handler_case{"Ok", 0, true}, handler_case{"List", 2, true},
                                         handler_case{"Cancel", 1, false}, handler_case{"Escape", -1, false}),
                         case_name());

// ---- Save and Exit ----------------------------------------------------------

class JoystickSaving : public Joystick {
protected:
   void SetUp() override
   {
      Joystick::SetUp();
      write_file("allegro.cfg", "[joystick]\njoytype = LNXA\n");
      // Sets aside the configuration in use, so that reading and writing allegro.cfg here does not
      // touch it; TearDown() brings it back.
      push_config_state();
      set_config_file("allegro.cfg");
   }
   void TearDown() override
   {
      pop_config_state();
      Joystick::TearDown();
   }
   std::string saved()
   {
      // Settings change in memory first, so they must be flushed before the file is read.
      flush_config_file();
      return read_file("allegro.cfg");
   }
   ScratchDirectory scratch;
};

TEST_F(JoystickSaving, WithoutAJoystickTheSetUpSavedBeforeStays)
{
   write_joystick_settings();
   // Compared as a whole, not searched: with no joystick installed nothing may be added or
   // changed.
   EXPECT_EQ("[joystick]\njoytype = LNXA\n", saved());
}

TEST_F(JoystickSaving, AnInstalledJoystickIsStored)
{
   keys_on_live_state({enter});
   calibrate_joysticks(TEST_JOYSTICK);
   write_joystick_settings();
   // The type is stored as the four characters of the driver's id, which for TEST_JOYSTICK are T,
   // J, O, Y. The former LNXA is replaced.
   EXPECT_NE(std::string::npos, saved().find("joytype = TJOY"));
}

}  // namespace

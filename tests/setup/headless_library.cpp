/*
 * Runs Allegro without a display or keyboard, so that dialogs can be tested. The null system
 * driver is given mutexes, a video driver that draws into an 8-bit memory bitmap, and joystick and
 * mouse lists that tests can set. Keys come from a queue that a script can refill.
 * start_headless_library has to run before set_headless_screen; HeadlessScreen::SetUp calls both
 * and clears the shared globals. Wrapped functions record the dialogs and status boxes the code
 * opens, and two helpers compare pixels.
 */
#include "tests/setup/headless_library.h"

#include <allegro/platform/aintunix.h>

#include <cerrno>
#include <cstdlib>
#include <deque>

#include "setup/menu_layers.h"
#include "setup/status_box.h"
#include "tests/setup/alerts.h"
#include "tests/support/envoltura.h"

int retrace_waits = 0;
std::function<void()> on_retrace;
std::function<int()> key_script;
int keyboard_runaways = 0;
DIALOG *opened_dialog = nullptr;
int opened_layers = 0;
std::vector<std::string> status_boxes;

// ---- screen ---------------------------------------------------------------

constexpr int memory_screen_id = AL_ID('M', 'E', 'M', 'S');

static BITMAP *memory_screen_init(int w, int h, int, int, int depth);

static void memory_screen_exit(BITMAP *)
{
}

static void memory_screen_vsync()
{
   // Counted before the hook runs, so the hook sees the number of the wait it is in.
   retrace_waits++;
   if (on_retrace)
      on_retrace();
}

static void memory_screen_palette(const RGB *, int, int, int)
{
}

static GFX_DRIVER memory_screen;

static BITMAP *memory_screen_init(int w, int h, int, int, int depth)
{
   if (depth != 8)
      return nullptr;
   memory_screen.w = w;
   memory_screen.h = h;
   return create_bitmap_ex(8, w, h);
}

static _DRIVER_INFO screen_drivers[] = {{memory_screen_id, &memory_screen, TRUE}, {0, nullptr, 0}};

static void describe_memory_screen()
{
   memory_screen.id = memory_screen_id;
   memory_screen.name = memory_screen.desc = memory_screen.ascii_name = "Memory screen";
   memory_screen.init = memory_screen_init;
   memory_screen.exit = memory_screen_exit;
   memory_screen.vsync = memory_screen_vsync;
   memory_screen.set_palette = memory_screen_palette;
}

static _DRIVER_INFO *list_screen_drivers()
{
   return screen_drivers;
}

bool set_headless_screen(int width, int height)
{
   set_color_depth(8);
   if (set_gfx_mode(memory_screen_id, width, height, 0, 0) != 0)
      return false;
   clear_bitmap(screen);
   // Cleared after the mode change, so a test's count starts at 0; a hook has to be installed
   // after this call or it is lost.
   retrace_waits = 0;
   on_retrace = nullptr;
   return true;
}

// ---- keyboard -------------------------------------------------------------

static std::deque<int> waiting_keys;
static int calls_without_key = 0;

void press_key(int key)
{
   waiting_keys.push_back(key);
}

void reset_keyboard()
{
   waiting_keys.clear();
   key_script = nullptr;
   calls_without_key = 0;
   keyboard_runaways = 0;
}

static int scripted_keypressed()
{
   // Queued keys go first; the script is asked only when none waits, and its 0 means no key yet.
   if (waiting_keys.empty() && key_script) {
      int key = key_script();
      if (key)
         press_key(key);
   }
   // On the 100001st empty poll in a row an Escape is queued and the script dropped, so that a
   // loop waiting for a key can end and the test fails in TearDown instead of hanging.
   if (waiting_keys.empty() && ++calls_without_key > 100000) {
      keyboard_runaways++;
      key_script = nullptr;
      press_key(KEY_ESC << 8 | 27);
   }
   if (waiting_keys.empty())
      return FALSE;
   calls_without_key = 0;
   return TRUE;
}

static int scripted_readkey()
{
   // Asks through scripted_keypressed, which may refill the queue, and gives 0 rather than
   // blocking.
   if (!scripted_keypressed())
      return 0;
   int key = waiting_keys.front();
   waiting_keys.pop_front();
   return key;
}

// ---- drivers --------------------------------------------------------------

static _DRIVER_INFO *joystick_drivers = nullptr;
static _DRIVER_INFO *mouse_drivers = nullptr;
static _DRIVER_INFO no_drivers[] = {{0, nullptr, 0}};

static _DRIVER_INFO *list_joystick_drivers()
{
   return joystick_drivers ? joystick_drivers : no_drivers;
}

static _DRIVER_INFO *list_mouse_drivers()
{
   return mouse_drivers ? mouse_drivers : no_drivers;
}

void set_joystick_drivers(_DRIVER_INFO *list)
{
   // Only the pointer is kept: the list must outlive its use, and nullptr brings back the empty
   // list.
   joystick_drivers = list;
}
void set_mouse_drivers(_DRIVER_INFO *list)
{
   mouse_drivers = list;
}

void start_headless_library()
{
   // The library is installed once per process; the system driver's routines are filled in first,
   // so that they are in place when it starts.
   static bool started = false;
   if (started)
      return;
   system_none.create_mutex = _unix_create_mutex;
   system_none.destroy_mutex = _unix_destroy_mutex;
   system_none.lock_mutex = _unix_lock_mutex;
   system_none.unlock_mutex = _unix_unlock_mutex;
   describe_memory_screen();
   system_none.gfx_drivers = list_screen_drivers;
   system_none.joystick_drivers = list_joystick_drivers;
   system_none.mouse_drivers = list_mouse_drivers;
   install_allegro(SYSTEM_NONE, &errno, atexit);
   install_keyboard_hooks(scripted_keypressed, scripted_readkey);
   started = true;
}

// ---- what the code under test shows ----------------------------------------

static std::string text_or(const char *text, const char *missing)
{
   return text ? text : missing;
}

ENVOLTURA(open_menu_layer);
ENVOLTURA(status_box_show);

extern "C" void __wrap_open_menu_layer(DIALOG *dialog, layer_handler, bool)
{
   // The real function is not called: the dialog is recorded but no layer opens.
   opened_dialog = dialog;
   opened_layers++;
}

extern "C" void __wrap_status_box_show(const char *line1, const char *line2)
{
   // A null line becomes "-", since a std::string cannot be made from null.
   status_boxes.push_back(text_or(line1, "-") + "|" + text_or(line2, "-"));
   __real_status_box_show(line1, line2);
}

// ---- a test on it -----------------------------------------------------------

void HeadlessScreen::SetUp()
{
   start_headless_library();
   ASSERT_TRUE(set_headless_screen(320, 200));
   reset_keyboard();
   reset_alerts();
   status_boxes.clear();
   opened_dialog = nullptr;
   opened_layers = 0;
}

void HeadlessScreen::TearDown()
{
   EXPECT_EQ(0, keyboard_runaways);
}

// ---- comparing --------------------------------------------------------------

std::string compare_bitmaps(BITMAP *expected, BITMAP *actual)
{
   if (expected->w != actual->w || expected->h != actual->h)
      return "sizes differ";
   // Stops at the first difference, row by row from the top; an empty result means equal.
   for (int y = 0; y < expected->h; y++)
      for (int x = 0; x < expected->w; x++)
         if (getpixel(expected, x, y) != getpixel(actual, x, y))
            return "at (" + std::to_string(x) + ", " + std::to_string(y) + "): expected " +
                   std::to_string(getpixel(expected, x, y)) + ", got " + std::to_string(getpixel(actual, x, y));
   return "";
}

bool shows_text(BITMAP *bmp, const char *text, int x, int y)
{
   int w = text_length(font, text);
   int h = text_height(font);
   BITMAP *region = create_bitmap(w, h);
   BITMAP *redrawn = create_bitmap(w, h);
   // Draws the text again over a copy of the region. A background of -1 leaves the pixels between
   // the strokes alone, so the copy stays equal when the same text already stood there in the same
   // colours.
   blit(bmp, region, x, y, 0, 0, w, h);
   blit(region, redrawn, 0, 0, 0, 0, w, h);
   textout_ex(redrawn, font, text, 0, 0, -1, -1);
   bool same = compare_bitmaps(region, redrawn).empty();
   destroy_bitmap(region);
   destroy_bitmap(redrawn);
   return same;
}

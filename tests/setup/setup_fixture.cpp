/*
 * Brings the library up once per process and gives each test a known start: either a screen with
 * the setup data loaded and clean layers, or a temporary working directory. SetUp stops at the
 * first step that fails. TearDown still runs then, so it checks what was reached before undoing
 * it.
 */
#include "tests/setup/setup_fixture.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/controladores.h"
#include "setup/help_line.h"
#include "setup/menu_layers.h"
#include "setup/setup_data.h"

namespace fs = std::filesystem;

bool start_setup_library()
{
   static int started = 0;
   // 0 is untried, -1 failed and 1 ready; -1 is set first, so a failed start is not tried again by
   // the next test.
   if (started == 0) {
      started = -1;
      if (allegro_init() == 0) {
         RegistrarControladoresSonido();
         install_keyboard();
         install_mouse();
         started = 1;
      }
   }
   return started == 1;
}

bool set_setup_screen(int width, int height)
{
   // Without a graphics mode SCREEN_W is 0, so the null screen is not looked at.
   if (SCREEN_W == width && SCREEN_H == height && bitmap_color_depth(screen) == 8)
      return true;
   set_color_depth(8);
   return set_gfx_mode(GFX_AUTODETECT_WINDOWED, width, height, 0, 0) == 0;
}

std::string run_setup_dat()
{
   return std::string(BRISALTO_RUN_DIR) + "/setup.dat";
}

void SetupScreen::SetUp()
{
   ASSERT_TRUE(start_setup_library()) << allegro_error;
   ASSERT_TRUE(set_setup_screen(320, 200)) << allegro_error;
   setup_data = load_setup_file(run_setup_dat().c_str());
   ASSERT_NE(nullptr, setup_data) << run_setup_dat();
   previous_font_ = font;
   font = static_cast<FONT *>(setup_data[SETUP_FONT].dat);
   set_palette(static_cast<RGB *>(setup_data[SETUP_PALETTE].dat));
   setup_buffer = create_bitmap(SCREEN_W, SCREEN_H);
   // The pointer in a corner no dialog reaches, so it takes no focus.
   position_mouse(SCREEN_W - 1, SCREEN_H - 1);
   clear_keybuf();
   help_line_ticks = 0;
   help_line_start();
}

void SetupScreen::TearDown()
{
   for (menu_layer &layer : menu_layers) {
      if (layer.player != nullptr)
         shutdown_dialog(layer.player);
      if (layer.snapshot != nullptr)
         destroy_bitmap(layer.snapshot);
      layer = menu_layer{};
   }
   menu_level = 0;
   remove_timer();
   show_mouse(nullptr);
   clear_keybuf();
   if (setup_buffer != nullptr)
      destroy_bitmap(setup_buffer);
   setup_buffer = nullptr;
   // The font in use lives in the setup data, so it is put back before that is unloaded; null
   // means SetUp stopped before replacing it.
   if (previous_font_ != nullptr)
      font = previous_font_;
   if (setup_data != nullptr)
      unload_datafile(setup_data);
   setup_data = nullptr;
}

ScratchDirectory::ScratchDirectory()
{
   char model[] = "/tmp/brisalto_setup_XXXXXX";
   path_ = mkdtemp(model);
   previous_ = fs::current_path();
   fs::current_path(path_);
}

ScratchDirectory::~ScratchDirectory()
{
   std::error_code ec;
   // Leaves the directory before deleting it; the error code keeps the destructor from throwing.
   fs::current_path(previous_, ec);
   fs::remove_all(path_, ec);
}

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::string &name)
{
   std::ifstream f(name, std::ios::binary);
   std::stringstream s;
   s << f.rdbuf();
   return s.str();
}

void write_file(const std::string &name, const std::string &text)
{
   std::ofstream(name, std::ios::binary) << text;
}

// Composing one frame of the setup utility's layer animation at 640x480:
// the backdrop stretched over the frame, the help line, the dialog's
// snapshot as a masked stretched sprite. The palette update or retrace
// wait and the copy to the screen are left out: they depend on the display.
//
// "retrace_ticks" is the share of one retrace tick (1/70 s) that composing
// a frame takes; it has to stay well below 1 for the animation to keep its
// pace. The library prints it with a time suffix: "0.024s" is 0.024 of a
// tick.
// Run it with a display: tests/support/con_xvfb.sh build/bench/setup/setup_bench
#include <cstdio>
#include <string>

#include <allegro.h>
#include <benchmark/benchmark.h>

#include "setup/help_line.h"
#include "setup/main_menu.h"
#include "setup/menu_layers.h"
#include "setup/setup_data.h"

// The main menu's snapshot as the engine keeps it, in the given state.
static menu_layer main_menu_layer(int state)
{
   menu_layer layer{};
   layer.state = state;
   layer.dialog = main_menu;
   layer.snapshot = create_bitmap(SCREEN_W, SCREEN_H);
   clear_bitmap(layer.snapshot);
   gui_set_screen(layer.snapshot);
   int object;
   dialog_message(main_menu, MSG_DRAW, 0, &object);
   gui_set_screen(nullptr);
   return layer;
}

static void BM_ComposeFrame(benchmark::State &state)
{
   menu_layer layer = main_menu_layer(static_cast<int>(state.range(0)));
   int q = static_cast<int>(state.range(1));
   static constexpr char help[] = "Attempt to autodetect your soundcard (ie. guess :-)";
   help_line_start();
   help_line_want(help);
   for (auto _ : state) {
      // A frame's share of the help line's ticks (160 a second, 35 frames).
      help_line_ticks += 5;
      compose_frame(layer, q);
      benchmark::ClobberMemory();
   }
   const double retrace_tick = 1.0 / 70;
   state.counters["retrace_ticks"] =
      benchmark::Counter(state.iterations() * retrace_tick, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
   destroy_bitmap(layer.snapshot);
}

// Opening at its start (the snapshot far larger than the screen), half way
// and settled; leaving and closing half way.
BENCHMARK(BM_ComposeFrame)
   ->Args({LAYER_OPENING, 0})
   ->Args({LAYER_OPENING, 2048})
   ->Args({LAYER_OPENING, 4096})
   ->Args({LAYER_LEAVING, 2048})
   ->Args({LAYER_CLOSING, 2048})
   ->ArgNames({"state", "q"});

int main(int argc, char **argv)
{
   if (allegro_init() != 0) {
      std::fprintf(stderr, "setup_bench needs an X display (tests/support/con_xvfb.sh)\n");
      return 1;
   }
   set_color_depth(8);
   if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) {
      std::fprintf(stderr, "setup_bench: no 640x480 screen: %s\n", allegro_error);
      return 1;
   }
   std::string data = std::string(BRISALTO_RUN_DIR) + "/setup.dat";
   setup_data = load_setup_file(data.c_str());
   if (setup_data == nullptr) {
      std::fprintf(stderr, "setup_bench: cannot load %s\n", data.c_str());
      return 1;
   }
   font = static_cast<FONT *>(setup_data[SETUP_FONT].dat);
   setup_buffer = create_bitmap(SCREEN_W, SCREEN_H);
   centre_dialog(main_menu);
   benchmark::Initialize(&argc, argv);
   benchmark::RunSpecifiedBenchmarks();
   benchmark::Shutdown();
   return 0;
}

// The setup data (backdrop, font, palette, MIDI tune, test sample) and the
// working buffer every animation frame is composed in.
#pragma once

#include <allegro.h>

// Objects of the setup data, by position.
constexpr int SETUP_BACKDROP = 0;
constexpr int SETUP_FONT = 1;
constexpr int SETUP_PALETTE = 2;
constexpr int SETUP_MIDI = 3;
constexpr int SETUP_SAMPLE = 4;

extern DATAFILE *setup_data;
extern BITMAP *setup_buffer;

// The setup data appended to the executable ("#"), else setup.dat found as
// one of the library's resources, else the installed one (in
// BRISALTO_DIR_DATOS, set by the build); NULL when none is usable.
DATAFILE *load_setup_data();

// A datafile usable as setup data: a regular file (a FIFO or a device of
// that name is refused at once, never waited on), whole, and starting with
// a bitmap, a font, a palette, a MIDI tune and a sample; "#" the one
// appended to the executable. NULL otherwise.
DATAFILE *load_setup_file(const char *name);

// The backdrop stretched over the screen's area of `target` (the screen or
// setup_buffer) and the title centred at its top.
void draw_backdrop(BITMAP *target);

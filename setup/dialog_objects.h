// The objects the utility's dialogs are built from, in the utility's
// colours, and the three that end every dialog.
#pragma once

#include <allegro.h>

#include "setup/help_line.h"
#include "setup/texts.h"

// A button that closes its dialog: foreground -1, background 16, no key.
constexpr DIALOG exit_button(int x, int y, int w, int h, const char *label, const char *help)
{
   return {d_button_proc,           x, y, w, h, -1, 16, 0, D_EXIT, 0, 0, const_cast<char *>(label), nullptr,
           const_cast<char *>(help)};
}

// "OK" and "Cancel" side by side at y, 125 by 25 each.
constexpr DIALOG ok_button(int y, const char *help)
{
   return exit_button(30, y, 125, 25, "OK", help);
}

constexpr DIALOG cancel_button(int y)
{
   return exit_button(166, y, 125, 25, "Cancel", go_back_text);
}

// A list box that closes its dialog on a double click or Enter: foreground
// 255, background 16; `getter` is its list getter.
constexpr DIALOG exit_list(DIALOG_PROC proc, int x, int y, int w, int h, void *getter, const char *help)
{
   return {proc, x, y, w, h, 255, 16, 0, D_EXIT, 0, 0, getter, nullptr, const_cast<char *>(help)};
}

// The help line, the yield object and the end mark, in this order at the
// end of every dialog.
constexpr DIALOG help_line_object()
{
   return {help_line_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
}

constexpr DIALOG yield_object()
{
   return {d_yield_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
}

constexpr DIALOG end_object()
{
   return {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
}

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

// Opens a dialog (ending with the help line and yield objects) as a new
// layer, on top of the current one or, with replace, in its place.
void open_menu_layer(DIALOG *dialog, layer_handler handler, bool replace);

// One animation frame or one dialog update; false when no layer is left.
bool update_menu_layers();

#include "setup/status_box.h"

BITMAP *status_box_saved = nullptr;
BITMAP *status_box_work = nullptr;

// Not built yet.
void status_box_show(const char *, const char *) {}
void status_box_close() {}

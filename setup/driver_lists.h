// The library's lists of input drivers, as the running system offers them.
#pragma once

#include <allegro.h>

// The system driver's own joystick drivers when it has a list, the
// library's otherwise; count is the number of entries with a driver.
void get_joystick_driver_list(_DRIVER_INFO **list, int *count);

// The same for the mouse drivers.
void get_mouse_driver_list(_DRIVER_INFO **list, int *count);

// The index of the entry with that id, or 0 when none has it.
int find_driver_entry(const _DRIVER_INFO *list, int count, int id);

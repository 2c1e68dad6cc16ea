// The library's lists of drivers, as the running system offers them.
#pragma once

#include <allegro.h>

#include "setup/texts.h"

// The system driver's own list when it offers one (`own` is there and
// gives a list), the library's otherwise.
_DRIVER_INFO *system_or_library(_DRIVER_INFO *(*own)(), _DRIVER_INFO *library);

// The system driver's own joystick drivers when it has a list, the
// library's otherwise; count is the number of entries with a driver.
void get_joystick_driver_list(_DRIVER_INFO **list, int *count);

// The same for the mouse drivers.
void get_mouse_driver_list(_DRIVER_INFO **list, int *count);

// One of the two above.
using driver_list_source = void (*)(_DRIVER_INFO **list, int *count);

// The index of the entry with that id, or 0 when none has it.
int find_driver_entry(driver_list_source source, int id);

// The id of the entry at that index; false when the list has no such entry.
bool driver_entry_id(driver_list_source source, int index, int *id);

// List-box getter over a list of DRIVER records (JOYSTICK_DRIVER,
// MOUSE_DRIVER): the count for a negative index, else the entry's ASCII
// name in the current encoding.
template <typename DRIVER>
const char *driver_list_name(driver_list_source source, int index, int *list_size)
{
   _DRIVER_INFO *list;
   int count;
   source(&list, &count);
   if (index < 0) {
      *list_size = count;
      return nullptr;
   }
   return to_current_encoding(static_cast<const DRIVER *>(list[index].driver)->ascii_name);
}

/*
 * Picks the driver table in force and translates between an entry's id and its index. Both lookups
 * fetch the table anew through the source function, so an index is meaningful only with the source
 * it came from.
 */
#include "setup/driver_lists.h"

_DRIVER_INFO *system_or_library(_DRIVER_INFO *(*own)(), _DRIVER_INFO *library)
{
   _DRIVER_INFO *list = own ? own() : nullptr;
   return list ? list : library;
}

static int count_entries(const _DRIVER_INFO *list)
{
   int count = 0;
   // The entry with a null driver ends the table and is not counted.
   while (list[count].driver)
      count++;
   return count;
}

void get_joystick_driver_list(_DRIVER_INFO **list, int *count)
{
   *list = system_or_library(system_driver ? system_driver->joystick_drivers : nullptr, _joystick_driver_list);
   *count = count_entries(*list);
}

void get_mouse_driver_list(_DRIVER_INFO **list, int *count)
{
   *list = system_or_library(system_driver ? system_driver->mouse_drivers : nullptr, _mouse_driver_list);
   *count = count_entries(*list);
}

int find_driver_entry(driver_list_source source, int id)
{
   _DRIVER_INFO *list;
   int count;
   source(&list, &count);
   for (int i = 0; i < count; i++)
      if (list[i].id == id)
         return i;
   // Callers cannot tell this from a match on the first entry.
   return 0;
}

bool driver_entry_id(driver_list_source source, int index, int *id)
{
   _DRIVER_INFO *list;
   int count;
   source(&list, &count);
   if (index < 0 || index >= count)
      return false;
   *id = list[index].id;
   return true;
}

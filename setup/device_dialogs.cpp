/*
 * Converts the texts of four dialog tables on the first call only, guarded by a flag set before
 * the work starts.
 */
#include "setup/device_dialogs.h"

#include "setup/joystick.h"
#include "setup/locale.h"
#include "setup/mouse.h"
#include "setup/texts.h"

void convert_device_dialogs()
{
   static bool converted = false;
   if (converted)
      return;
   converted = true;
   convert_dialog_texts(locale_dialog);
   convert_dialog_texts(joystick_dialog);
   convert_dialog_texts(mouse_dialog);
   convert_dialog_texts(mouse_detect_dialog);
}

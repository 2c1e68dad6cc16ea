// The dialogs of the locale, joystick and mouse choices.
#pragma once

// Their built-in texts in the library's current encoding; the first call
// converts them, later calls do nothing. Each of their menu actions calls
// it before opening its dialog.
void convert_device_dialogs();

// Mouse driver choice and detection.
#pragma once

// Main-menu "Mouse"; returns an action code.
int mouse_action();

// "mouse" in section "mouse" of the current configuration (Save and Exit).
void write_mouse_settings();

// Joystick type, calibration and live state.
#pragma once

// Main-menu "Joystick"; returns an action code.
int joystick_action();

// The calibration into the current configuration (Save and Exit), only
// when a joystick is installed.
void write_joystick_settings();

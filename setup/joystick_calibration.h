// Installing, calibrating and watching the joysticks of one type.
#pragma once

// Installs the joystick driver of that type in place of any other,
// calibrates every joystick step by step in the status box and shows their
// live state until the operator accepts. On failure an alert, and no
// joystick stays installed.
void calibrate_joysticks(int type);

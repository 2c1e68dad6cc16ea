// Finding the mouse driver from what the raw mouse devices send.
#pragma once

// The device files read, in this order.
constexpr int mouse_device_file_count = 4;
extern const char *mouse_device_files[mouse_device_file_count];

// Removes the mouse, collects 256 bytes from whichever device file sends
// them while the operator moves the mouse (a progress bar in the status
// box), asks the drivers of the mouse list which understands them and the
// operator whether to take it; puts the previous mouse back. Returns the
// index in the mouse list of the driver accepted, or -1.
int detect_mouse_driver();

// Files of the utility opened without waiting: only a regular file is
// read or written, never a FIFO or a device that would block the open.
#pragma once

// What open_regular_file gives for something that is not a regular file
// (a FIFO, a device, a socket) of that name.
constexpr int NOT_A_REGULAR_FILE = -2;

// The read-only descriptor of the regular file of that name (a file name in
// the library's current encoding). O_NONBLOCK makes the open return at once
// whatever the name is; a regular file ignores it, so it is read as it is.
// Otherwise -1 with errno set (EISDIR for a directory), or
// NOT_A_REGULAR_FILE.
int open_regular_file(const char *name);

// The alert of a failure or a finding: up to three lines and the one button
// "Ok".
#pragma once

// The library's alert with these lines (any may be missing) and "Ok" on
// Enter or a click. The caller resets the help line first when it shows.
void alert_ok(const char *line1, const char *line2, const char *line3);

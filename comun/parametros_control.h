// The station's control over the air: the PIN its DTMF commands begin with.
// Only a station file sets it; with none the station takes no command.
#pragma once

// A PIN: 4 to 8 of the digits 0-9.
constexpr int PIN_CONTROL_MIN = 4;
constexpr int PIN_CONTROL_MAX = 8;

// "" when the station takes no command.
extern char pinControl[PIN_CONTROL_MAX + 1];

// The built-in value: no PIN, no control.
void RestablecerParametrosControl();

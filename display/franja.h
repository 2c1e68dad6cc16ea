// Place of the meter strip on the screen: 320 x 94 pixels, never scaled,
// whose corner depends on the screen width alone.
#pragma once

constexpr int ANCHO_FRANJA = 320;
constexpr int ALTO_FRANJA = 94;

int FranjaX();
int FranjaY();

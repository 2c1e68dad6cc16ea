// The main thread's despertador between two capture blocks
// (base/despertador.h).
#pragma once

#include "base/despertador.h"

// The despertador of the engine's sleep between two capture blocks: a
// queued block, a key, an end request and the seconds counter wake it.
extern int despertadorCiclo;

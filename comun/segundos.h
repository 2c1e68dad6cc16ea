// The seconds counter, the program's only clock: whole seconds since the
// engine start. The engine's tick (inc_segundos, engine/ciclo.h) advances it
// once a second from the library's timer; every floor reads it afresh on
// each use.
#pragma once

extern volatile int segundos;

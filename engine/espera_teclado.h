// The TX-RX pause: a wait on the seconds counter that a key ends.
#pragma once

// Waits for `seg` seconds of the seconds counter or until a key (or an end
// request) is waiting, sleeping between checks; the key stays in the
// buffer.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void EsperaActivaTeclado(int seg);

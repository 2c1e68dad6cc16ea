// Fatal errors and the busy wait shared by the engine.
#pragma once

// Back to an 80x25 text screen, the message through the library's message
// box, library exit, status 255. Releases nothing else.
[[noreturn]] void RutinaError(const char *mensaje);

// Busy wait for `segundos` seconds of the seconds counter or until a key
// (or an end request) is waiting; the key stays in the buffer.
void EsperaActivaTeclado(int seg);

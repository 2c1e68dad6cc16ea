// Fatal errors and operator messages.
#pragma once

// TRUE in a station run, which runs unattended: messages go to stderr
// alone, and no message window waits for an OK that nobody gives.
extern int avisosSinVentana;

// When set, a fatal error calls it once its message is on stderr, before
// the program ends, with the message and the driver's reason (empty when
// there is none): the last status line of a run without a screen.
extern void (*alTerminarPorError)(const char *mensaje, const char *motivo);

// The exit status of a fault that starting again will not mend: a datafile
// missing or unreadable, the working directory not writable. The service
// unit does not start the program again on it (RestartPreventExitStatus);
// 255, the status of any other fatal error, it does (a sound card not there
// yet at boot).
constexpr int ESTADO_FALLO_PERMANENTE = 4;

// Back to an 80x25 text screen, the message shown to the operator
// (AvisarOperador), library exit, status 255. Releases nothing else.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" [[noreturn]] void RutinaError(const char *mensaje);

// RutinaError for a fault that starting again will not mend: status
// ESTADO_FALLO_PERMANENTE.
[[noreturn]] void RutinaErrorPermanente(const char *mensaje);

// RutinaError for a driver the library could not set up: the reason the
// driver left in allegro_error (when it left one) follows the message on
// stderr, on a line of its own. Empty allegro_error before the call.
[[noreturn]] void RutinaErrorControlador(const char *mensaje);

// Shows a message to the operator: always on stderr, so it reaches a
// terminal or a log (in the journal each line at error priority), and in the system's message box where it has one
// (under X a window the operator closes). SIGINT, SIGTERM or SIGHUP while
// the box waits close it and return; no box is shown once an end has been
// requested. Call it in text mode.
void AvisarOperador(const char *mensaje);

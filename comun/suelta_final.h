// The transmitter released when a signal ends the process: every signal
// whose default action ends it (terminate or dump core), the real-time ones
// included, such as Ctrl+\ (SIGQUIT), a crash (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT), a limit (SIGXCPU, SIGXFSZ), SIGALRM, SIGPWR or a stray
// SIGUSR1. SIGINT, SIGTERM and SIGHUP are not among them: they ask for an
// orderly end (comun/senales). The system releases a serial line that keys
// high as it closes it (HUPCL), but a line that keys low keeps its level,
// and so does a CM108's pin: without this they would stay keyed after the
// end. The process then ends as before, by the action that was in place
// (the library's emergency exit, a sanitizer's report, the system's: the
// same exit status and core dump).
#pragma once

// From now on each of those signals first calls `soltar`, which must be
// async-signal-safe (nothing but system calls), from whichever thread takes
// the signal. A signal ignored at this call (one the shell that started the
// program ignores, as it does SIGQUIT for a job in the background of a
// script) stays ignored.
void InstalarSueltaFinal(void (*soltar)());

// The actions in place before InstalarSueltaFinal, back where the release
// is still in place (an action put later on one of those signals stays).
void QuitarSueltaFinal();

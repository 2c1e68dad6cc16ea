// The transmitter released when a signal ends the process: Ctrl+\ (SIGQUIT),
// a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS), a
// limit (SIGXCPU, SIGXFSZ) or a stray SIGUSR1 / SIGUSR2. The system releases
// a serial line that keys high as it closes it (HUPCL), but a line that keys
// low keeps its level, and so does a CM108's pin: without this they would
// stay keyed after the end. The process then ends as before, by the action
// that was in place (the library's emergency exit, a sanitizer's report, the
// system's: the same exit status and core dump).
#pragma once

// From now on each of those signals first calls `soltar`, which must be
// async-signal-safe (nothing but system calls).
void InstalarSueltaFinal(void (*soltar)());

// The actions in place before InstalarSueltaFinal, back.
void QuitarSueltaFinal();

// systemd's journal as the program's standard output or error: a service's
// stdout and stderr go to it when systemd says so in JOURNAL_STREAM
// ("device:inode" of the stream it connected). The journal dates every line
// itself and reads a syslog priority ("<3>", "<4>") at the start of a line.
#pragma once

// Syslog priorities of the lines the operator must see in the journal
// (journalctl -p warning).
constexpr int PRIORIDAD_ERROR = 3;
constexpr int PRIORIDAD_AVISO = 4;

// TRUE when descriptor `fd` is the stream JOURNAL_STREAM names.
int EnDiario(int fd);

// The prefix of a line of priority `prioridad` on stderr: "<3>" or "<4>"
// when stderr is the journal, "" otherwise. Lives as long as the program.
const char *PrefijoDiario(int prioridad);

// The transmitter turned off over the air, kept across runs: the working
// directory's FICHERO_TRANSMISOR holds one line, "apagado" or "encendido",
// replaced whole at each change (a new file beside it, on the disk before it
// is renamed over it: a power cut leaves one or the other). A
// missing file is "encendido". Only a station with pin_control reads it:
// without the control nothing could turn the transmitter on again.
#pragma once

#include <string>

constexpr const char *FICHERO_TRANSMISOR = "transmisor.txt";
constexpr const char *TEXTO_APAGADO = "apagado\n";
constexpr const char *TEXTO_ENCENDIDO = "encendido\n";

// TRUE: the station transmits nothing (no playback, no keying, no beacon,
// no identification) until a command turns it on; it still listens and
// logs.
extern int transmisorApagado;

// The state from the file. One that cannot be read or says anything else
// leaves the transmitter off (it may have been turned off on purpose), with
// the reason in `*causa`: FALSE then.
int LeerTransmisorApagado(std::string *causa);

// Sets the state and writes it; FALSE, with the reason in `*causa`, when the
// file could not be replaced (the state holds for this run all the same).
int GuardarTransmisorApagado(int apagado, std::string *causa);

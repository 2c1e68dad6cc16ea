// The daily turn of log.txt and grabar.raw (a station file's
// `rotacion = diaria`): at the first quiet moment after local midnight both
// are closed, kept in the history under dated names (engine/historial) and
// opened fresh, and the history's limit is applied again.
#pragma once

// TRUE with `rotacion = diaria`.
extern int rotacionDiaria;
// The history's limit in megabytes, HISTORIAL_SIN_LIMITE for none.
extern int limiteHistorialMb;

// The files were opened now: the next turn is at the next local midnight.
void PrepararRotacion();

// At each pass of the cycle; `quieto` when no reception, recording or
// playback is under way, so that none is split between two files. After
// a local midnight, at the first quiet pass, the files turn. A file that
// cannot be kept is told on stderr and both go on as they are; a fresh one
// that cannot be opened ends the run as a fatal error, with the reason.
void ComprobarRotacion(int quieto);

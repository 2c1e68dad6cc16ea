// The repeater cycle: seconds tick, reception state machine, repeater step,
// beacon check.
#pragma once

extern int segTX;
extern int segAntes;
extern int segDespues;
extern int segBaliza;

// Working copies of runtime parameters, taken at the engine start.
extern int umbral;
extern int segTope;
extern int segSancion;
extern int segSilencio;
extern int segFinTX;

extern int estado;  // 1 Listening, 0 Receiving
extern int sancionTope;
extern int finTX;
extern int grabarFicheroSonido;
extern int estadoRepe;  // 0 requested, 1 recording, 2 over, 3 idle
extern int numeroIncidencias;

void inc_segundos();

// The engine's start: its working copies of the five parameters it reads
// from the dialogs (threshold, talk time, penalty, silence, hold-off).
void CopiarParametrosMotor();

// Loop-entry values of the cycle.
void PrepararCiclo();

// No reception, recording or playback under way (Listening, the repeater
// step idle, nothing going into grabar.raw): a moment when the station's
// settings or its files may change without splitting a call.
int MomentoQuieto();

// Called at the end of every pass of the cycle with MomentoQuieto(); NULL
// (the default) for nothing. The shell's reload of a station file
// (shell/recarga_estacion) hangs here.
extern void (*trasPaso)(int quieto);

// One pass of the cycle. Returns FALSE when a key (or an end request) was
// waiting at its head, TRUE otherwise.
int PasoCiclo();

// Runs passes until one returns FALSE.
void CicloRepetidor();

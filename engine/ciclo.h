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

// One pass of the cycle. Returns FALSE when a key (or an end request) was
// waiting at its head, TRUE otherwise.
int PasoCiclo();

// Runs passes until one returns FALSE.
void CicloRepetidor();

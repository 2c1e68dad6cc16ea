// Activity log (log.txt) and raw recording (grabar.raw).
#pragma once

#include <cstdio>

// The line log.txt starts with; a log that holds nothing else recorded no
// reception.
extern const char *const CABECERA_LOG;

extern FILE *ficheroLog;
extern int fichero;

// FALSE when the file cannot be opened (or is not a regular file, or is a
// symbolic link); `causaApertura` then tells why.
extern const char *causaApertura;
int AbrirGrabacionRaw();
int AbrirLog();

void EntradaInicio();
void EntradaFin();
void EntradaSancion();

// Raw step of a pass.
void PasoGrabacionRaw();

// Tear-down: pending blocks, then log, then raw file.
void VolcarPendientes();
void CerrarLog();
void CerrarGrabacionRaw();

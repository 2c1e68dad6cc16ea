// Activity log (log.txt) and raw recording (grabar.raw).
#pragma once

#include <cstdio>

extern FILE *ficheroLog;
extern int fichero;

// FALSE when the file cannot be opened (or is not a regular file);
// `causaApertura` then tells why.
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

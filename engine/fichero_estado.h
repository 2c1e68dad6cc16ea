// The status file (a station file's `fichero_estado`): one JSON object that
// tells what the station is doing (engine/estado_estacion), its PTT device
// and its sound, replaced whole at every change of state and at least every
// SEGUNDOS_FICHERO_ESTADO seconds by a thread of its own, so that a slow
// disk never holds the engine up.
#pragma once

#include <ctime>
#include <string>

#include "comun/parametros.h"
#include "comun/salidas_estado.h"
#include "engine/estado_estacion.h"

constexpr int SEGUNDOS_FICHERO_ESTADO = 10;

// The status file's path; "" for none.
extern char rutaFicheroEstado[LARGO_DISPOSITIVO];

// What the file says of the sound, taken once when the engine has started.
struct SonidoEstado {
   std::string controlador;
   std::string dispositivo;
   int hz;
   int bits;
};

// The file's text at wall-clock instant `ahora`: the station's state `e`,
// the PTT device as the runtime parameters and comun/llave_transmisor tell it,
// the capture's lost blocks and `sonido`. Instants in ISO 8601 with the
// local zone ("2026-12-18T10:25:16+01:00").
std::string TextoEstado(const EstadoEstacion &e, const SonidoEstado &sonido, time_t ahora);

// "AAAA-MM-DDThh:mm:ss+hh:mm" in the local zone.
std::string InstanteIso(time_t instante);

// Replaces the file at `ruta` with `texto`: written into a new file beside
// it, then renamed over it, so a reader finds the old text or the new one,
// whole, and a symbolic link at `ruta` is replaced, never followed. FALSE,
// with the reason in `causa`, when it could not be; the old file stays.
int ReemplazarFichero(const char *ruta, const std::string &texto, std::string *causa);

// With a path set: writes the file and starts its writer. Told on stderr
// when the thread cannot start; the station runs on without the file.
void IniciarFicheroEstado();

// The state changed: the writer writes the file again now.
void AvisarFicheroEstado();

// As a state output (comun/salidas_estado): AvisarFicheroEstado at every
// change of the station's state.
extern const SalidaEstado salidaFicheroEstado;

// The writer writes once more and ends.
void TerminarFicheroEstado();

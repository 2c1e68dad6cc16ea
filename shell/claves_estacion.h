// The station file's keys: one per option of the two dialogs (SETUP and TEST
// excepted), from the one table below, and the station's own keys. What a
// station file sets, and how it becomes runtime parameters: through the
// dialogs' own arrays and readers, so the file and the dialogs cannot part.
#pragma once

#include <allegro.h>

#include "comun/parametros.h"
#include "comun/parametros_cos.h"
#include "comun/parametros_control.h"
#include "comun/parametros_ctcss.h"
#include "comun/parametros_identificacion.h"
#include "engine/historial.h"

// The file's one section.
constexpr const char *SECCION_ESTACION = "estacion";

// A check box is written "si" or "no" in the file.
constexpr const char *MARCADA = "si";
constexpr const char *NO_MARCADA = "no";

// An option of the dialogs as the station file names it: the dialog's label
// in lower case with spaces and hyphens as underscores, and the dialog object
// it sets (a list box, whose getter gives the values, or a check box).
// `conPuertosExtra` TRUE: the file also allows puertosExtra's values beside
// the list's (PUERTO TX alone).
struct OpcionDialogo {
   const char *clave;
   DIALOG *dialogo;
   int objeto;
   int conPuertosExtra;
};
constexpr int OPCIONES_DIALOGOS = 24;
extern const OpcionDialogo opcionesDialogos[OPCIONES_DIALOGOS];

// The station's own keys, which no dialog shows, by their place in
// clavesPropias.
enum {
   PROPIA_PANTALLA,
   PROPIA_DISPOSITIVO_COM1,
   PROPIA_DISPOSITIVO_COM2,
   PROPIA_DISPOSITIVO_COM3,
   PROPIA_DISPOSITIVO_COM4,
   PROPIA_LINEA_PTT,
   PROPIA_PTT_INVERTIDO,
   PROPIA_DISPOSITIVO_CM108,
   PROPIA_GPIO_CM108,
   PROPIA_HISTORIAL_MAX_MB,
   PROPIA_INDICATIVO,
   PROPIA_IDENTIFICACION,
   PROPIA_VOZ_IDENTIFICACION,
   PROPIA_INTERVALO_IDENTIFICACION,
   PROPIA_SILENCIO_IDENTIFICACION,
   PROPIA_CW_PPM,
   PROPIA_CW_TONO_HZ,
   PROPIA_TONO_CORTESIA,
   PROPIA_CTCSS_HZ,
   PROPIA_CTCSS_TX_HZ,
   PROPIA_CTCSS_TX_NIVEL,
   PROPIA_FICHERO_ESTADO,
   PROPIA_ROTACION,
   PROPIA_COS,
   PROPIA_COS_INVERTIDO,
   PROPIA_PIN_CONTROL,
   CLAVES_PROPIAS
};
extern const char *const clavesPropias[CLAVES_PROPIAS];

// PUERTO TX's extra values, which the dialog's list does not hold: each a
// kind of PTT device of its own (comun/llave_transmisor), by the value the
// file writes and the puerto_com it stands for.
struct PuertoExtra {
   const char *valor;
   int puerto;
};
constexpr int PUERTOS_EXTRA = 1;
extern const PuertoExtra puertosExtra[PUERTOS_EXTRA];
// Estacion's puertoExtra when puerto_tx is one of the list's.
constexpr int SIN_PUERTO_EXTRA = 0;
// linea_ptt's values, in the order of LINEA_PTT_RTS and LINEA_PTT_DTR.
extern const char *const valoresLineaPtt[2];
// rotacion's values, in the order of FALSE and TRUE.
extern const char *const valoresRotacion[2];
constexpr int GPIO_CM108_MIN = 1;
constexpr int GPIO_CM108_MAX = 8;
constexpr int HISTORIAL_MAX_MB_TOPE = 1000000;
// identificacion's values, in the order of IDENTIFICACION_CW,
// IDENTIFICACION_VOZ and IDENTIFICACION_CW_VOZ.
extern const char *const valoresIdentificacion[3];
// The identification's ranges: minutes between two, seconds of quiet
// before the closing one, Morse speed (wpm) and pitch (Hz).
constexpr int INTERVALO_IDENTIFICACION_MIN = 1;
constexpr int INTERVALO_IDENTIFICACION_MAX = 30;
constexpr int SILENCIO_IDENTIFICACION_MIN = 5;
constexpr int SILENCIO_IDENTIFICACION_MAX = 600;
constexpr int CW_PPM_MIN = 5;
constexpr int CW_PPM_MAX = 40;
constexpr int CW_TONO_HZ_MIN = 300;
constexpr int CW_TONO_HZ_MAX = 3000;

// What a station file sets.
struct Estacion {
   int seleccion[OPCIONES_DIALOGOS];  // per option: list index, or TRUE/FALSE for a check box
   int puertoExtra;                   // puerto_tx's extra value's puerto, or SIN_PUERTO_EXTRA
   int pantalla;                      // the dashboard on a display
   char dispositivoCom[4][LARGO_DISPOSITIVO];
   int lineaPtt;
   int pttInvertido;
   char dispositivoCm108[LARGO_DISPOSITIVO];
   int gpioCm108;
   int historialMaxMb;  // HISTORIAL_SIN_LIMITE or 0..HISTORIAL_MAX_MB_TOPE
   // The callsign in upper case, "" for none; the identification's settings.
   char indicativo[INDICATIVO_MAX + 1];
   int modoIdentificacion;
   char vozIdentificacion[LARGO_DISPOSITIVO];  // the recorded message's WAV, "" for none
   int minutosIdentificacion;
   int silencioIdentificacion;
   int cwPpm;
   int cwTonoHz;
   int tonoCortesia;
   int ctcssDecimas;    // the tone squelch's tone, 0 for none
   int ctcssTxDecimas;  // the tone sent under the transmissions, 0 for none
   int ctcssTxNivel;
   char ficheroEstado[LARGO_DISPOSITIVO];  // the status file, "" for none
   int rotacionDiaria;                     // rotacion = diaria
   int lineaCos;                           // the receiver's carrier line, COS_NO for none
   int cosInvertido;
   // Per key, the options' then the own keys': TRUE when the file gave it.
   int enFichero[OPCIONES_DIALOGOS + CLAVES_PROPIAS];
   char pinControl[PIN_CONTROL_MAX + 1];  // the control's PIN, "" for no control
};

// TRUE for an option set by a check box, FALSE for a list box.
int OpcionEsCasilla(const OpcionDialogo *opcion);
// How many values an option allows (puertosExtra not counted): the list's
// entries, or two for a check box ("si", then "no").
int ValoresOpcion(const OpcionDialogo *opcion);
// The selection value number `indice` stands for: the list index, or TRUE
// for "si" and FALSE for "no".
int SeleccionOpcion(const OpcionDialogo *opcion, int indice);
// The text of a selection as the dialog shows it: the list's entry, or "si"
// or "no".
const char *TextoSeleccion(const OpcionDialogo *opcion, int seleccion);

// The PTT's port the station keys on (puerto_com's values: 1..4, PUERTO_VOX,
// or an extra value's).
int PuertoEstacion(const Estacion *estacion);

// The value the file gave puerto_tx when it is an extra one ("CM108"), or
// NULL.
const char *ValorPuertoExtra(const Estacion *estacion);

// A key left out: the dialogs' selections as they stand (their initial ones
// in a fresh program) and the own keys' built-in values.
void EstacionInicial(Estacion *estacion);

// The dialogs' selections as they stand (after both have closed), into
// `estacion`'s selections; the rest of it is left alone.
void EstacionDeDialogos(Estacion *estacion);

// Puts the selections into the dialogs: they show them when they open.
void PonerEnDialogos(const Estacion *estacion);

// Puts the selections into the dialogs and reads them into the runtime
// parameters with the dialogs' own readers, in the interactive start's
// order; then the station's own keys (PTT device, line, CM108, the
// identification).
void AplicarEstacion(const Estacion *estacion);

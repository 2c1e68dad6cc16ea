/*
 * Turns the selections of the two dialogs and a set of runtime parameters into an Estacion and
 * back. One table ties each key to a dialog object, and the helpers read that object to tell a
 * check box from a list box, count its values and give their texts. EstacionInicial fills the
 * struct from the dialogs and the current parameters, so that a reader need only overwrite what
 * its file sets. AplicarEstacion goes the other way: selections into the dialog arrays, the
 * dialogs' readers, then the own keys. Both ends work on shared globals, so a later
 * EstacionInicial sees what an earlier AplicarEstacion left.
 */
#include "shell/claves_estacion.h"

#include <cstring>

#include "comun/llave_transmisor.h"
#include "engine/fichero_estado.h"
#include "engine/rotacion.h"
#include "shell/dialogos.h"

// The position of an entry is also its index in Estacion's seleccion and in the first part of
// enFichero. Each object must be a list box or a check box, because the helpers below treat
// whatever is not a check box as a list with a getter in dp.
const OpcionDialogo opcionesDialogos[OPCIONES_DIALOGOS] = {
   {"ventana", dialogoOpcionesVideo, VID_VENTANA, FALSE},
   {"video", dialogoOpcionesVideo, VID_VIDEO, FALSE},
   {"pixels", dialogoOpcionesVideo, VID_PIXELS, FALSE},
   {"sonido", dialogoOpcionesVideo, VID_SONIDO, FALSE},
   {"linea", dialogoOpcionesVideo, VID_LINEA, FALSE},
   {"frec_hz", dialogoOpcionesVideo, VID_KHZ, FALSE},
   {"puerto_tx", dialogoOpcionesVideo, VID_PUERTO, TRUE},
   {"bit", dialogoOpcionesVideo, VID_BITS, FALSE},
   {"hz", dialogoOpcionesVideo, VID_HZ, FALSE},
   {"duplex", dialogoOpcionesVideo, VID_DUPLEX, FALSE},
   {"vol", dialogoOpcionesVideo, VID_VOL, FALSE},
   {"portada", dialogoOpcionesVideo, VID_PORTADA, FALSE},
   {"efecto", dialogo, REP_EFECTO, FALSE},
   {"umbral_rx", dialogo, REP_UMBRAL_RX, FALSE},
   {"tx_tope", dialogo, REP_TX_TOPE, FALSE},
   {"sancion_tx", dialogo, REP_SANCION, FALSE},
   {"umbral_tx_off", dialogo, REP_TX_OFF, FALSE},
   {"tx_rx", dialogo, REP_TXRX, FALSE},
   {"log_txt", dialogo, REP_LOG_TXT, FALSE},
   {"log_raw", dialogo, REP_LOG_RAW, FALSE},
   {"repetidor", dialogo, REP_REPETIDOR, FALSE},
   {"espera_ptt", dialogo, REP_ESPERA_PTT, FALSE},
   {"baliza", dialogo, REP_BALIZA, FALSE},
   {"tiempo_baliza", dialogo, REP_TIEMPO_BALIZA, FALSE},
};

// The number goes straight into puerto_com, so it must differ from the list's ports and from
// SIN_PUERTO_EXTRA.
const PuertoExtra puertosExtra[PUERTOS_EXTRA] = {
   {"CM108", PUERTO_CM108},
};

// The order must follow the PROPIA_ constants, which index this table. In enFichero these keys
// come after the dialog options, so "pantalla", number 0 here, has its flag at 24.
const char *const clavesPropias[CLAVES_PROPIAS] = {
   "pantalla",
   "dispositivo_com1",
   "dispositivo_com2",
   "dispositivo_com3",
   "dispositivo_com4",
   "linea_ptt",
   "ptt_invertido",
   "dispositivo_cm108",
   "gpio_cm108",
   "historial_max_mb",
   "indicativo",
   "identificacion",
   "voz_identificacion",
   "intervalo_identificacion",
   "silencio_identificacion",
   "cw_ppm",
   "cw_tono_hz",
   "tono_cortesia",
   "ctcss_hz",
   "ctcss_tx_hz",
   "ctcss_tx_nivel",
   "fichero_estado",
   "rotacion",
   "cos",
   "cos_invertido",
   "pin_control",
};

const char *const valoresLineaPtt[2] = {"RTS", "DTR"};

const char *const valoresRotacion[2] = {"no", "diaria"};

const char *const valoresIdentificacion[3] = {"CW", "VOZ", "CW+VOZ"};

// The signature of the list getters in shell/dialogos.cpp. A DIALOG holds them in dp as a plain
// void pointer, so they must be cast back to exactly this type before the call.
typedef const char *(*GetterLista)(int, int *);

static const DIALOG *Objeto(const OpcionDialogo *opcion)
{
   return &opcion->dialogo[opcion->objeto];
}

int OpcionEsCasilla(const OpcionDialogo *opcion)
{
   // The dialog procedure itself tells the kind of object, so the table needs no field for it.
   return (Objeto(opcion)->proc == d_check_proc) ? TRUE : FALSE;
}

int ValoresOpcion(const OpcionDialogo *opcion)
{
   int cuantos = 2;
   // A negative index makes the getter store its entry count in cuantos instead of returning a
   // text; the list of bits, for example, gives 2.
   if (!OpcionEsCasilla(opcion))
      ((GetterLista)Objeto(opcion)->dp)(-1, &cuantos);
   return cuantos;
}

int SeleccionOpcion(const OpcionDialogo *opcion, int indice)
{
   // Value 0 is "si" and value 1 is "no", the reverse of the numeric TRUE and FALSE, so a check
   // box index cannot be used as its selection.
   if (OpcionEsCasilla(opcion))
      return (indice == 0) ? TRUE : FALSE;
   return indice;
}

const char *TextoSeleccion(const OpcionDialogo *opcion, int seleccion)
{
   if (OpcionEsCasilla(opcion))
      return seleccion ? MARCADA : NO_MARCADA;
   // The selection must not be negative here: the getter would then write a count through the NULL
   // pointer. An index past the end gives NULL.
   return ((GetterLista)Objeto(opcion)->dp)(seleccion, NULL);
}

static int SeleccionEnDialogo(const OpcionDialogo *opcion)
{
   if (OpcionEsCasilla(opcion))
      return CasillaMarcada(Objeto(opcion));
   return Objeto(opcion)->d1;
}

void EstacionDeDialogos(Estacion *estacion)
{
   for (int i = 0; i < OPCIONES_DIALOGOS; i++)
      estacion->seleccion[i] = SeleccionEnDialogo(&opcionesDialogos[i]);
}

int PuertoEstacion(const Estacion *estacion)
{
   // An extra port wins over the list, whose selection stays in the struct but does not count.
   if (estacion->puertoExtra != SIN_PUERTO_EXTRA)
      return estacion->puertoExtra;
   // The option is found by its dialog object and not by a fixed position, so the table can be
   // reordered. Selection 2, "COM2", gives port 2.
   for (int i = 0; i < OPCIONES_DIALOGOS; i++)
      if (opcionesDialogos[i].dialogo == dialogoOpcionesVideo && opcionesDialogos[i].objeto == VID_PUERTO)
         return PuertoElegido(estacion->seleccion[i]);
   return PUERTO_VOX;
}

const char *ValorPuertoExtra(const Estacion *estacion)
{
   for (const PuertoExtra &extra : puertosExtra)
      if (extra.puerto == estacion->puertoExtra)
         return extra.valor;
   return NULL;
}

void EstacionInicial(Estacion *estacion)
{
   // The selections come from the dialog arrays as they are now, so both dialogs must hold valid
   // indices at this point.
   EstacionDeDialogos(estacion);
   estacion->puertoExtra = SIN_PUERTO_EXTRA;
   estacion->pantalla = FALSE;
   // The size is that of the global array, so the field in Estacion must be at least as large; the
   // same holds for the other copies here.
   memcpy(estacion->dispositivoCom, dispositivoCom, sizeof(dispositivoCom));
   estacion->lineaPtt = lineaPtt;
   estacion->pttInvertido = pttInvertido;
   memcpy(estacion->dispositivoCm108, dispositivoCm108, sizeof(dispositivoCm108));
   estacion->gpioCm108 = gpioCm108;
   estacion->historialMaxMb = HISTORIAL_SIN_LIMITE;
   memcpy(estacion->indicativo, indicativo, sizeof(indicativo));
   estacion->modoIdentificacion = modoIdentificacion;
   memset(estacion->vozIdentificacion, 0, sizeof(estacion->vozIdentificacion));
   estacion->minutosIdentificacion = minutosIdentificacion;
   estacion->silencioIdentificacion = silencioIdentificacion;
   estacion->cwPpm = cwPpm;
   estacion->cwTonoHz = cwTonoHz;
   estacion->tonoCortesia = tonoCortesia;
   estacion->ctcssDecimas = ctcssDecimas;
   estacion->ctcssTxDecimas = ctcssTxDecimas;
   estacion->ctcssTxNivel = ctcssTxNivel;
   // The status file starts empty, as do the voice path above and the daily rotation, whatever the
   // runtime parameters hold.
   memset(estacion->ficheroEstado, 0, sizeof(estacion->ficheroEstado));
   estacion->rotacionDiaria = FALSE;
   // No key counts as given by the file until its reader marks it.
   memset(estacion->enFichero, 0, sizeof(estacion->enFichero));
   estacion->lineaCos = lineaCos;
   estacion->cosInvertido = cosInvertido;
   memcpy(estacion->pinControl, pinControl, sizeof(pinControl));
}

static void PonerEnDialogo(const OpcionDialogo *opcion, int seleccion)
{
   DIALOG *objeto = &opcion->dialogo[opcion->objeto];
   // A list box keeps its selection in d1, a check box in one bit of flags; the other flag bits
   // are left as they were.
   if (!OpcionEsCasilla(opcion))
      objeto->d1 = seleccion;
   else if (seleccion)
      objeto->flags |= D_SELECTED;
   else
      objeto->flags &= ~D_SELECTED;
}

void PonerEnDialogos(const Estacion *estacion)
{
   for (int i = 0; i < OPCIONES_DIALOGOS; i++)
      PonerEnDialogo(&opcionesDialogos[i], estacion->seleccion[i]);
}

void AplicarEstacion(const Estacion *estacion)
{
   // The readers below take their values from the dialog arrays, so the selections must be there
   // first.
   PonerEnDialogos(estacion);
   LeerVideoPrimeraParte(dialogoOpcionesVideo);
   LeerVideoSegundaParte(dialogoOpcionesVideo);
   LeerEfecto(dialogo);
   LeerRepetidor(dialogo);
   LeerTiempoBaliza(dialogo);
   // LeerVideoPrimeraParte has just set puerto_com from the list, so the extra port must be
   // written after it or it would be lost.
   if (estacion->puertoExtra != SIN_PUERTO_EXTRA)
      puerto_com = estacion->puertoExtra;
   memcpy(dispositivoCom, estacion->dispositivoCom, sizeof(dispositivoCom));
   lineaPtt = estacion->lineaPtt;
   pttInvertido = estacion->pttInvertido;
   memcpy(dispositivoCm108, estacion->dispositivoCm108, sizeof(dispositivoCm108));
   gpioCm108 = estacion->gpioCm108;
   memcpy(indicativo, estacion->indicativo, sizeof(indicativo));
   modoIdentificacion = estacion->modoIdentificacion;
   minutosIdentificacion = estacion->minutosIdentificacion;
   silencioIdentificacion = estacion->silencioIdentificacion;
   cwPpm = estacion->cwPpm;
   cwTonoHz = estacion->cwTonoHz;
   tonoCortesia = estacion->tonoCortesia;
   ctcssDecimas = estacion->ctcssDecimas;
   ctcssTxDecimas = estacion->ctcssTxDecimas;
   ctcssTxNivel = estacion->ctcssTxNivel;
   memcpy(rutaFicheroEstado, estacion->ficheroEstado, sizeof(rutaFicheroEstado));
   rotacionDiaria = estacion->rotacionDiaria;
   lineaCos = estacion->lineaCos;
   cosInvertido = estacion->cosInvertido;
   memcpy(pinControl, estacion->pinControl, sizeof(pinControl));
   limiteHistorialMb = estacion->historialMaxMb;
}

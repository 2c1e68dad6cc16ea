// The two option dialogs (video and repeater), their list getters, and the
// reading of their selections into the runtime parameters.
#pragma once

#include <allegro.h>

// Video dialog: 26 objects (the last one unseen) and the end entry.
extern DIALOG dialogoOpcionesVideo[];
// Repeater dialog: 24 objects (the last one unseen) and the end entry.
extern DIALOG dialogo[];

// Objects of the video dialog.
enum {
   VID_MARCO = 0,
   VID_ACEPTAR = 1,
   VID_VENTANA = 2,
   VID_SETUP = 3,
   VID_VIDEO = 5,
   VID_PIXELS = 7,
   VID_SONIDO = 9,
   VID_LINEA = 11,
   VID_KHZ = 13,
   VID_PUERTO = 15,
   VID_BITS = 17,
   VID_HZ = 19,
   VID_DUPLEX = 20,
   VID_VOL = 22,
   VID_TEST = 23,
   VID_PORTADA = 24,
   VID_FIN_PEDIDO = 25,
   VID_OBJETOS = 26
};

// Objects of the repeater dialog.
enum {
   REP_MARCO = 0,
   REP_ACEPTAR = 1,
   REP_EFECTO = 3,
   REP_UMBRAL_RX = 5,
   REP_TX_TOPE = 7,
   REP_SANCION = 9,
   REP_TX_OFF = 11,
   REP_TXRX = 13,
   REP_LOG_TXT = 14,
   REP_LOG_RAW = 15,
   REP_REPETIDOR = 16,
   REP_ESPERA_PTT = 18,
   REP_BALIZA = 20,
   REP_TIEMPO_BALIZA = 22,
   REP_FIN_PEDIDO = 23,
   REP_OBJETOS = 24
};

// The last object of both dialogs, unseen: it closes its dialog once an end
// has been asked for (a signal), at the dialog engine's MSG_IDLE, which
// every object gets while the dialog waits for the operator.
int ProcFinPedido(int mensaje, DIALOG *objeto, int c);

// List getters with the library's list-box contract: an index >= 0 gives
// that entry's text (NULL past the end); a negative index stores the number
// of entries through `cuantos` and gives NULL.
const char *listbox_datos_driver(int indice, int *cuantos);
const char *listbox_datos_resolucion(int indice, int *cuantos);
const char *listbox_datos_sonido(int indice, int *cuantos);
const char *listbox_datos_grabar(int indice, int *cuantos);
const char *listbox_datos_khz(int indice, int *cuantos);
const char *listbox_datos_puerto(int indice, int *cuantos);
const char *listbox_datos_bits(int indice, int *cuantos);
const char *listbox_datos_refresco(int indice, int *cuantos);
const char *listbox_datos_volumen(int indice, int *cuantos);
const char *listbox_datos_efecto(int indice, int *cuantos);
const char *listbox_datos_porcentajes(int indice, int *cuantos);
const char *listbox_datos_tx(int indice, int *cuantos);
const char *listbox_datos_segundos(int indice, int *cuantos);
const char *listbox_datos_minisegundos(int indice, int *cuantos);
const char *listbox_datos_milisegundos(int indice, int *cuantos);
const char *listbox_datos_baliza(int indice, int *cuantos);
const char *listbox_datos_tiempo_baliza(int indice, int *cuantos);

// TRUE when the check box is ticked: D_SELECTED set in its flags, whatever
// focus or mouse flags it also carries.
int CasillaMarcada(const DIALOG *casilla);

// Selection (list index, check box state) to parameter value.
int TipoPantallaElegida(int ventanaMarcada, int indiceVideo);
void ResolucionElegida(int indice, int *ancho, int *alto);
int DriverSonidoElegido(int indice);
int EntradaGrabacionElegida(int indice);
int FrecuenciaElegida(int indice);
int PuertoElegido(int indice);
int BitsElegidos(int indice);
int RefrescoElegido(int indice);  // 0: no request
int VolumenElegido(int indice);
int UmbralRxElegido(int indice);
int TxTopeElegido(int indice);
int SancionElegida(int indice);
int TxOffElegido(int indice);
int TxRxElegido(int indice);
int EsperaPttElegida(int indice);
int BalizaElegida(int indice);
int TiempoBalizaElegido(int indice);

// Reading a closed dialog into the runtime parameters, in the start-up's
// order. `d` is the dialog array (the globals above, or a copy in tests).
// VENTANA/VIDEO, SETUP, PIXELS, SONIDO, LINEA, FREC Hz, PUERTO TX.
void LeerVideoPrimeraParte(const DIALOG *d);
int TestPedido(const DIALOG *d);
// BIT, HZ (the refresh-rate request), DUPLEX, VOL, PORTADA.
void LeerVideoSegundaParte(const DIALOG *d);
// EFECTO.
void LeerEfecto(const DIALOG *d);
// UMBRAL RX, TX TOPE, UMBRAL TX OFF, LOG TXT, LOG RAW, SANCION TX,
// REPETIDOR, ESPERA PTT, TX-RX, BALIZA.
void LeerRepetidor(const DIALOG *d);
// TIEMPO BALIZA.
void LeerTiempoBaliza(const DIALOG *d);

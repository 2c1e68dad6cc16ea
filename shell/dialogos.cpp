/*
 * Holds the two option dialogs as Allegro DIALOG arrays and turns what was chosen in them into
 * runtime parameters. Each list box gets its texts from a getter, and Allegro leaves the chosen
 * index in the object's d1, or the state of a check box in its flags. The Elegido functions map an
 * index to a value, by a table parallel to the texts or by arithmetic, and the Leer functions
 * store the results in the globals. Texts, value tables and object positions therefore have to
 * change together. The arrays keep their state between uses, so they serve as both initial values
 * and results.
 */
#include "shell/dialogos.h"

#include "comun/parametros.h"
#include "comun/llave_transmisor.h"
#include "comun/senales.h"

// Works on a real array only; given a pointer it would divide the pointer's size and return a
// wrong count.
#define NUM_ENTRADAS(lista) ((int)(sizeof(lista) / sizeof((lista)[0])))

// ---------------------------------------------------------------------------
// List contents

constexpr const char *textosDriver[] = {"AUTO",  "XWINDOWS", "XDGA", "XDGA2", "FBCON",
                                        "VBEAF", "SVGALIB",  "VGA",  "MODX"};
// Same order as anchos and altos: entry 1, "640x400", takes 640 from one and 400 from the other.
constexpr const char *textosResolucion[] = {"640x480", "640x400", "320x240", "320x200"};
// Same order as valoresSonido.
constexpr const char *textosSonido[] = {"AUTO", "OSS", "ESD", "ARTS", "ALSA"};
// Same order as valoresGrabar.
constexpr const char *textosGrabar[] = {"LINE", "MIC", "CD"};
// Same order as valoresKhz; the texts are in Hz, as are the values.
constexpr const char *textosKhz[] = {"4000",  "5000",  "6000",  "7000",  "8000",
                                     "11025", "16000", "22050", "32000", "44100"};
// Same order as valoresPuerto.
constexpr const char *textosPuerto[] = {"VOX", "COM1", "COM2", "COM3", "COM4"};
constexpr const char *textosBits[] = {"8", "16"};
constexpr const char *textosRefresco[] = {"0", "60", "70", "72", "75"};
// Runs from loudest to quietest, so index 0 is "10"; valoresVolumen falls in the same way.
constexpr const char *textosVolumen[] = {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"};
// There is no value table for this list: LeerEfecto stores the index itself, so moving an entry
// changes the number of the effect.
constexpr const char *textosEfecto[] = {"NULO",     "V-METER",  "V-METER2", "V-METER3", "V-METER4",
                                        "TRANSPA1", "TRANSPA2", "DEGRADA1", "DEGRADA2"};
// The values are computed from the index, 10 for the first entry and 10 more for each one after
// it. A step of another size would need a table.
constexpr const char *textosPorcentajes[] = {"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%"};
constexpr const char *textosTx[] = {"10''", "20''", "30''", "40''", "50''", "60''", "70''", "80''", "90''"};
// The index is the number of seconds, so the list must start at 0 and go up by one.
constexpr const char *textosSegundos[] = {"0''", "1''", "2''", "3''", "4''", "5''", "6''", "7''", "8''", "9''"};
// Shared by two list boxes, UMBRAL TX OFF and TX-RX, which turn the index into a value in
// different ways; a change here reaches both.
constexpr const char *textosMinisegundos[] = {"0''", "1''", "2''", "3''", "4''"};
// Steps of a tenth of a second, which EsperaPttElegida counts on: entry 5, "0.5''", becomes 500.
constexpr const char *textosMilisegundos[] = {"0''",   "0.1''", "0.2''", "0.3''", "0.4''", "0.5''", "0.6''",
                                              "0.7''", "0.8''", "0.9''", "1''",   "1.1''", "1.2''", "1.3''",
                                              "1.4''", "1.5''", "1.6''", "1.7''", "1.8''", "1.9''", "2''"};
constexpr const char *textosBaliza[] = {"NULA", "VOZ"};
// Uneven steps, in minutes, so the seconds come from valoresTiempoBaliza in the same order.
constexpr const char *textosTiempoBaliza[] = {"1 '", "2 '", "5 '", "10 '", "20 '", "30 '", "50 '", "60 '"};

// Follows the getter protocol of Allegro's list boxes: a negative index asks for the number of
// entries, any other for a text.
static const char *EntradaLista(const char *const *textos, int total, int indice, int *cuantos)
{
   // Only this branch touches cuantos, so a caller asking for a text may pass NULL.
   if (indice < 0) {
      *cuantos = total;
      return NULL;
   }
   // Keeps an index past the end from reading outside the array; the caller gets NULL and has to
   // allow for it.
   if (indice >= total)
      return NULL;
   return textos[indice];
}

// Allegro calls a getter without saying which list it wants, so each list needs a function of its
// own. A macro makes them because NUM_ENTRADAS has to see the array itself, which a function
// parameter would reduce to a pointer.
#define GETTER_LISTA(nombre, textos)                                      \
   const char *nombre(int indice, int *cuantos)                           \
   {                                                                      \
      return EntradaLista(textos, NUM_ENTRADAS(textos), indice, cuantos); \
   }

GETTER_LISTA(listbox_datos_driver, textosDriver)
GETTER_LISTA(listbox_datos_resolucion, textosResolucion)
GETTER_LISTA(listbox_datos_sonido, textosSonido)
GETTER_LISTA(listbox_datos_grabar, textosGrabar)
GETTER_LISTA(listbox_datos_khz, textosKhz)
GETTER_LISTA(listbox_datos_puerto, textosPuerto)
GETTER_LISTA(listbox_datos_bits, textosBits)
GETTER_LISTA(listbox_datos_refresco, textosRefresco)
GETTER_LISTA(listbox_datos_volumen, textosVolumen)
GETTER_LISTA(listbox_datos_efecto, textosEfecto)
GETTER_LISTA(listbox_datos_porcentajes, textosPorcentajes)
GETTER_LISTA(listbox_datos_tx, textosTx)
GETTER_LISTA(listbox_datos_segundos, textosSegundos)
GETTER_LISTA(listbox_datos_minisegundos, textosMinisegundos)
GETTER_LISTA(listbox_datos_milisegundos, textosMilisegundos)
GETTER_LISTA(listbox_datos_baliza, textosBaliza)
GETTER_LISTA(listbox_datos_tiempo_baliza, textosTiempoBaliza)

// ---------------------------------------------------------------------------
// The dialogs

#define TEXTO(t) ((void *)(t))
#define LISTA(f) ((void *)(f))

int ProcFinPedido(int mensaje, DIALOG *, int)
{
   // An object with no size, there to end the dialog without a click: Allegro sends MSG_IDLE while
   // the dialog is waiting, and D_CLOSE closes it once finPedido is set.
   return (mensaje == MSG_IDLE && finPedido) ? D_CLOSE : D_O_K;
}

// The VID_ constants are positions in this array, so an object added or moved here must be matched
// there. The fields after the flags are d1 and d2: in a list box d1 is the selected entry, so FREC
// Hz starts at 5, which is 11025. D_SELECTED makes VENTANA and PORTADA start marked. The entry
// with a NULL procedure ends the array for Allegro.
DIALOG dialogoOpcionesVideo[] = {
   {d_shadow_box_proc, 0, 0, 141, 138, 0, 223, 0, 0, 0, 0, NULL, NULL, NULL},
   {d_button_proc, 40, 130, 90, 15, 12, 222, 1, D_EXIT, 0, 0, TEXTO("&Aceptar"), NULL, NULL},
   {d_check_proc, 2, 2, 75, 10, 12, 223, 0, D_SELECTED, 0, 0, TEXTO("VENTANA"), NULL, NULL},
   {d_check_proc, 84, 2, 75, 10, 0, 223, 0, 0, 0, 0, TEXTO("SETUP"), NULL, NULL},
   {d_text_proc, 2, 15, 60, 10, 0, 223, 0, 0, 0, 0, TEXTO("VIDEO"), NULL, NULL},
   {d_list_proc, 48, 13, 90, 12, 128, 223, 0, 0, 0, 0, LISTA(listbox_datos_driver), NULL, NULL},
   {d_text_proc, 2, 28, 70, 10, 0, 223, 0, 0, 0, 0, TEXTO("PIXELS"), NULL, NULL},
   {d_list_proc, 53, 26, 85, 12, 128, 223, 0, 0, 0, 0, LISTA(listbox_datos_resolucion), NULL, NULL},
   {d_text_proc, 2, 41, 90, 10, 0, 223, 0, 0, 0, 0, TEXTO("SONIDO"), NULL, NULL},
   {d_list_proc, 53, 39, 85, 12, 128, 223, 0, 0, 0, 0, LISTA(listbox_datos_sonido), NULL, NULL},
   {d_text_proc, 2, 54, 75, 10, 0, 223, 0, 0, 0, 0, TEXTO("LINEA"), NULL, NULL},
   {d_list_proc, 50, 52, 88, 12, 128, 223, 0, 0, 0, 0, LISTA(listbox_datos_grabar), NULL, NULL},
   {d_text_proc, 2, 67, 75, 10, 0, 223, 0, 0, 0, 0, TEXTO("FREC Hz"), NULL, NULL},
   {d_list_proc, 65, 65, 73, 12, 128, 223, 0, 0, 5, 0, LISTA(listbox_datos_khz), NULL, NULL},
   {d_text_proc, 2, 80, 90, 10, 0, 223, 0, 0, 0, 0, TEXTO("PUERTO TX"), NULL, NULL},
   {d_list_proc, 79, 78, 59, 12, 128, 223, 0, 0, 0, 0, LISTA(listbox_datos_puerto), NULL, NULL},
   {d_text_proc, 2, 93, 90, 10, 0, 223, 0, 0, 0, 0, TEXTO("BIT"), NULL, NULL},
   {d_list_proc, 27, 91, 44, 12, 128, 223, 0, 0, 0, 0, LISTA(listbox_datos_bits), NULL, NULL},
   {d_text_proc, 77, 93, 90, 10, 0, 223, 0, 0, 0, 0, TEXTO("HZ"), NULL, NULL},
   {d_list_proc, 94, 91, 44, 12, 128, 223, 0, 0, 0, 0, LISTA(listbox_datos_refresco), NULL, NULL},
   {d_check_proc, 2, 106, 75, 10, 0, 223, 0, 0, 0, 0, TEXTO("DUPLEX"), NULL, NULL},
   {d_text_proc, 67, 107, 90, 10, 0, 223, 0, 0, 0, 0, TEXTO("VOL"), NULL, NULL},
   {d_list_proc, 93, 104, 45, 12, 128, 223, 0, 0, 0, 0, LISTA(listbox_datos_volumen), NULL, NULL},
   {d_check_proc, 2, 117, 52, 10, 0, 223, 0, 0, 0, 0, TEXTO("TEST"), NULL, NULL},
   {d_check_proc, 68, 117, 75, 10, 0, 223, 0, D_SELECTED, 0, 0, TEXTO("PORTADA"), NULL, NULL},
   {ProcFinPedido, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL},
   {NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL}};

// Addressed by the REP_ constants in the same way. The initial selections give, for example, 30
// for TX TOPE (index 2), 6 for SANCION TX (index 6), 500 for ESPERA PTT (index 5) and 300 for
// TIEMPO BALIZA (index 2), with REPETIDOR marked.
DIALOG dialogo[] = {{d_shadow_box_proc, 1, 1, 280, 80, 0, 255, 0, 0, 0, 0, NULL, NULL, NULL},
                    {d_button_proc, 195, 67, 90, 20, 0, 255, 1, D_EXIT, 0, 0, TEXTO("&Aceptar"), NULL, NULL},
                    {d_text_proc, 3, 5, 60, 10, 0, 255, 0, 0, 0, 0, TEXTO("EFECTO"), NULL, NULL},
                    {d_list_proc, 51, 3, 90, 12, 0, 255, 0, 0, 0, 0, LISTA(listbox_datos_efecto), NULL, NULL},
                    {d_text_proc, 171, 5, 100, 10, 0, 255, 0, 0, 0, 0, TEXTO("UMBRAL RX"), NULL, NULL},
                    {d_list_proc, 221, 3, 55, 12, 0, 255, 0, 0, 0, 0, LISTA(listbox_datos_porcentajes), NULL, NULL},
                    {d_text_proc, 3, 18, 100, 10, 0, 255, 0, 0, 0, 0, TEXTO("TX TOPE"), NULL, NULL},
                    {d_list_proc, 61, 16, 60, 12, 0, 255, 0, 0, 2, 0, LISTA(listbox_datos_tx), NULL, NULL},
                    {d_text_proc, 131, 18, 150, 10, 0, 255, 0, 0, 0, 0, TEXTO("SANCION TX"), NULL, NULL},
                    {d_list_proc, 216, 16, 60, 12, 0, 255, 0, 0, 6, 0, LISTA(listbox_datos_segundos), NULL, NULL},
                    {d_text_proc, 3, 31, 150, 10, 0, 255, 0, 0, 0, 0, TEXTO("UMBRAL TX OFF"), NULL, NULL},
                    {d_list_proc, 111, 29, 50, 12, 0, 255, 0, 0, 2, 0, LISTA(listbox_datos_minisegundos), NULL, NULL},
                    {d_text_proc, 176, 31, 100, 10, 0, 255, 0, 0, 0, 0, TEXTO("TX-RX"), NULL, NULL},
                    {d_list_proc, 221, 29, 55, 12, 0, 255, 0, 0, 1, 0, LISTA(listbox_datos_minisegundos), NULL, NULL},
                    {d_check_proc, 3, 42, 75, 10, 0, 255, 0, 0, 0, 0, TEXTO("LOG TXT"), NULL, NULL},
                    {d_check_proc, 91, 42, 75, 10, 0, 255, 0, 0, 0, 0, TEXTO("LOG RAW"), NULL, NULL},
                    {d_check_proc, 190, 42, 140, 10, 0, 255, 0, D_SELECTED, 0, 0, TEXTO("REPETIDOR"), NULL, NULL},
                    {d_text_proc, 3, 55, 100, 10, 0, 255, 0, 0, 0, 0, TEXTO("ESPERA PTT"), NULL, NULL},
                    {d_list_proc, 91, 53, 65, 12, 0, 255, 0, 0, 5, 0, LISTA(listbox_datos_milisegundos), NULL, NULL},
                    {d_text_proc, 161, 55, 70, 10, 0, 255, 0, 0, 0, 0, TEXTO("BALIZA"), NULL, NULL},
                    {d_list_proc, 211, 53, 65, 12, 0, 255, 0, 0, 0, 0, LISTA(listbox_datos_baliza), NULL, NULL},
                    {d_text_proc, 3, 68, 70, 10, 0, 255, 0, 0, 0, 0, TEXTO("TIEMPO BALIZA"), NULL, NULL},
                    {d_list_proc, 111, 66, 65, 12, 0, 255, 0, 0, 2, 0, LISTA(listbox_datos_tiempo_baliza), NULL, NULL},
                    {ProcFinPedido, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL},
                    {NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL}};

// ---------------------------------------------------------------------------
// Selection to value

constexpr int valoresVideo[] = {
   GFX_AUTODETECT_FULLSCREEN, GFX_XWINDOWS, GFX_XDGA, GFX_XDGA2, GFX_FBCON, GFX_VBEAF, GFX_SVGALIB, GFX_VGA, GFX_MODEX};
// Width and height sit in two tables read with one index, so they must stay the same length and in
// step: index 2 is 320 by 240.
constexpr int anchos[] = {640, 640, 320, 320};
constexpr int altos[] = {480, 400, 240, 200};
// The first entry is also what a stray index gives, here automatic detection.
constexpr int valoresSonido[] = {DIGI_AUTODETECT, DIGI_OSS, DIGI_ESD, DIGI_ARTS, DIGI_ALSA};
constexpr int valoresGrabar[] = {SOUND_INPUT_LINE, SOUND_INPUT_MIC, SOUND_INPUT_CD};
constexpr int valoresKhz[] = {4000, 5000, 6000, 7000, 8000, 11025, 16000, 22050, 32000, 44100};
// Apart from VOX, the value is the COM number counted from 1; the device of COM1 is therefore
// entry 0 of dispositivoCom.
constexpr int valoresPuerto[] = {PUERTO_VOX, 1, 2, 3, 4};
constexpr int valoresBits[] = {8, 16};
// 0 means that no rate is requested, see LeerVideoSegundaParte.
constexpr int valoresRefresco[] = {0, 60, 70, 72, 75};
// The steps are uneven, so the volume cannot be computed from the text: "7", index 3, gives 205
// and "6" gives 155.
constexpr int valoresVolumen[] = {255, 245, 225, 205, 155, 85, 55, 30, 20, 10};
// In seconds, for texts in minutes: "5 '", index 2, is 300.
constexpr int valoresTiempoBaliza[] = {60, 120, 300, 600, 1200, 1800, 3000, 3600};

// The list box keeps its index within the list; a stray index takes the
// list's first value rather than reading outside the table.
static int ValorDeTabla(const int *valores, int total, int indice)
{
   // The table must have at least one entry for this to hold. With valoresBits, index 1 gives 16
   // and index 2 falls back to 8.
   if (indice < 0 || indice >= total)
      return valores[0];
   return valores[indice];
}

int CasillaMarcada(const DIALOG *casilla)
{
   // D_SELECTED is one bit among the flags, so the test is turned into a plain TRUE or FALSE that
   // can be stored and compared.
   return (casilla->flags & D_SELECTED) ? TRUE : FALSE;
}

int TipoPantallaElegida(int ventanaMarcada, int indiceVideo)
{
   // A marked VENTANA overrides the driver list, whose index is then ignored.
   if (ventanaMarcada)
      return GFX_AUTODETECT_WINDOWED;
   return ValorDeTabla(valoresVideo, NUM_ENTRADAS(valoresVideo), indiceVideo);
}

// A stray index falls back in both tables alike, so the result is still a matching pair, 640 by
// 480.
void ResolucionElegida(int indice, int *ancho, int *alto)
{
   *ancho = ValorDeTabla(anchos, NUM_ENTRADAS(anchos), indice);
   *alto = ValorDeTabla(altos, NUM_ENTRADAS(altos), indice);
}

int DriverSonidoElegido(int indice)
{
   return ValorDeTabla(valoresSonido, NUM_ENTRADAS(valoresSonido), indice);
}

int EntradaGrabacionElegida(int indice)
{
   return ValorDeTabla(valoresGrabar, NUM_ENTRADAS(valoresGrabar), indice);
}

int FrecuenciaElegida(int indice)
{
   return ValorDeTabla(valoresKhz, NUM_ENTRADAS(valoresKhz), indice);
}

int PuertoElegido(int indice)
{
   return ValorDeTabla(valoresPuerto, NUM_ENTRADAS(valoresPuerto), indice);
}

int BitsElegidos(int indice)
{
   return ValorDeTabla(valoresBits, NUM_ENTRADAS(valoresBits), indice);
}

int RefrescoElegido(int indice)
{
   return ValorDeTabla(valoresRefresco, NUM_ENTRADAS(valoresRefresco), indice);
}

int VolumenElegido(int indice)
{
   return ValorDeTabla(valoresVolumen, NUM_ENTRADAS(valoresVolumen), indice);
}

int UmbralRxElegido(int indice)
{
   // The index is not checked here, unlike in the table lookups; the nine entries of the list give
   // 10 to 90.
   return 10 * (indice + 1);
}

int TxTopeElegido(int indice)
{
   // Seconds: index 0 gives 10 and index 8 gives 90.
   return 10 * (indice + 1);
}

int SancionElegida(int indice)
{
   return indice;
}

int TxOffElegido(int indice)
{
   // One more than the index, so the result is 1 to 5 and not 0 for an index within the list.
   return indice + 1;
}

int TxRxElegido(int indice)
{
   // The same list of texts as TxOffElegido, but the index is taken as it is, 0 to 4.
   return indice;
}

int EsperaPttElegida(int indice)
{
   // From tenths of a second to milliseconds: the 21 entries give 0 to 2000.
   return 100 * indice;
}

int BalizaElegida(int indice)
{
   // Entry 1 is "VOZ"; "NULA" and any other index leave the beacon off.
   return (indice == 1) ? TRUE : FALSE;
}

int TiempoBalizaElegido(int indice)
{
   return ValorDeTabla(valoresTiempoBaliza, NUM_ENTRADAS(valoresTiempoBaliza), indice);
}

// ---------------------------------------------------------------------------
// Reading the closed dialogs

void LeerVideoPrimeraParte(const DIALOG *d)
{
   // The check box and the list are read together because either can decide the screen driver.
   tipoPantalla = TipoPantallaElegida(CasillaMarcada(&d[VID_VENTANA]), d[VID_VIDEO].d1);
   parametroSetup = CasillaMarcada(&d[VID_SETUP]);
   // Sets both globals from one selection, so they cannot come from different entries.
   ResolucionElegida(d[VID_PIXELS].d1, &anchoX, &altoY);
   driverSonido = DriverSonidoElegido(d[VID_SONIDO].d1);
   parametroGrabar = EntradaGrabacionElegida(d[VID_LINEA].d1);
   parametroKhz = FrecuenciaElegida(d[VID_KHZ].d1);
   // Sets the port from the list alone; a port the list does not hold has to be written after this
   // call, as AplicarEstacion does.
   puerto_com = (signed char)PuertoElegido(d[VID_PUERTO].d1);
}

int TestPedido(const DIALOG *d)
{
   // Stores nothing, unlike the Leer functions, so it can be asked at any point once the dialog
   // has closed.
   return CasillaMarcada(&d[VID_TEST]);
}

void LeerVideoSegundaParte(const DIALOG *d)
{
   bitsSample = BitsElegidos(d[VID_BITS].d1);
   // Allegro uses the requested rate at the next set_gfx_mode, so this must run before the
   // graphics mode is set. With "0" nothing is requested and an earlier request stays as it was.
   if (RefrescoElegido(d[VID_HZ].d1) != 0)
      request_refresh_rate(RefrescoElegido(d[VID_HZ].d1));
   modoFullDuplex = CasillaMarcada(&d[VID_DUPLEX]);
   volumenMaestro = VolumenElegido(d[VID_VOL].d1);
   parametroPortada = CasillaMarcada(&d[VID_PORTADA]);
}

// Takes the second dialog's array, as do LeerRepetidor and LeerTiempoBaliza. The REP_ positions
// mean nothing in dialogoOpcionesVideo, and the compiler cannot tell the two arrays apart.
void LeerEfecto(const DIALOG *d)
{
   parametroEfecto = d[REP_EFECTO].d1;
}

void LeerRepetidor(const DIALOG *d)
{
   // Each value goes through its own function because equal indices mean different things: index 2
   // is 30 for UMBRAL RX, 3 for UMBRAL TX OFF and 2 for TX-RX.
   parametroUmbralRX = UmbralRxElegido(d[REP_UMBRAL_RX].d1);
   parametroTxTope = TxTopeElegido(d[REP_TX_TOPE].d1);
   parametroTxOff = TxOffElegido(d[REP_TX_OFF].d1);
   parametroLogTX = CasillaMarcada(&d[REP_LOG_TXT]);
   parametroLogRAW = CasillaMarcada(&d[REP_LOG_RAW]);
   parametroSancionTxTope = SancionElegida(d[REP_SANCION].d1);
   parametroRepe = CasillaMarcada(&d[REP_REPETIDOR]);
   parametroEsperaPTT = EsperaPttElegida(d[REP_ESPERA_PTT].d1);
   parametroTXRX = TxRxElegido(d[REP_TXRX].d1);
   balizaActiva = BalizaElegida(d[REP_BALIZA].d1);
}

void LeerTiempoBaliza(const DIALOG *d)
{
   // Stored whether or not the beacon is on; balizaActiva, set by LeerRepetidor, holds that
   // choice.
   segundosBaliza = TiempoBalizaElegido(d[REP_TIEMPO_BALIZA].d1);
}

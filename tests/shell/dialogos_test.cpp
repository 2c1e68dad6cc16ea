// The option dialogs: list contents, the dialog arrays, and how a closed
// dialog turns into runtime parameters. No display is needed: the dialogs
// are read as data.
#include <gtest/gtest.h>

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <string>
#include <vector>

#include "comun/senales.h"
#include "shell/dialogos.h"
#include "comun/parametros.h"

namespace {

// Shape of an Allegro list getter. A negative index asks for the number of entries, stored through
// the int pointer, and returns null; an index from 0 up returns the text of that entry.
typedef const char *(*Getter)(int, int *);

// One list box as the operator should see it: the getter under test and the texts it must give, in
// order. The order matters because a dialog keeps only the index of the chosen entry, and the
// mapping functions turn that index into a value.
struct ListaEsperada {
   const char *nombre;
   Getter getter;
   // Position is the index passed to the getter, and the size is the count the getter must report.
   std::vector<std::string> entradas;
};

// The table is a function-local static, so it is built on the first call, and the returned
// reference stays valid for the rest of the run.
const std::vector<ListaEsperada> &Listas()
{
   static const std::vector<ListaEsperada> listas = {
      {"driver",
       listbox_datos_driver,
       {"AUTO", "XWINDOWS", "XDGA", "XDGA2", "FBCON", "VBEAF", "SVGALIB", "VGA", "MODX"}},
      {"resolucion", listbox_datos_resolucion, {"640x480", "640x400", "320x240", "320x200"}},
      {"sonido", listbox_datos_sonido, {"AUTO", "OSS", "ESD", "ARTS", "ALSA"}},
      {"grabar", listbox_datos_grabar, {"LINE", "MIC", "CD"}},
      {"khz", listbox_datos_khz, {"4000", "5000", "6000", "7000", "8000", "11025", "16000", "22050", "32000", "44100"}},
      {"puerto", listbox_datos_puerto, {"VOX", "COM1", "COM2", "COM3", "COM4"}},
      {"bits", listbox_datos_bits, {"8", "16"}},
      {"refresco", listbox_datos_refresco, {"0", "60", "70", "72", "75"}},
      {"volumen", listbox_datos_volumen, {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}},
      {"efecto",
       listbox_datos_efecto,
       {"NULO", "V-METER", "V-METER2", "V-METER3", "V-METER4", "TRANSPA1", "TRANSPA2", "DEGRADA1", "DEGRADA2"}},
      {"porcentajes", listbox_datos_porcentajes, {"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%"}},
      {"tx", listbox_datos_tx, {"10''", "20''", "30''", "40''", "50''", "60''", "70''", "80''", "90''"}},
      {"segundos", listbox_datos_segundos, {"0''", "1''", "2''", "3''", "4''", "5''", "6''", "7''", "8''", "9''"}},
      {"minisegundos", listbox_datos_minisegundos, {"0''", "1''", "2''", "3''", "4''"}},
      {"milisegundos", listbox_datos_milisegundos, {"0''",   "0.1''", "0.2''", "0.3''", "0.4''", "0.5''", "0.6''",
                                                    "0.7''", "0.8''", "0.9''", "1''",   "1.1''", "1.2''", "1.3''",
                                                    "1.4''", "1.5''", "1.6''", "1.7''", "1.8''", "1.9''", "2''"}},
      {"baliza", listbox_datos_baliza, {"NULA", "VOZ"}},
      {"tiempo_baliza", listbox_datos_tiempo_baliza, {"1 '", "2 '", "5 '", "10 '", "20 '", "30 '", "50 '", "60 '"}},
   };
   return listas;
}

// Asks each getter for its count first, then for the entries below that count, then for the one
// just past the end.
TEST(Listas, CadaGetterDaSuCuentaYSusEntradasEnOrden)
{
   for (const ListaEsperada &lista : Listas()) {
      SCOPED_TRACE(lista.nombre);
      // Starts at -1, which matches no list size, so a getter that leaves the count unwritten
      // fails the comparison below instead of passing by chance.
      int cuantos = -1;
      EXPECT_EQ(lista.getter(-1, &cuantos), nullptr);
      // This has to be an ASSERT: the loop below uses the count to index the expected texts, and a
      // larger count would read past the vector. A failure ends the whole test, so the lists after
      // this one are not tried.
      ASSERT_EQ(cuantos, (int)lista.entradas.size());
      for (int i = 0; i < cuantos; i++) {
         // The count pointer is null here, so a getter may write through it only when the index is
         // negative.
         const char *texto = lista.getter(i, nullptr);
         ASSERT_NE(texto, nullptr) << i;
         EXPECT_EQ(std::string(texto), lista.entradas[i]) << i;
      }
      // One past the end must give null. For "bits", with entries 0 and 1, this asks for index 2.
      EXPECT_EQ(lista.getter(cuantos, nullptr), nullptr);
   }
}

// --- the dialog arrays -----------------------------------------------------

struct Objeto {
   // Position in the DIALOG array, which is what gets looked up; the order of the rows in the
   // expected table plays no part.
   int indice;
   DIALOG_PROC proc;
   int x, y, w, h;
   // When this is null the label is not compared, which is how list and frame rows leave it out.
   const char *texto;  // label, or NULL
   Getter getter;      // list getter, or NULL
   // Compared only when the row has a getter, so the 0 in the other rows is filler.
   int d1;             // initial selection of a list
   // Compared whole, not bit by bit: an extra flag on the object fails as much as a missing one.
   int flags;
};

// Compares a dialog array with its expected rows. The total does not count the closing entry, so
// the array must hold total + 1 objects. The ASSERTs return from this helper only; the calling
// test goes on with its own checks afterwards.
void ComprobarDialogo(const DIALOG *d, int total, const std::vector<Objeto> &objetos)
{
   // Allegro takes a null proc as the end of a dialog, so a null before the total would silently
   // cut off the objects after it, and a missing one at the total would let the engine run past
   // the array.
   for (int i = 0; i < total; i++)
      ASSERT_NE(d[i].proc, nullptr) << i;
   EXPECT_EQ(d[total].proc, nullptr);
   for (const Objeto &o : objetos) {
      SCOPED_TRACE(o.indice);
      const DIALOG &obj = d[o.indice];
      EXPECT_EQ(obj.proc, o.proc);
      EXPECT_EQ(obj.x, o.x);
      EXPECT_EQ(obj.y, o.y);
      EXPECT_EQ(obj.w, o.w);
      EXPECT_EQ(obj.h, o.h);
      EXPECT_EQ(obj.flags, o.flags);
      // For a list, d2 is the first visible entry, so lists must start unscrolled. The other
      // objects must leave it at 0 too.
      EXPECT_EQ(obj.d2, 0);
      if (o.texto != nullptr) {
         ASSERT_NE(obj.dp, nullptr);
         EXPECT_STREQ((const char *)obj.dp, o.texto);
      }
      if (o.getter != nullptr) {
         // A list object carries its getter in dp as a plain pointer, so comparing addresses
         // proves that the box is wired to the right list, even where two lists have similar
         // entries.
         EXPECT_EQ(obj.dp, (void *)o.getter);
         EXPECT_EQ(obj.d1, o.d1);
      }
      // The shortcut key is expected on the push button alone; a non-zero key on another object
      // fails here.
      EXPECT_EQ(obj.key, o.proc == d_button_proc ? 1 : 0);
   }
}

// The rows give positions as plain numbers, while the colour checks and the reading tests use the
// VID_ names. Inserting or moving an object therefore means updating both. The only list that does
// not start at entry 0 is FREC Hz, where index 5 is 11025.
TEST(Dialogos, DialogoDeVideo)
{
   ComprobarDialogo(dialogoOpcionesVideo, VID_OBJETOS,
                    {
                       {0, d_shadow_box_proc, 0, 0, 141, 138, nullptr, nullptr, 0, 0},
                       {1, d_button_proc, 40, 130, 90, 15, "&Aceptar", nullptr, 0, D_EXIT},
                       {2, d_check_proc, 2, 2, 75, 10, "VENTANA", nullptr, 0, D_SELECTED},
                       {3, d_check_proc, 84, 2, 75, 10, "SETUP", nullptr, 0, 0},
                       {4, d_text_proc, 2, 15, 60, 10, "VIDEO", nullptr, 0, 0},
                       {5, d_list_proc, 48, 13, 90, 12, nullptr, listbox_datos_driver, 0, 0},
                       {6, d_text_proc, 2, 28, 70, 10, "PIXELS", nullptr, 0, 0},
                       {7, d_list_proc, 53, 26, 85, 12, nullptr, listbox_datos_resolucion, 0, 0},
                       {8, d_text_proc, 2, 41, 90, 10, "SONIDO", nullptr, 0, 0},
                       {9, d_list_proc, 53, 39, 85, 12, nullptr, listbox_datos_sonido, 0, 0},
                       {10, d_text_proc, 2, 54, 75, 10, "LINEA", nullptr, 0, 0},
                       {11, d_list_proc, 50, 52, 88, 12, nullptr, listbox_datos_grabar, 0, 0},
                       {12, d_text_proc, 2, 67, 75, 10, "FREC Hz", nullptr, 0, 0},
                       {13, d_list_proc, 65, 65, 73, 12, nullptr, listbox_datos_khz, 5, 0},
                       {14, d_text_proc, 2, 80, 90, 10, "PUERTO TX", nullptr, 0, 0},
                       {15, d_list_proc, 79, 78, 59, 12, nullptr, listbox_datos_puerto, 0, 0},
                       {16, d_text_proc, 2, 93, 90, 10, "BIT", nullptr, 0, 0},
                       {17, d_list_proc, 27, 91, 44, 12, nullptr, listbox_datos_bits, 0, 0},
                       {18, d_text_proc, 77, 93, 90, 10, "HZ", nullptr, 0, 0},
                       {19, d_list_proc, 94, 91, 44, 12, nullptr, listbox_datos_refresco, 0, 0},
                       {20, d_check_proc, 2, 106, 75, 10, "DUPLEX", nullptr, 0, 0},
                       {21, d_text_proc, 67, 107, 90, 10, "VOL", nullptr, 0, 0},
                       {22, d_list_proc, 93, 104, 45, 12, nullptr, listbox_datos_volumen, 0, 0},
                       {23, d_check_proc, 2, 117, 52, 10, "TEST", nullptr, 0, 0},
                       {24, d_check_proc, 68, 117, 75, 10, "PORTADA", nullptr, 0, D_SELECTED},
                       {25, ProcFinPedido, 0, 0, 0, 0, nullptr, nullptr, 0, 0},
                    });
   // Colours: the frame and labels in 0 on 223, lists in 128, VENTANA and
   // the button in 12.
   EXPECT_EQ(dialogoOpcionesVideo[VID_ACEPTAR].fg, 12);
   EXPECT_EQ(dialogoOpcionesVideo[VID_ACEPTAR].bg, 222);
   EXPECT_EQ(dialogoOpcionesVideo[VID_VENTANA].fg, 12);
   for (int i = 0; i < VID_OBJETOS; i++) {
      // The button has its own background, checked above, and the end-request object measures 0 by
      // 0, so its colours are left out.
      if (i == VID_ACEPTAR || i == VID_FIN_PEDIDO)
         continue;
      EXPECT_EQ(dialogoOpcionesVideo[i].bg, 223) << i;
      int fg = 0;
      if (dialogoOpcionesVideo[i].proc == d_list_proc)
         fg = 128;
      else if (i == VID_VENTANA)
         fg = 12;
      EXPECT_EQ(dialogoOpcionesVideo[i].fg, fg) << i;
   }
}

// Initial selections are indices, not values: TX TOPE at 2 is 30'', SANCION TX at 6 is 6'', ESPERA
// PTT at 5 is 0.5'' and TIEMPO BALIZA at 2 is 5 minutes. Two lists share one getter, with
// different starting entries.
TEST(Dialogos, DialogoDelRepetidor)
{
   ComprobarDialogo(dialogo, REP_OBJETOS,
                    {
                       {0, d_shadow_box_proc, 1, 1, 280, 80, nullptr, nullptr, 0, 0},
                       {1, d_button_proc, 195, 67, 90, 20, "&Aceptar", nullptr, 0, D_EXIT},
                       {2, d_text_proc, 3, 5, 60, 10, "EFECTO", nullptr, 0, 0},
                       {3, d_list_proc, 51, 3, 90, 12, nullptr, listbox_datos_efecto, 0, 0},
                       {4, d_text_proc, 171, 5, 100, 10, "UMBRAL RX", nullptr, 0, 0},
                       {5, d_list_proc, 221, 3, 55, 12, nullptr, listbox_datos_porcentajes, 0, 0},
                       {6, d_text_proc, 3, 18, 100, 10, "TX TOPE", nullptr, 0, 0},
                       {7, d_list_proc, 61, 16, 60, 12, nullptr, listbox_datos_tx, 2, 0},
                       {8, d_text_proc, 131, 18, 150, 10, "SANCION TX", nullptr, 0, 0},
                       {9, d_list_proc, 216, 16, 60, 12, nullptr, listbox_datos_segundos, 6, 0},
                       {10, d_text_proc, 3, 31, 150, 10, "UMBRAL TX OFF", nullptr, 0, 0},
                       {11, d_list_proc, 111, 29, 50, 12, nullptr, listbox_datos_minisegundos, 2, 0},
                       {12, d_text_proc, 176, 31, 100, 10, "TX-RX", nullptr, 0, 0},
                       {13, d_list_proc, 221, 29, 55, 12, nullptr, listbox_datos_minisegundos, 1, 0},
                       {14, d_check_proc, 3, 42, 75, 10, "LOG TXT", nullptr, 0, 0},
                       {15, d_check_proc, 91, 42, 75, 10, "LOG RAW", nullptr, 0, 0},
                       {16, d_check_proc, 190, 42, 140, 10, "REPETIDOR", nullptr, 0, D_SELECTED},
                       {17, d_text_proc, 3, 55, 100, 10, "ESPERA PTT", nullptr, 0, 0},
                       {18, d_list_proc, 91, 53, 65, 12, nullptr, listbox_datos_milisegundos, 5, 0},
                       {19, d_text_proc, 161, 55, 70, 10, "BALIZA", nullptr, 0, 0},
                       {20, d_list_proc, 211, 53, 65, 12, nullptr, listbox_datos_baliza, 0, 0},
                       {21, d_text_proc, 3, 68, 70, 10, "TIEMPO BALIZA", nullptr, 0, 0},
                       {22, d_list_proc, 111, 66, 65, 12, nullptr, listbox_datos_tiempo_baliza, 2, 0},
                       {23, ProcFinPedido, 0, 0, 0, 0, nullptr, nullptr, 0, 0},
                    });
   // Stops before the end-request object, which is expected at the last position and has nothing
   // to colour.
   for (int i = 0; i < REP_FIN_PEDIDO; i++) {
      EXPECT_EQ(dialogo[i].fg, 0) << i;
      EXPECT_EQ(dialogo[i].bg, 255) << i;
   }
}

// An end request (a signal) closes either dialog at its next idle moment;
// nothing else does.
TEST(Dialogos, UnaPeticionDeFinCierraElDialogo)
{
   // Calls the procedure through the object itself, as the dialog engine does, so the check also
   // covers what is installed in each array.
   for (DIALOG *d : {&dialogoOpcionesVideo[VID_FIN_PEDIDO], &dialogo[REP_FIN_PEDIDO]}) {
      finPedido = 0;
      EXPECT_EQ(d->proc(MSG_IDLE, d, 0), D_O_K);
      finPedido = 1;
      EXPECT_EQ(d->proc(MSG_IDLE, d, 0), D_CLOSE);
      // The request is still pending during these messages, so they show that it is the idle
      // message that closes the dialog, not just any message that arrives after a request.
      for (int mensaje : {MSG_START, MSG_DRAW, MSG_CHAR, MSG_CLICK, MSG_END})
         EXPECT_EQ(d->proc(mensaje, d, 0), D_O_K) << mensaje;
   }
   // The flag is a global, so it is cleared here to keep later tests in the same process from
   // starting with a pending request.
   finPedido = 0;
}

// --- selection to value ----------------------------------------------------

struct Mapeo {
   // Label of the control, used only to say which row failed.
   const char *control;
   int (*funcion)(int);
   // The length decides how many indices are tried, so an entry added to a list needs its value
   // added here as well.
   std::vector<int> valores;  // value for index 0, 1, ...
};

// The value is often not the number on screen. UMBRAL TX OFF gives one more than its text, so
// index 0, shown as 0'', yields 1. ESPERA PTT turns seconds into milliseconds, so index 5, shown
// as 0.5'', yields 500. TIEMPO BALIZA turns minutes into seconds, so index 2 yields 300. VOL falls
// in uneven steps and has to be looked up.
TEST(Mapeo, CadaIndiceDaElValorDeSuEntrada)
{
   const std::vector<Mapeo> mapeos = {
      {"SONIDO",
       DriverSonidoElegido,
       {DIGI_AUTODETECT, AL_ID('O', 'S', 'S', 'D'), AL_ID('E', 'S', 'D', 'D'), AL_ID('A', 'R', 'T', 'S'),
        AL_ID('A', 'L', 'S', 'A')}},
      {"LINEA", EntradaGrabacionElegida, {2, 1, 3}},
      {"FREC Hz", FrecuenciaElegida, {4000, 5000, 6000, 7000, 8000, 11025, 16000, 22050, 32000, 44100}},
      {"PUERTO TX", PuertoElegido, {5, 1, 2, 3, 4}},
      {"BIT", BitsElegidos, {8, 16}},
      {"HZ", RefrescoElegido, {0, 60, 70, 72, 75}},
      {"VOL", VolumenElegido, {255, 245, 225, 205, 155, 85, 55, 30, 20, 10}},
      {"UMBRAL RX", UmbralRxElegido, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
      {"TX TOPE", TxTopeElegido, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
      {"SANCION TX", SancionElegida, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"UMBRAL TX OFF", TxOffElegido, {1, 2, 3, 4, 5}},
      {"TX-RX", TxRxElegido, {0, 1, 2, 3, 4}},
      {"ESPERA PTT", EsperaPttElegida, {0,    100,  200,  300,  400,  500,  600,  700,  800,  900, 1000,
                                        1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000}},
      {"BALIZA", BalizaElegida, {FALSE, TRUE}},
      {"TIEMPO BALIZA", TiempoBalizaElegido, {60, 120, 300, 600, 1200, 1800, 3000, 3600}},
   };
   for (const Mapeo &m : mapeos) {
      SCOPED_TRACE(m.control);
      for (int i = 0; i < (int)m.valores.size(); i++)
         EXPECT_EQ(m.funcion(i), m.valores[i]) << "indice " << i;
   }
}

TEST(Mapeo, VideoSinVentanaDaElDriverElegido)
{
   // Same order as the driver list. AL_ID packs exactly four characters, so shorter names are
   // padded with blanks and some ids differ from the text shown: XWINDOWS becomes XWIN and XDGA2
   // becomes DGA2.
   const int esperados[] = {GFX_AUTODETECT_FULLSCREEN, AL_ID('X', 'W', 'I', 'N'), AL_ID('X', 'D', 'G', 'A'),
                            AL_ID('D', 'G', 'A', '2'), AL_ID('F', 'B', ' ', ' '), AL_ID('V', 'B', 'A', 'F'),
                            AL_ID('S', 'V', 'G', 'A'), AL_ID('V', 'G', 'A', ' '), AL_ID('M', 'O', 'D', 'X')};
   for (int i = 0; i < 9; i++) {
      EXPECT_EQ(TipoPantallaElegida(FALSE, i), esperados[i]) << i;
      // With the window box ticked the index must make no difference, so the windowed mode is
      // expected for all nine drivers.
      EXPECT_EQ(TipoPantallaElegida(TRUE, i), GFX_AUTODETECT_WINDOWED) << i;
   }
}

TEST(Mapeo, Resoluciones)
{
   const int esperados[4][2] = {{640, 480}, {640, 400}, {320, 240}, {320, 200}};
   for (int i = 0; i < 4; i++) {
      // Zeroed on each pass, so a call that leaves an output unwritten cannot pass on the size
      // from the pass before.
      int ancho = 0, alto = 0;
      ResolucionElegida(i, &ancho, &alto);
      EXPECT_EQ(ancho, esperados[i][0]) << i;
      EXPECT_EQ(alto, esperados[i][1]) << i;
   }
}

// The flags are a bit mask, and Allegro adds the focus and mouse bits while a dialog runs.
// Comparing the whole field with D_SELECTED would read a ticked box under the mouse as unticked,
// so the cases combine the three bits.
TEST(Mapeo, CasillaMarcadaConDSelectedSeaCualSeaElFocoOElRaton)
{
   struct Caso {
      int flags;
      // Compared for equality with TRUE or FALSE, so returning the masked bit itself would not do.
      int marcada;
   };
   const Caso casos[] = {
      {0, FALSE},
      {D_SELECTED, TRUE},
      {D_SELECTED | D_GOTFOCUS, TRUE},
      {D_SELECTED | D_GOTMOUSE, TRUE},
      {D_SELECTED | D_GOTFOCUS | D_GOTMOUSE, TRUE},
      {D_GOTFOCUS, FALSE},
      {D_GOTMOUSE, FALSE},
      {D_GOTFOCUS | D_GOTMOUSE, FALSE},
   };
   for (const Caso &c : casos) {
      DIALOG casilla = {};
      casilla.proc = d_check_proc;
      casilla.flags = c.flags;
      EXPECT_EQ(CasillaMarcada(&casilla), c.marcada) << "flags " << c.flags;
   }
}

// --- reading a closed dialog -----------------------------------------------

class Lectura : public ::testing::Test {
protected:
   // The parameters are globals that outlive a test, so each test starts by restoring them;
   // otherwise a value left by one test could satisfy the next.
   void SetUp() override
   {
      RestablecerParametros();
      // Works on copies, so that tests can change selections without touching the global arrays
      // that other tests read as initial state. The + 1 takes the closing null entry along.
      video.assign(dialogoOpcionesVideo, dialogoOpcionesVideo + VID_OBJETOS + 1);
      repe.assign(dialogo, dialogo + REP_OBJETOS + 1);
      _refresh_rate_request = 99;  // marks "no request made"
   }
   // Runs all the readers, each on the copy of its own dialog. TestPedido is not among them
   // because it returns its answer instead of storing a parameter, so the tests ask it separately.
   void LeerTodo()
   {
      LeerVideoPrimeraParte(video.data());
      LeerVideoSegundaParte(video.data());
      LeerEfecto(repe.data());
      LeerRepetidor(repe.data());
      LeerTiempoBaliza(repe.data());
   }
   std::vector<DIALOG> video;
   std::vector<DIALOG> repe;
};

// Joins the two halves checked earlier: the starting index in the array and the value for that
// index. For example, UMBRAL TX OFF starts at index 2, shown as 2'', and must arrive as 3.
TEST_F(Lectura, LasSeleccionesInicialesDanLosValoresIniciales)
{
   LeerTodo();
   // VENTANA starts ticked, so the windowed mode wins over the AUTO entry of the driver list.
   EXPECT_EQ(tipoPantalla, GFX_AUTODETECT_WINDOWED);
   EXPECT_EQ(parametroSetup, FALSE);
   EXPECT_EQ(anchoX, 640);
   EXPECT_EQ(altoY, 480);
   EXPECT_EQ(driverSonido, DIGI_AUTODETECT);
   EXPECT_EQ(parametroGrabar, SOUND_INPUT_LINE);
   EXPECT_EQ(parametroKhz, 11025);
   EXPECT_EQ(puerto_com, 5);
   EXPECT_FALSE(TestPedido(video.data()));
   EXPECT_EQ(bitsSample, 8);
   // HZ starts at index 0, which makes no request, so the marker from SetUp must survive.
   EXPECT_EQ(_refresh_rate_request, 99);
   EXPECT_EQ(modoFullDuplex, FALSE);
   EXPECT_EQ(volumenMaestro, 255);
   EXPECT_EQ(parametroPortada, TRUE);
   EXPECT_EQ(parametroEfecto, 0);
   EXPECT_EQ(parametroUmbralRX, 10);
   EXPECT_EQ(parametroTxTope, 30);
   EXPECT_EQ(parametroSancionTxTope, 6);
   EXPECT_EQ(parametroTxOff, 3);
   EXPECT_EQ(parametroTXRX, 1);
   EXPECT_EQ(parametroLogTX, FALSE);
   EXPECT_EQ(parametroLogRAW, FALSE);
   EXPECT_EQ(parametroRepe, TRUE);
   EXPECT_EQ(parametroEsperaPTT, 500);
   EXPECT_EQ(balizaActiva, FALSE);
   EXPECT_EQ(segundosBaliza, 300);
}

// What an operator who changed every control gets, read from the objects the
// dialog engine leaves behind (ticked boxes still holding focus or mouse).
TEST_F(Lectura, CadaControlLlegaASuParametro)
{
   // The box has to be unticked for the driver chosen below to reach tipoPantalla at all. The
   // leftover focus bit must not count as a tick.
   video[VID_VENTANA].flags = D_GOTFOCUS;  // unticked
   video[VID_SETUP].flags = D_SELECTED | D_GOTFOCUS | D_GOTMOUSE;
   video[VID_VIDEO].d1 = 1;   // XWINDOWS
   video[VID_PIXELS].d1 = 3;  // 320x200
   video[VID_SONIDO].d1 = 4;  // ALSA
   video[VID_LINEA].d1 = 1;   // MIC
   video[VID_KHZ].d1 = 9;     // 44100
   video[VID_PUERTO].d1 = 2;  // COM2
   video[VID_TEST].flags = D_SELECTED | D_GOTMOUSE;
   video[VID_BITS].d1 = 1;  // 16
   video[VID_HZ].d1 = 3;    // 72
   video[VID_DUPLEX].flags = D_SELECTED | D_GOTFOCUS;
   video[VID_VOL].d1 = 9;  // "1"
   video[VID_PORTADA].flags = 0;
   repe[REP_EFECTO].d1 = 8;     // DEGRADA2
   repe[REP_UMBRAL_RX].d1 = 4;  // 50%
   repe[REP_TX_TOPE].d1 = 8;    // 90''
   repe[REP_SANCION].d1 = 0;    // 0''
   repe[REP_TX_OFF].d1 = 0;     // 0'' -> 1 s
   repe[REP_TXRX].d1 = 0;       // 0'' -> no pause
   repe[REP_LOG_TXT].flags = D_SELECTED | D_GOTFOCUS | D_GOTMOUSE;
   repe[REP_LOG_RAW].flags = D_SELECTED;
   repe[REP_REPETIDOR].flags = D_GOTFOCUS;  // unticked
   repe[REP_ESPERA_PTT].d1 = 20;            // 2''
   repe[REP_BALIZA].d1 = 1;                 // VOZ
   repe[REP_TIEMPO_BALIZA].d1 = 6;          // 50 '
   // Nothing is read until here: the readers turn the edited objects into parameters in one go,
   // after all the changes.
   LeerTodo();
   EXPECT_EQ(tipoPantalla, AL_ID('X', 'W', 'I', 'N'));
   EXPECT_EQ(parametroSetup, TRUE);
   EXPECT_EQ(anchoX, 320);
   EXPECT_EQ(altoY, 200);
   EXPECT_EQ(driverSonido, AL_ID('A', 'L', 'S', 'A'));
   EXPECT_EQ(parametroGrabar, SOUND_INPUT_MIC);
   EXPECT_EQ(parametroKhz, 44100);
   EXPECT_EQ(puerto_com, 2);
   EXPECT_TRUE(TestPedido(video.data()));
   EXPECT_EQ(bitsSample, 16);
   EXPECT_EQ(_refresh_rate_request, 72);
   EXPECT_EQ(modoFullDuplex, TRUE);
   // VOL at index 9 is the lowest entry and gives 10, not 0.
   EXPECT_EQ(volumenMaestro, 10);
   EXPECT_EQ(parametroPortada, FALSE);
   EXPECT_EQ(parametroEfecto, 8);
   EXPECT_EQ(parametroUmbralRX, 50);
   EXPECT_EQ(parametroTxTope, 90);
   EXPECT_EQ(parametroSancionTxTope, 0);
   EXPECT_EQ(parametroTxOff, 1);
   EXPECT_EQ(parametroTXRX, 0);
   EXPECT_EQ(parametroLogTX, TRUE);
   EXPECT_EQ(parametroLogRAW, TRUE);
   EXPECT_EQ(parametroRepe, FALSE);
   EXPECT_EQ(parametroEsperaPTT, 2000);
   EXPECT_EQ(balizaActiva, TRUE);
   EXPECT_EQ(segundosBaliza, 3000);
}

// Changes the driver under a ticked box, then unticks it. Only the first video reader is run,
// since it is the one that sets tipoPantalla.
TEST_F(Lectura, VentanaMarcadaGanaACualquierVideo)
{
   for (int i = 0; i < 9; i++) {
      video[VID_VIDEO].d1 = i;
      video[VID_VENTANA].flags = D_SELECTED | D_GOTFOCUS | D_GOTMOUSE;
      LeerVideoPrimeraParte(video.data());
      EXPECT_EQ(tipoPantalla, GFX_AUTODETECT_WINDOWED) << i;
   }
   // Index 0 was also tried with the box ticked, so the different result here comes from the box
   // alone.
   video[VID_VIDEO].d1 = 0;
   video[VID_VENTANA].flags = 0;
   LeerVideoPrimeraParte(video.data());
   EXPECT_EQ(tipoPantalla, GFX_AUTODETECT_FULLSCREEN);
}

TEST_F(Lectura, HzCeroNoPideFrecuenciaYLasDemasPidenLaMostrada)
{
   // The first value is the marker and not 0: choosing "0" must leave the variable untouched, not
   // store a zero in it.
   const int pedidas[] = {99, 60, 70, 72, 75};
   for (int i = 0; i < 5; i++) {
      // Set again on each pass; otherwise the rate requested in the pass before could hide a
      // reader that stored nothing.
      _refresh_rate_request = 99;
      video[VID_HZ].d1 = i;
      LeerVideoSegundaParte(video.data());
      EXPECT_EQ(_refresh_rate_request, pedidas[i]) << i;
   }
}

}  // namespace

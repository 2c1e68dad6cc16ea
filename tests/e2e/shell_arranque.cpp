// Start-up and shutdown of the real program as an operator meets them: the
// two dialogs over their backdrops, left with Esc and Ctrl+A (Return does
// nothing while no object has the focus), the initial selections at work,
// a key that ends the run; and check boxes ticked with the mouse that still
// hold the focus and the mouse when the dialog is left with Esc.
#include "tests/e2e/shell_comun.h"
#include "tests/support/corrida.h"
#include "tests/support/datos.h"
#include "tests/support/dialogos.h"
#include "tests/support/senal.h"
#include "tests/support/vistas.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace e2e;

namespace {

// A label of a dialog: its text, where the library draws it, and its colour
// index in the dialog's palette.
struct Etiqueta {
   const char *texto;
   int x, y;
   int color;
};

// d_text_proc draws at (x, y); d_check_proc one pixel lower in its 10-pixel box.
constexpr Etiqueta kEtiquetasVideo[] = {
   {"VENTANA", 2, 3, 12}, {"SETUP", 84, 3, 0},   {"VIDEO", 2, 15, 0},     {"PIXELS", 2, 28, 0},    {"SONIDO", 2, 41, 0},
   {"LINEA", 2, 54, 0},   {"FREC Hz", 2, 67, 0}, {"PUERTO TX", 2, 80, 0}, {"BIT", 2, 93, 0},       {"HZ", 77, 93, 0},
   {"DUPLEX", 2, 107, 0}, {"VOL", 67, 107, 0},   {"TEST", 2, 118, 0},     {"PORTADA", 68, 118, 0},
};
// The UMBRAL RX list box (x 221) covers the end of its own label.
constexpr Etiqueta kEtiquetasRepetidor[] = {
   {"EFECTO", 3, 5, 0},         {"UMBRAL", 171, 5, 0},    {"TX TOPE", 3, 18, 0},  {"SANCION TX", 131, 18, 0},
   {"UMBRAL TX OFF", 3, 31, 0}, {"TX-RX", 176, 31, 0},    {"LOG TXT", 3, 43, 0},  {"LOG RAW", 91, 43, 0},
   {"REPETIDOR", 190, 43, 0},   {"ESPERA PTT", 3, 55, 0}, {"BALIZA", 161, 55, 0}, {"TIEMPO BALIZA", 3, 68, 0},
};

// The top-left ancho x alto pixels of a datafile picture as they show in a palette.
Imagen Recorte(const Mapa8 &mapa, const Paleta &paleta, int ancho, int alto)
{
   Imagen img;
   img.ancho = ancho;
   img.alto = alto;
   for (int y = 0; y < alto; y++)
      for (int x = 0; x < ancho; x++)
         img.px.push_back(paleta[mapa.px[static_cast<size_t>(y) * mapa.ancho + x]]);
   return img;
}

// --- leaving both dialogs without changing anything -----------------------

// On the air, relative to the first captured sample: one call 1.5 .. 3.5 s.
constexpr double kLlamada = 1.5;
constexpr double kDuracion = 2.0;
constexpr double kFin = 12.5;

struct Inicial {
   std::unique_ptr<Brisalto> brisalto;
   DatosGraficos datos;
   Vistas vistas;
   std::string error;
   bool video = false, repetidor = false;
   Imagen dialogoVideo, videoTrasReturn, dialogoRepetidor, repetidorTrasReturn;
   double inicio = -1;
   int estado = -2;
   bool ventanaAlFinal = true;
   double salidaT0 = 0, entradaT0 = 0;
   bool tiempos = false;
   Aire aire;
   std::vector<Observador::Cambio> cambios;
};
Inicial *ini = nullptr;

class SeleccionInicial : public ::testing::Test {
protected:
   static void SetUpTestSuite()
   {
      ini = new Inicial;
      ini->brisalto = std::make_unique<Brisalto>("shell_inicial");
      Brisalto &b = *ini->brisalto;
      std::string datosDat = Brisalto::DirEjecucion() + "/datos.dat";
      CargarDatos(datosDat, &ini->datos, &ini->error);
      ini->vistas.Cargar(datosDat, 640, 480, &ini->error);
      Entrada entrada;
      entrada.Silencio(kLlamada).Ruido(kDuracion, 40, 5).Silencio(kFin);
      b.PonerEntrada(entrada.wav);
      b.Copiar("datos.dat");
      b.Arrancar();

      ini->video = b.EsperarPantalla(320, 200, 60);
      if (ini->video) {
         ini->dialogoVideo = b.Captura("dialogo_video");
         b.Teclas("Return");
         Dormir(1.0);
         ini->videoTrasReturn = b.Captura("dialogo_video_tras_return");
         b.Teclas("Escape");
         ini->repetidor = b.EsperarPantalla(640, 480, 60, &ini->dialogoVideo);
      }
      Observador observador([](const Imagen &img) { return ini->vistas.Clasificar(img); });
      if (ini->repetidor) {
         ini->dialogoRepetidor = b.Captura("dialogo_repetidor");
         b.Teclas("Return");
         Dormir(1.0);
         ini->repetidorTrasReturn = b.Captura("dialogo_repetidor_tras_return");
         observador.Iniciar(b.Zona());
         b.Teclas("ctrl+a");
         ini->inicio = b.EsperarInicio(observador);
      }
      if (ini->inicio > 0) {
         Dormir(ini->inicio + kFin - Ahora());
         b.Teclas("space");
      }
      ini->estado = b.EsperarFin(ini->inicio > 0 ? 30 : 1);
      ini->ventanaAlFinal = HayVentana(640, 480);
      observador.Parar();
      ini->cambios = observador.Cambios();
      b.GuardarCambios(ini->cambios);
      ini->tiempos = b.Tiempos(&ini->salidaT0, &ini->entradaT0);
      Wav salida;
      std::string error;
      if (b.Salida(&salida, &error))
         ini->aire = Aire(salida, ini->salidaT0);
   }

   static void TearDownTestSuite()
   {
      delete ini;
      ini = nullptr;
   }

   void SetUp() override
   {
      ASSERT_TRUE(ini->error.empty()) << ini->error;
      ASSERT_TRUE(ini->video) << "no video dialog; see " << ini->brisalto->Artefactos() << "\n"
                              << ini->brisalto->Stderr();
      ASSERT_TRUE(ini->repetidor) << "no repeater dialog at 640x480 after Esc\n" << ini->brisalto->Stderr();
   }
};

TEST_F(SeleccionInicial, ElDialogoDeVideoSobreSuFondoConSusEtiquetas)
{
   const Imagen &img = ini->dialogoVideo;
   const Paleta &paleta = ini->datos.paletas[0];
   for (const Etiqueta &e : kEtiquetasVideo)
      EXPECT_GE(TextoEn(img, e.texto, e.x, e.y, paleta[e.color]), 0.95) << e.texto;
   // Outside the dialog's frame the backdrop, datos.dat object 0 in palette 9.
   Imagen fondo = Recorte(ini->datos.mapas[0], paleta, 320, 200);
   EXPECT_GE(Coincidencia(img, 0, 0, fondo, {Rect{0, 0, 150, 150}}), 0.97);
}

TEST_F(SeleccionInicial, ElDialogoDelRepetidorSobreSuFondoConSusEtiquetas)
{
   const Imagen &img = ini->dialogoRepetidor;
   const Paleta &paleta = ini->datos.paletas[1];
   for (const Etiqueta &e : kEtiquetasRepetidor)
      EXPECT_GE(TextoEn(img, e.texto, e.x, e.y, paleta[e.color]), 0.95) << e.texto;
   // Object 1 stretched over the whole 640 x 480 screen, in palette 10.
   Imagen fondo = Estirar(ini->datos.mapas[1], paleta, 640, 480);
   EXPECT_GE(Coincidencia(img, 0, 0, fondo, {Rect{0, 0, 300, 100}}), 0.97);
}

TEST_F(SeleccionInicial, ReturnNoHaceNadaSinObjetoConElFoco)
{
   EXPECT_TRUE(Diferencias(ini->videoTrasReturn, ini->dialogoVideo).ancho == 0);
   EXPECT_TRUE(Diferencias(ini->repetidorTrasReturn, ini->dialogoRepetidor).ancho == 0);
}

// PORTADA ticked: the title screen, then the dashboard with the standby picture.
TEST_F(SeleccionInicial, PortadaYTableroEnVentanaDe640x480)
{
   ASSERT_GT(ini->inicio, 0) << ini->brisalto->Stderr();
   double portada = -1, espera = -1;
   for (const Observador::Cambio &c : ini->cambios) {
      if (c.clase == "portada" && portada < 0)
         portada = c.t;
      if (c.clase == "estado1" && espera < 0)
         espera = c.t;
   }
   EXPECT_GT(portada, 0);
   EXPECT_GT(espera, portada);
}

// REPETIDOR ticked, UMBRAL TX OFF "2''" (3 s), ESPERA PTT "0.5''": the call is
// played back about 3.5 s after it ends, as long as it was.
TEST_F(SeleccionInicial, LaLlamadaSeRepiteTrasElSilencioYLaEsperaPtt)
{
   ASSERT_TRUE(ini->tiempos);
   double t0 = ini->entradaT0;
   double empieza = ini->aire.PrimerSonido(t0 + kLlamada + 1.0, t0 + kFin, 0.02);
   double acaba = ini->aire.UltimoSonido(t0 + kLlamada + 1.0, t0 + kFin, 0.02);
   ASSERT_GT(empieza, 0) << "nothing went on the air after the call";
   double fin = kLlamada + kDuracion;
   EXPECT_GE(empieza - t0, fin + 3.0 + 0.5 - 1.0);
   EXPECT_LE(empieza - t0, fin + 3.0 + 0.5 + 1.2);
   EXPECT_NEAR(acaba - empieza, kDuracion, 0.5);
}

// LOG TXT and LOG RAW unticked, PUERTO TX "VOX".
TEST_F(SeleccionInicial, SinLogsYSinPuertoSerie)
{
   EXPECT_EQ(ini->brisalto->Texto("log.txt"), "Inicio de grabacion\n");
   EXPECT_TRUE(ini->brisalto->Existe("grabar.raw"));
   EXPECT_TRUE(ini->brisalto->Bytes("grabar.raw").empty());
   for (const EventoSerie &e : ini->brisalto->Serie())
      EXPECT_NE(e.tipo, "open") << e.resto;
}

TEST_F(SeleccionInicial, UnaTeclaTerminaConEstadoCeroYSinVentana)
{
   EXPECT_EQ(ini->estado, 0) << ini->brisalto->Stderr();
   EXPECT_FALSE(ini->ventanaAlFinal);
}

// --- check boxes ticked with the mouse, dialogs left with Esc --------------

struct Raton {
   std::unique_ptr<Brisalto> brisalto;
   Vistas vistas;
   std::string error;
   bool dialogos = false;
   double inicio = -1;
   int estado = -2;
   std::vector<Observador::Cambio> cambios;
};
Raton *rat = nullptr;

class CasillasConElRaton : public ::testing::Test {
protected:
   static void SetUpTestSuite()
   {
      rat = new Raton;
      rat->brisalto = std::make_unique<Brisalto>("shell_raton");
      Brisalto &b = *rat->brisalto;
      rat->vistas.Cargar(Brisalto::DirEjecucion() + "/datos.dat", 640, 480, &rat->error);
      Entrada entrada;
      entrada.Silencio(1.0).Ruido(1.5, 40, 9).Silencio(9);
      b.PonerEntrada(entrada.wav);
      b.Copiar("datos.dat");
      b.Arrancar();
      Observador observador([](const Imagen &img) { return rat->vistas.Clasificar(img); });
      if (b.EsperarPantalla(320, 200, 60)) {
         // PORTADA unticked with the mouse: it keeps the focus and the mouse.
         b.Marcar(video::kPortada);
         Imagen video = b.Captura("dialogo_video_portada_quitada");
         b.Teclas("Escape");
         if (b.EsperarPantalla(640, 480, 60, &video)) {
            // LOG TXT is clicked last, so it keeps the focus and the mouse.
            b.Marcar(repetidor::kLogRaw);
            b.Marcar(repetidor::kLogTxt);
            b.Captura("dialogo_repetidor_logs_marcados");
            observador.Iniciar(b.Zona());
            b.Teclas("Escape");
            rat->dialogos = true;
            rat->inicio = b.EsperarInicio(observador);
         }
      }
      if (rat->inicio > 0) {
         Dormir(rat->inicio + 10 - Ahora());
         b.Senal(SIGTERM);
      }
      rat->estado = b.EsperarFin(rat->inicio > 0 ? 30 : 1);
      observador.Parar();
      rat->cambios = observador.Cambios();
      b.GuardarCambios(rat->cambios);
   }

   static void TearDownTestSuite()
   {
      delete rat;
      rat = nullptr;
   }

   void SetUp() override
   {
      ASSERT_TRUE(rat->error.empty()) << rat->error;
      ASSERT_TRUE(rat->dialogos) << "the dialogs did not show; see " << rat->brisalto->Artefactos();
      ASSERT_GT(rat->inicio, 0) << rat->brisalto->Stderr();
   }
};

TEST_F(CasillasConElRaton, LogTxtMarcadaConElFocoEscribeElLog)
{
   bool exacto = false;
   std::vector<EntradaLog> log = LeerLog(rat->brisalto->Texto("log.txt"), &exacto);
   EXPECT_TRUE(exacto) << rat->brisalto->Texto("log.txt");
   ASSERT_EQ(log.size(), 2u) << rat->brisalto->Texto("log.txt");
   EXPECT_EQ(log[0].tipo, "ON");
   EXPECT_EQ(log[1].tipo, "OFF");
}

TEST_F(CasillasConElRaton, LogRawMarcadaGuardaLosBloques)
{
   std::vector<uint8_t> raw = rat->brisalto->Bytes("grabar.raw");
   EXPECT_FALSE(raw.empty());
   EXPECT_EQ(raw.size() % 551, 0u) << "whole 50 ms blocks at 11025 Hz, 8 bits";
}

TEST_F(CasillasConElRaton, PortadaDesmarcadaConElFocoNoMuestraLaPortada)
{
   for (const Observador::Cambio &c : rat->cambios)
      EXPECT_NE(c.clase, "portada");
}

TEST_F(CasillasConElRaton, SigtermTerminaConEstadoCero)
{
   EXPECT_EQ(rat->estado, 0) << rat->brisalto->Stderr();
}

}  // namespace

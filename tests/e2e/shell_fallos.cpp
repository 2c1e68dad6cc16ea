// The ways the real program ends other than a key: each fatal condition shows
// its message (on stderr and in the library's message window, which the
// operator closes) and ends with its status: ESTADO_FALLO_PERMANENTE for a
// datafile or a file of the working directory, which starting again will not
// mend, 255 for the others; the capability test reports and ends with status
// 0.
#include "comun/errores.h"
#include "tests/e2e/shell_comun.h"
#include "tests/support/corrida.h"
#include "tests/support/dialogos.h"
#include "tests/support/senal.h"
#include "tests/support/vistas.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace e2e;

namespace {

// Closes the message window the run shows and waits for the exit status.
int FinConMensaje(Brisalto &b, const std::string &captura)
{
   bool mensaje = CerrarMensaje(b, captura, 60);
   int estado = b.EsperarFin(30);
   EXPECT_TRUE(mensaje) << "no message window; stderr:\n" << b.Stderr();
   return estado;
}

TEST(Fallos, SinDatosDatMensajeYEstadoPermanente)
{
   Brisalto b("shell_sin_datos");
   b.Arrancar();
   EXPECT_EQ(FinConMensaje(b, "mensaje"), ESTADO_FALLO_PERMANENTE);
   EXPECT_EQ(b.Stderr(), "Error al cargar el archivo DATOS.DAT\n");
}

// A datos.dat cut short is refused before anything of it is drawn.
TEST(Fallos, DatosDatCortadoMensajeYEstadoPermanente)
{
   Brisalto b("shell_datos_cortado");
   std::string datos = LeerFichero(Brisalto::DirEjecucion() + "/datos.dat");
   std::ofstream(b.Trabajo() + "/datos.dat", std::ios::binary) << datos.substr(0, datos.size() / 3);
   b.Arrancar();
   EXPECT_EQ(FinConMensaje(b, "mensaje"), ESTADO_FALLO_PERMANENTE);
   EXPECT_EQ(b.Stderr(), "Error al cargar el archivo DATOS.DAT\n");
}

// BALIZA "VOZ" on COM1 with the voz.dat the run has (or none): the fatal
// message after both dialogs, and after the serial port was opened and
// unkeyed.
void VozDatQueNoSirve(Brisalto &b)
{
   b.Copiar("datos.dat");
   b.Arrancar();
   Eleccion e;
   e.listasVideo = {{video::kPuerto, 1}};
   e.listasRepetidor = {{repetidor::kBaliza, 1}};
   ASSERT_TRUE(PasarDialogos(b, e)) << b.Stderr();
   EXPECT_EQ(FinConMensaje(b, "mensaje"), ESTADO_FALLO_PERMANENTE);
   EXPECT_EQ(b.Stderr(), "Error al cargar el archivo VOZ.DAT\n");
   std::vector<EventoSerie> serie = b.Serie();
   ASSERT_GE(serie.size(), 2u);
   EXPECT_EQ(serie[0].tipo, "open");
   EXPECT_NE(serie[0].resto.find("/dev/ttyS0"), std::string::npos) << serie[0].resto;
   for (const EventoSerie &ev : serie) {
      if (ev.tipo == "rts") {
         EXPECT_EQ(ev.valor, 0) << "keyed before the engine started";
      }
   }
}

TEST(Fallos, BalizaVozSinVozDatMensajeTrasLosDialogos)
{
   Brisalto b("shell_sin_voz");
   VozDatQueNoSirve(b);
}

// A voz.dat cut short used to crash the library's loader (signal 11).
TEST(Fallos, VozDatCortadoMensajeYEstadoPermanente)
{
   Brisalto b("shell_voz_cortado");
   std::string voz = LeerFichero(Brisalto::DirEjecucion() + "/voz.dat");
   std::ofstream(b.Trabajo() + "/voz.dat", std::ios::binary) << voz.substr(0, 100);
   VozDatQueNoSirve(b);
}

// datos.dat copied in voz.dat's place loads, but its objects are not voices
// (the beacon keyed silence): refused the same way.
TEST(Fallos, VozDatAjenoMensajeYEstadoPermanente)
{
   Brisalto b("shell_voz_ajeno");
   std::filesystem::copy_file(Brisalto::DirEjecucion() + "/datos.dat", b.Trabajo() + "/voz.dat");
   VozDatQueNoSirve(b);
}

// SIGTERM while a fatal message waits in its window: the window goes and the
// program ends with the fatal status, as if the operator had closed it.
TEST(Fallos, SenalConElMensajeEnPantallaLoCierraYSuEstado)
{
   Brisalto b("shell_mensaje_senal");
   b.Arrancar();
   ASSERT_TRUE(EsperarVentanaMensaje(30)) << b.Stderr();
   b.Senal(SIGTERM);
   EXPECT_EQ(b.EsperarFin(10), ESTADO_FALLO_PERMANENTE);
   EXPECT_EQ(b.Stderr(), "Error al cargar el archivo DATOS.DAT\n");
   EXPECT_FALSE(EsperarVentanaMensaje(0));
}

// Both dialogs with COM1 and LOG TXT + LOG RAW, the title screen on; the
// files of a previous run in the working directory.
void HastaLaPortada(Brisalto &b)
{
   b.Copiar("datos.dat");
   std::ofstream(b.Trabajo() + "/log.txt") << "Inicio de grabacion\nON 0:0:5 OFF 0:0:9 \n";
   std::ofstream(b.Trabajo() + "/grabar.raw") << std::string(551 * 3, 'x');
   b.Arrancar();
   Eleccion e;
   e.listasVideo = {{video::kPuerto, 1}};
   e.marcarRepetidor = {repetidor::kLogTxt, repetidor::kLogRaw};
   ASSERT_TRUE(PasarDialogos(b, e)) << b.Stderr();
}

// The time of the first serial event of this type and value after `desde`,
// waiting up to `segundos` for it; 0 if none.
double EsperarEventoSerie(Brisalto &b, const std::string &tipo, int valor, double desde, double segundos)
{
   double limite = Ahora() + segundos;
   do {
      for (const EventoSerie &ev : b.Serie())
         if (ev.tipo == tipo && ev.valor == valor && ev.t > desde)
            return ev.t;
      Dormir(0.02);
   } while (Ahora() < limite);
   return 0;
}

// An end request during the title screen used to keep the transmitter keyed
// for the rest of it, start the engine and empty the previous log.txt and
// grabar.raw. Now the title is cut short: RTS down at once, the sound
// stopped, no capture started, the old files left as they were, status 0.
TEST(Fallos, FinDuranteLaPortadaSueltaEnSeguidaYNoTocaLosFicheros)
{
   Brisalto b("shell_fin_en_portada");
   HastaLaPortada(b);
   double sube = EsperarEventoSerie(b, "rts", 1, 0, 30);
   ASSERT_GT(sube, 0) << "the title screen did not key the transmitter";
   Dormir(sube + 1.5 - Ahora());
   double senal = Ahora();
   b.Senal(SIGTERM);
   EXPECT_EQ(b.EsperarFin(10), 0) << b.Stderr();
   double baja = EsperarEventoSerie(b, "rts", 0, sube, 0);
   ASSERT_GT(baja, 0) << "RTS never released";
   EXPECT_LT(baja - senal, 0.3) << "released " << baja - senal << " s after the signal";
   EXPECT_EQ(b.Serie().back().tipo, "close");
   EXPECT_EQ(b.Texto("log.txt"), "Inicio de grabacion\nON 0:0:5 OFF 0:0:9 \n");
   EXPECT_EQ(b.Bytes("grabar.raw").size(), 551u * 3);
   double salida = 0, entradaT0 = 0;
   EXPECT_FALSE(b.Tiempos(&salida, &entradaT0)) << "the capture started";
   EXPECT_GT(salida, 0);
   EXPECT_EQ(b.Stderr(), "");
   // The sound was removed in order: what went on the air is a whole WAV.
   Wav aire;
   std::string error;
   EXPECT_TRUE(b.Salida(&aire, &error)) << error;
}

// The port stops answering the keying requests. ENOTTY (not a serial line):
// one line with the device and the reason, nothing more. EIO on the title's
// keying (the device went away): reported, closed, opened again before the
// release, RTS lowered at once and the recovery reported.
TEST(Fallos, FallosDeLlaveSeAvisanYElPuertoPerdidoSeReabre)
{
   struct Caso {
      const char *nombre;
      const char *falla;
      std::string stderrEsperado;
      std::vector<std::string> serieEsperada;  // from the first RTS request on
   };
   const Caso casos[] = {
      {"enotty",
       "ENOTTY:1:1000",
       std::string("Fallo al bajar RTS en /dev/ttyS0: ") + strerror(ENOTTY) + "\n",
       {"excl", "rts-fail 0", "rts-fail 1", "rts-fail 0", "rts-fail 0", "close"}},
      {"eio",
       "EIO:2:1",
       std::string("Fallo al subir RTS en /dev/ttyS0: ") + strerror(EIO) +
          "\nRTS de nuevo bajo control en /dev/ttyS0\n",
       {"excl", "rts 0", "rts-fail 1", "close", "open", "excl", "rts 0", "rts 0", "rts 0", "close"}},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.nombre);
      Brisalto b(std::string("shell_llave_") + c.nombre);
      b.entorno = {{"BRISALTO_SERIE_FALLA_RTS", c.falla}};
      HastaLaPortada(b);
      double entradaT0 = 0, salida = 0;
      double limite = Ahora() + 40;
      while (Ahora() < limite && b.Vivo() && !(b.Tiempos(&salida, &entradaT0) && entradaT0 > 0))
         Dormir(0.1);
      ASSERT_GT(entradaT0, 0) << "the engine did not start\n" << b.Stderr();
      b.Senal(SIGTERM);
      EXPECT_EQ(b.EsperarFin(10), 0);
      EXPECT_EQ(b.Stderr(), c.stderrEsperado);
      std::vector<std::string> serie;
      for (const EventoSerie &ev : b.Serie())
         if (ev.tipo != "open" || !serie.empty())
            serie.push_back(ev.tipo +
                            (ev.tipo == "rts" || ev.tipo == "rts-fail" ? " " + std::to_string(ev.valor) : ""));
      EXPECT_EQ(serie, c.serieEsperada);
   }
}

// grabar.raw or log.txt cannot be opened (a directory of that name stands in
// the way, whoever runs the test): the title and the dashboard are shown,
// the shutdown runs (the transmitter released, the port closed), then
// the message with the system's reason, ESTADO_FALLO_PERMANENTE.
void FicheroQueNoSeAbre(const std::string &nombre, const std::string &fichero)
{
   Brisalto b(nombre);
   b.Copiar("datos.dat");
   std::filesystem::create_directory(b.Trabajo() + "/" + fichero);
   Vistas vistas;
   std::string error;
   ASSERT_TRUE(vistas.Cargar(Brisalto::DirEjecucion() + "/datos.dat", 640, 480, &error)) << error;
   b.Arrancar();
   Observador observador([&vistas](const Imagen &img) { return vistas.Clasificar(img); });
   bool dialogos = b.EsperarPantalla(320, 200, 60);
   if (dialogos) {
      Imagen video = b.Captura("dialogo_video");
      b.Elegir(video::kPuerto, 1);
      b.Teclas("ctrl+a");
      dialogos = b.EsperarPantalla(640, 480, 60, &video);
   }
   ASSERT_TRUE(dialogos) << b.Stderr();
   observador.Iniciar(b.Zona());
   b.Teclas("ctrl+a");
   int estado = FinConMensaje(b, "mensaje");
   observador.Parar();
   std::vector<Observador::Cambio> cambios = observador.Cambios();
   b.GuardarCambios(cambios);

   EXPECT_EQ(estado, ESTADO_FALLO_PERMANENTE);
   EXPECT_EQ(b.Stderr(), "No se puede abrir " + fichero + ": Is a directory\n");
   // The dashboard follows the title for a moment only (the files are opened
   // right after it), too short to be caught reliably; the title is.
   EXPECT_GT(VistoEntre(cambios, "portada", 0, Ahora()), 0);
   std::vector<EventoSerie> serie = b.Serie();
   // The title screen keys the transmitter for its sound; at the end it is
   // released and the port closed.
   ASSERT_GE(serie.size(), 2u);
   EXPECT_EQ(serie.back().tipo, "close");
   EXPECT_EQ(serie[serie.size() - 2].tipo, "rts");
   EXPECT_EQ(serie[serie.size() - 2].valor, 0);
   // The sound was removed in order: what went on the air is a whole WAV.
   Wav salida;
   EXPECT_TRUE(b.Salida(&salida, &error)) << error;
}

TEST(Fallos, GrabarRawNoSeAbreMensajeYEstadoPermanente)
{
   FicheroQueNoSeAbre("shell_grabar_raw", "grabar.raw");
}

TEST(Fallos, LogTxtNoSeAbreMensajeYEstadoPermanente)
{
   FicheroQueNoSeAbre("shell_log_txt", "log.txt");
}

// TEST ticked together with SETUP: only the test runs; its report, status 0.
TEST(Fallos, TestMarcadoInformaYTerminaConEstadoCero)
{
   Brisalto b("shell_test");
   b.Copiar("datos.dat");
   b.Arrancar();
   ASSERT_TRUE(b.EsperarPantalla(320, 200, 60)) << b.Stderr();
   b.Marcar(video::kTest);
   b.Marcar(video::kSetup);
   b.Captura("dialogo_video_test");
   b.Teclas("ctrl+a");
   int estado = FinConMensaje(b, "informe");
   EXPECT_EQ(estado, 0);
   // The simulated station records 8 and 16 bits up to 48000 Hz in full
   // duplex: asked for 16 bits, 2400 frames of two bytes a block.
   const std::string informe = b.Stderr();
   EXPECT_EQ(informe.rfind("Test de grabacion:\n-------------------\nBits: soporte para 8 y 16 bits\n"
                           "Full Duplex permitido: SI\n"
                           "Frecuencia para los bits anteriores: 48000\n"
                           "Bytes para buffer grabacion: 4800",
                           0),
             0u)
      << informe;
   EXPECT_TRUE(b.Serie().empty());
}

}  // namespace

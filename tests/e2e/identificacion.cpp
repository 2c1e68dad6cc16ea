// The station's identification end to end: station runs of the real program
// with no screen on the simulated station, COM1, repeater mode, UMBRAL TX OFF
// 0'', one short call (2.3 .. 4.3 s from the first captured sample).
//   - "identificacion": callsign ea4xyz, Morse at 20 wpm and 800 Hz followed
//     by a recorded message (a 16-bit stereo WAV at 44100 Hz), an interval of
//     one minute and 5 s of quiet before the closing one; the beacon every
//     minute; the courtesy tone. The call's playback (ending with the
//     courtesy tone) owes the identification, sent on its own
//     5 s after the release; the beacon at 60 s ends with one. SIGTERM at
//     74 s.
//   - "identificacion_sin_indicativo": the same keys but an empty callsign and
//     no beacon: the playback alone, as a station without the keys. SIGTERM
//     at 25 s.
//   - recorded messages that cannot be used, each its own run: status 2 at
//     once, one line, nothing opened.
#include "tests/support/corrida.h"
#include "tests/support/lector_morse.h"
#include "tests/support/senal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace e2e;

namespace {

constexpr double kEsperaPtt = 0.5;
constexpr int kTxRx = 1;
constexpr int kSilencioId = 5;
// "EA4XYZ" at 20 wpm: 67 units of 60 ms, and the last element's 5 ms fall;
// followed by the message, a word space of 7 units after the last element.
constexpr double kLargoId = 67 * 0.060 + 0.005;
constexpr double kAntesDelMensaje = 74 * 0.060;
// The recorded message: a chirp of 1 s from 300 to 2000 Hz, the same in both
// channels.
constexpr int kRadioMensaje = 44100;

std::vector<float> Mensaje()
{
   std::vector<float> x(kRadioMensaje);
   for (size_t i = 0; i < x.size(); i++) {
      double t = static_cast<double>(i) / kRadioMensaje;
      x[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * (300 * t + 850 * t * t)));
   }
   return x;
}

Wav WavMensaje()
{
   Wav w;
   w.radio = kRadioMensaje;
   w.bits = 16;
   w.canales = 2;
   for (float v : Mensaje()) {
      int16_t m = static_cast<int16_t>(std::lround(v * 32767));
      for (int c = 0; c < 2; c++) {
         w.datos.push_back(static_cast<uint8_t>(m & 0xFF));
         w.datos.push_back(static_cast<uint8_t>((m >> 8) & 0xFF));
      }
   }
   return w;
}

const char *const kEstacion = "[estacion]\n"
                              "puerto_tx = COM1\n"
                              "repetidor = si\n"
                              "umbral_tx_off = 0''\n"
                              "intervalo_identificacion = 1\n"
                              "silencio_identificacion = 5\n"
                              "cw_ppm = 20\n"
                              "cw_tono_hz = 800\n";

struct Corrida {
   std::unique_ptr<Brisalto> brisalto;
   double inicio = -1;
   int estado = -2;
   std::vector<Pulso> pulsos;
   Wav salida;
   double salidaT0 = 0;
   std::string error;
};

// A station run of `estacion` with no X server, ended by SIGTERM `fin`
// seconds after its engine start.
void Correr(Corrida *c, const std::string &nombre, const std::string &estacion, double fin)
{
   c->brisalto = std::make_unique<Brisalto>(nombre);
   Brisalto &b = *c->brisalto;
   Entrada entrada;
   entrada.Silencio(2.3).Ruido(2.0, 40, 7).Silencio(fin + 10);
   b.PonerEntrada(entrada.wav);
   b.Copiar("voz.dat");
   EscribirWav(b.Trabajo() + "/mensaje.wav", WavMensaje());
   std::ofstream(b.Trabajo() + "/estacion.ini") << estacion;
   b.entorno = {{"DISPLAY", ""}};
   b.Arrancar({"--estacion", "estacion.ini"});
   double limite = Ahora() + 30, salida = 0, entradaT0 = 0;
   while (Ahora() < limite && b.Vivo() && !(b.Tiempos(&salida, &entradaT0) && entradaT0 > 0))
      Dormir(0.05);
   if (entradaT0 > 0) {
      c->inicio = entradaT0;
      Dormir(entradaT0 + fin - Ahora());
      b.Senal(SIGTERM);
   }
   c->estado = b.EsperarFin(20);
   c->pulsos = PulsosRts(b.Serie());
   b.Tiempos(&c->salidaT0, &entradaT0);
   b.Salida(&c->salida, &c->error);
}

// The transmitted audio between two wall-clock instants.
std::vector<float> Tramo(const Corrida &c, double desde, double hasta)
{
   std::vector<float> x = Muestras(c.salida);
   long a = std::max(0L, static_cast<long>((desde - c.salidaT0) * c.salida.radio));
   long z = std::min(static_cast<long>(x.size()), static_cast<long>((hasta - c.salidaT0) * c.salida.radio));
   if (a >= z)
      return {};
   return std::vector<float>(x.begin() + a, x.begin() + z);
}

std::vector<std::string> Lineas(const std::string &texto)
{
   std::vector<std::string> lineas;
   std::istringstream s(texto);
   std::string linea;
   while (std::getline(s, linea))
      lineas.push_back(linea);
   return lineas;
}

Corrida *conId = nullptr;
Corrida *sinId = nullptr;

class Identificacion : public ::testing::Test {
protected:
   static void SetUpTestSuite()
   {
      conId = new Corrida;
      Correr(conId, "identificacion",
             std::string(kEstacion) + "indicativo = ea4xyz\nidentificacion = CW+VOZ\nvoz_identificacion = mensaje.wav\n"
                                      "baliza = VOZ\ntiempo_baliza = 1 '\ntono_cortesia = si\n",
             74);
   }
   static void TearDownTestSuite()
   {
      delete conId;
      conId = nullptr;
   }
   void SetUp() override
   {
      ASSERT_GT(conId->inicio, 0) << "the station did not start\n" << conId->brisalto->Stderr();
      ASSERT_EQ(conId->error, "");
   }
};

// Three transmissions: the playback, the closing identification of its own
// once 5 s of quiet had passed after its release (and the TX-RX pause), the
// beacon; nothing else, the transmitter released at the end.
TEST_F(Identificacion, LaReproduccionElCierreYLaBaliza)
{
   EXPECT_EQ(conId->estado, 0) << conId->brisalto->Stderr();
   ASSERT_EQ(conId->pulsos.size(), 3u);
   const Pulso &reproduccion = conId->pulsos[0], &cierre = conId->pulsos[1], &baliza = conId->pulsos[2];
   EXPECT_NEAR(cierre.sube - reproduccion.baja, kSilencioId, 1.2);
   EXPECT_NEAR(baliza.sube - conId->inicio, 60, 1.2);
   EXPECT_TRUE(std::isfinite(baliza.baja));
}

// The playback ends with the courtesy tone, one beep of 120 ms at 1000 Hz,
// just before the release.
TEST_F(Identificacion, LaReproduccionTerminaConElTonoDeCortesia)
{
   ASSERT_EQ(conId->pulsos.size(), 3u);
   const Pulso &reproduccion = conId->pulsos[0];
   Aire aire(conId->salida, conId->salidaT0);
   double fin = aire.UltimoSonido(reproduccion.sube, reproduccion.baja + 0.1, 0.02);
   EXPECT_NEAR(reproduccion.baja, fin, 0.2);
   LecturaMorse l = LeerMorse(Tramo(*conId, fin - 0.2, fin + 0.01), conId->salida.radio);
   EXPECT_NEAR(l.hz, 1000, 10);
   ASSERT_EQ(l.marcas.size(), 1u);
   EXPECT_NEAR(l.marcas[0], 120, 3);
}

// Where the recorded message starts in [desde, hasta): found whole, at its
// own rate.
double BuscarMensaje(double desde, double hasta)
{
   Aire aire(conId->salida, conId->salidaT0);
   Aire::Hallado h = aire.Buscar(Mensaje(), kRadioMensaje, desde, hasta);
   EXPECT_GT(h.correlacion, 0.9) << "the recorded message, at its own rate";
   return h.t;
}

// The closing identification: the callsign in Morse, in capitals, at 20 wpm
// and 800 Hz, keyed for the PTT delay first; a word space, the recorded
// message, and the release when it ends.
TEST_F(Identificacion, ElCierreEsElIndicativoEnMorseYElMensaje)
{
   ASSERT_EQ(conId->pulsos.size(), 3u);
   const Pulso &cierre = conId->pulsos[1];
   Aire aire(conId->salida, conId->salidaT0);
   double primero = aire.PrimerSonido(cierre.sube, cierre.baja, 0.02);
   EXPECT_GE(primero - cierre.sube, kEsperaPtt - 0.02);
   EXPECT_LE(primero - cierre.sube, kEsperaPtt + 0.2);
   LecturaMorse l = LeerMorse(Tramo(*conId, primero - 0.01, primero + kLargoId + 0.01), conId->salida.radio);
   EXPECT_EQ(l.texto, "EA4XYZ");
   EXPECT_NEAR(l.hz, 800, 8);
   EXPECT_NEAR(l.msUnidad, 60, 1.2);
   double mensaje = BuscarMensaje(primero + kAntesDelMensaje - 0.1, primero + kAntesDelMensaje + 0.3);
   EXPECT_NEAR(aire.UltimoSonido(cierre.sube, cierre.baja, 0.02), mensaje + 1.0, 0.02);
   EXPECT_NEAR(cierre.baja, mensaje + 1.0, 0.2);
}

// The beacon's words, then the identification before the release.
TEST_F(Identificacion, LaBalizaTerminaConElIndicativo)
{
   ASSERT_EQ(conId->pulsos.size(), 3u);
   const Pulso &baliza = conId->pulsos[2];
   Aire aire(conId->salida, conId->salidaT0);
   double mensaje = BuscarMensaje(baliza.baja - 1.5, baliza.baja - 0.8);
   EXPECT_NEAR(baliza.baja, mensaje + 1.0, 0.2);
   double finMorse = aire.UltimoSonido(baliza.sube, mensaje - 0.05, 0.02);
   double inicioMorse = finMorse - kLargoId;
   EXPECT_NEAR(mensaje - inicioMorse, kAntesDelMensaje, 0.1);
   EXPECT_LT(aire.PrimerSonido(baliza.sube, baliza.baja, 0.02), inicioMorse - 1) << "no beacon words before it";
   LecturaMorse l = LeerMorse(Tramo(*conId, inicioMorse - 0.02, finMorse + 0.01), conId->salida.radio);
   EXPECT_EQ(l.texto, "EA4XYZ");
}

// Each identification on a status line of its own, with its date.
TEST_F(Identificacion, UnaLineaPorIdentificacion)
{
   int ids = 0;
   for (const std::string &linea : Lineas(conId->brisalto->Stdout()))
      if (linea.find("identificacion") != std::string::npos) {
         EXPECT_NE(linea.find(" identificacion EA4XYZ CW+VOZ"), std::string::npos) << linea;
         EXPECT_EQ(linea.size(), std::string("2026-12-15 20:11:28 0:00:14 identificacion EA4XYZ CW+VOZ").size())
            << linea;
         ids++;
      }
   EXPECT_EQ(ids, 2) << conId->brisalto->Stdout();
}

class SinIndicativo : public ::testing::Test {
protected:
   static void SetUpTestSuite()
   {
      sinId = new Corrida;
      Correr(sinId, "identificacion_sin_indicativo", std::string(kEstacion) + "indicativo =\n", 25);
   }
   static void TearDownTestSuite()
   {
      delete sinId;
      sinId = nullptr;
   }
};

// No callsign: the playback alone, nothing on the air after it, the status
// lines of a station without the keys, the last one the end's.
TEST_F(SinIndicativo, SoloLaReproduccion)
{
   ASSERT_GT(sinId->inicio, 0) << sinId->brisalto->Stderr();
   ASSERT_EQ(sinId->error, "");
   EXPECT_EQ(sinId->estado, 0) << sinId->brisalto->Stderr();
   ASSERT_EQ(sinId->pulsos.size(), 1u);
   Aire aire(sinId->salida, sinId->salidaT0);
   EXPECT_LT(aire.UltimoSonido(sinId->pulsos[0].sube, aire.Fin(), 0.02), sinId->pulsos[0].baja);
   std::vector<std::string> estados;
   for (const std::string &linea : Lineas(sinId->brisalto->Stdout()))
      estados.push_back(linea.substr(linea.rfind(' ') + 1));
   EXPECT_EQ(estados,
             (std::vector<std::string>{"espera", "recepcion", "fin", "transmision", "fin", "espera", "SIGTERM"}));
}

// A recorded message that cannot be used is a fault of the station file:
// one line naming the file, the key, the WAV and the reason; status 2;
// nothing opened.
TEST(VozMala, MensajeEstadoDosYNadaAbierto)
{
   struct Caso {
      const char *nombre;
      const char *wav;  // written as mensaje.wav; nullptr: none, or a FIFO
      bool fifo;
      std::string causa;
   };
   const Caso casos[] = {
      {"identificacion_voz_falta", nullptr, false, "No such file or directory"},
      {"identificacion_voz_fifo", nullptr, true, "no es un fichero normal"},
      {"identificacion_voz_no_wav", "RIFF, pero no un WAV", false, "no es un fichero WAV"},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.nombre);
      Brisalto b(c.nombre);
      std::string mensaje = b.Trabajo() + "/mensaje.wav";
      if (c.wav != nullptr)
         std::ofstream(mensaje) << c.wav;
      if (c.fifo) {
         ASSERT_EQ(mkfifo(mensaje.c_str(), 0644), 0);
      }
      std::ofstream(b.Trabajo() + "/estacion.ini")
         << kEstacion << "indicativo = EA4XYZ\nidentificacion = VOZ\nvoz_identificacion = mensaje.wav\n";
      b.entorno = {{"DISPLAY", ""}};
      b.Arrancar({"--estacion", "estacion.ini"});
      EXPECT_EQ(b.EsperarFin(10), 2);
      EXPECT_EQ(b.Stderr(), "Fichero de estacion \"estacion.ini\": voz_identificacion = \"mensaje.wav\" no se puede "
                            "usar: " +
                               c.causa + "; hace falta un WAV PCM de 8 o 16 bits, mono o estereo\n");
      EXPECT_EQ(b.Stdout(), "");
      EXPECT_TRUE(b.Serie().empty());
      EXPECT_FALSE(b.Existe("log.txt"));
   }
}

}  // namespace

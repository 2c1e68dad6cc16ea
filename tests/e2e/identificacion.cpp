// The station's identification end to end: station runs of the real program
// with no screen on the simulated station, COM1, repeater mode, UMBRAL TX OFF
// 0'', one short call (2.3 .. 4.3 s from the first captured sample).
//   - "identificacion": callsign ea4xyz, Morse at 20 wpm and 800 Hz, an
//     interval of one minute and 5 s of quiet before the closing one; the
//     beacon every minute. The call's playback owes the identification, sent
//     on its own 5 s after the release; the beacon at 60 s ends with one.
//     SIGTERM at 70 s.
//   - "identificacion_sin_indicativo": the same keys but an empty callsign and
//     no beacon: the playback alone, as a station without the keys. SIGTERM
//     at 25 s.
#include "tests/support/corrida.h"
#include "tests/support/lector_morse.h"
#include "tests/support/senal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace e2e;

namespace {

constexpr double kEsperaPtt = 0.5;
constexpr int kTxRx = 1;
constexpr int kSilencioId = 5;
// "EA4XYZ" at 20 wpm: 67 units of 60 ms, and the last element's 5 ms fall.
constexpr double kLargoId = 67 * 0.060 + 0.005;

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
             std::string(kEstacion) + "indicativo = ea4xyz\nbaliza = VOZ\ntiempo_baliza = 1 '\n", 70);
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

// The closing identification: the callsign in Morse, in capitals, at 20 wpm
// and 800 Hz, keyed for the PTT delay first and released when it ends.
TEST_F(Identificacion, ElCierreEsElIndicativoEnMorse)
{
   ASSERT_EQ(conId->pulsos.size(), 3u);
   const Pulso &cierre = conId->pulsos[1];
   LecturaMorse l = LeerMorse(Tramo(*conId, cierre.sube, cierre.baja), conId->salida.radio);
   EXPECT_EQ(l.texto, "EA4XYZ");
   EXPECT_NEAR(l.hz, 800, 8);
   EXPECT_NEAR(l.msUnidad, 60, 1.2);
   Aire aire(conId->salida, conId->salidaT0);
   double primero = aire.PrimerSonido(cierre.sube, cierre.baja, 0.02);
   double ultimo = aire.UltimoSonido(cierre.sube, cierre.baja, 0.02);
   EXPECT_GE(primero - cierre.sube, kEsperaPtt - 0.02);
   EXPECT_LE(primero - cierre.sube, kEsperaPtt + 0.2);
   EXPECT_NEAR(ultimo - primero, kLargoId, 0.05);
   EXPECT_LE(cierre.baja - ultimo, 0.2);
}

// The beacon's words, then the identification before the release.
TEST_F(Identificacion, LaBalizaTerminaConElIndicativo)
{
   ASSERT_EQ(conId->pulsos.size(), 3u);
   const Pulso &baliza = conId->pulsos[2];
   Aire aire(conId->salida, conId->salidaT0);
   double ultimo = aire.UltimoSonido(baliza.sube, baliza.baja, 0.02);
   double inicioId = ultimo - kLargoId;
   EXPECT_LE(baliza.baja - ultimo, 0.2);
   EXPECT_LT(aire.PrimerSonido(baliza.sube, baliza.baja, 0.02), inicioId - 1) << "no beacon words before it";
   LecturaMorse l = LeerMorse(Tramo(*conId, inicioId - 0.02, ultimo + 0.01), conId->salida.radio);
   EXPECT_EQ(l.texto, "EA4XYZ");
}

// Each identification on a status line of its own, with its date.
TEST_F(Identificacion, UnaLineaPorIdentificacion)
{
   int ids = 0;
   for (const std::string &linea : Lineas(conId->brisalto->Stdout()))
      if (linea.find("identificacion") != std::string::npos) {
         EXPECT_NE(linea.find(" identificacion EA4XYZ CW"), std::string::npos) << linea;
         EXPECT_EQ(linea.size(), std::string("2026-12-15 20:11:28 0:00:14 identificacion EA4XYZ CW").size()) << linea;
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
// lines of a station without the keys.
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
   EXPECT_EQ(estados, (std::vector<std::string>{"espera", "recepcion", "fin", "transmision", "fin", "espera"}));
}

}  // namespace

// The tone squelch and the station's own tone end to end: a station run of
// the real program with no screen on the simulated station, COM1, repeater
// mode, UMBRAL TX OFF 0'', ctcss_hz = 88.5, ctcss_tx_hz = 100.0 at 10 %.
// Two calls of a 1000 Hz tone (amplitude 40 of 128): the first with 88.5 Hz
// under it (amplitude 10), 2.3 .. 5.3 s; the second with 91.5 Hz, the
// standard tone above, 12.3 .. 15.3 s. SIGTERM at 20 s.
#include "tests/support/corrida.h"
#include "tests/support/senal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace e2e;

namespace {

constexpr int kRadio = 11025;

// `segundos` of a 1000 Hz tone with `hz` under it, as 8-bit samples.
void Llamada(Wav *w, double segundos, double hz)
{
   long n0 = static_cast<long>(w->datos.size());
   for (long n = 0; n < static_cast<long>(segundos * kRadio); n++) {
      double t = static_cast<double>(n0 + n) / kRadio;
      double x = 40 * std::sin(2 * M_PI * 1000 * t) + 10 * std::sin(2 * M_PI * hz * t);
      w->datos.push_back(static_cast<uint8_t>(std::lround(128 + x)));
   }
}

// The amplitude of `hz` in x (a DFT bin over all of it).
double Amplitud(const std::vector<float> &x, double hz, int radio)
{
   double re = 0, im = 0;
   for (size_t n = 0; n < x.size(); n++) {
      double w = 2 * M_PI * hz * static_cast<double>(n) / radio;
      re += x[n] * std::cos(w);
      im += x[n] * std::sin(w);
   }
   return x.empty() ? 0 : 2 * std::sqrt(re * re + im * im) / static_cast<double>(x.size());
}

struct Corrida {
   std::unique_ptr<Brisalto> brisalto;
   double inicio = -1;
   int estado = -2;
   std::vector<Pulso> pulsos;
   Wav salida;
   double salidaT0 = 0;
   std::string error;
};

Corrida *corrida = nullptr;

void Correr(Corrida *c)
{
   c->brisalto = std::make_unique<Brisalto>("subtono");
   Brisalto &b = *c->brisalto;
   Entrada entrada(kRadio);
   entrada.Silencio(2.3);
   Llamada(&entrada.wav, 3.0, 88.5);
   entrada.Silencio(7.0);
   Llamada(&entrada.wav, 3.0, 91.5);
   entrada.Silencio(30);
   b.PonerEntrada(entrada.wav);
   b.Copiar("voz.dat");
   std::ofstream(b.Trabajo() + "/estacion.ini") << "[estacion]\n"
                                                   "puerto_tx = COM1\n"
                                                   "repetidor = si\n"
                                                   "umbral_tx_off = 0''\n"
                                                   "ctcss_hz = 88.5\n"
                                                   "ctcss_tx_hz = 100.0\n"
                                                   "ctcss_tx_nivel = 10\n";
   b.entorno = {{"DISPLAY", ""}};
   b.Arrancar({"--estacion", "estacion.ini"});
   double limite = Ahora() + 30, salida = 0, entradaT0 = 0;
   while (Ahora() < limite && b.Vivo() && !(b.Tiempos(&salida, &entradaT0) && entradaT0 > 0))
      Dormir(0.05);
   if (entradaT0 > 0) {
      c->inicio = entradaT0;
      Dormir(entradaT0 + 20 - Ahora());
      b.Senal(SIGTERM);
   }
   c->estado = b.EsperarFin(20);
   c->pulsos = PulsosRts(b.Serie());
   b.Tiempos(&c->salidaT0, &entradaT0);
   b.Salida(&c->salida, &c->error);
}

std::vector<float> Tramo(const Corrida &c, double desde, double hasta)
{
   std::vector<float> x = Muestras(c.salida);
   long a = std::max(0L, static_cast<long>((desde - c.salidaT0) * c.salida.radio));
   long z = std::min(static_cast<long>(x.size()), static_cast<long>((hasta - c.salidaT0) * c.salida.radio));
   if (a >= z)
      return {};
   return std::vector<float>(x.begin() + a, x.begin() + z);
}

class Subtono : public ::testing::Test {
protected:
   static void SetUpTestSuite()
   {
      corrida = new Corrida;
      Correr(corrida);
   }
   static void TearDownTestSuite()
   {
      delete corrida;
      corrida = nullptr;
   }
   void SetUp() override
   {
      ASSERT_GT(corrida->inicio, 0) << "the station did not start\n" << corrida->brisalto->Stderr();
      ASSERT_EQ(corrida->error, "");
   }
};

// The call with the station's tone is repeated, the one with its neighbour
// is not; the status line says the tone opened the reception.
TEST_F(Subtono, SoloLaLlamadaConSuTono)
{
   EXPECT_EQ(corrida->estado, 0) << corrida->brisalto->Stderr();
   ASSERT_EQ(corrida->pulsos.size(), 1u) << corrida->brisalto->Stdout();
   EXPECT_NEAR(corrida->pulsos[0].sube - corrida->inicio, 5.3, 1.2);
   std::string salida = corrida->brisalto->Stdout();
   EXPECT_NE(salida.find(" subtono 88.5 Hz: abre la recepcion\n"), std::string::npos) << salida;
   EXPECT_EQ(salida.find("91.5"), std::string::npos) << salida;
}

// On the air: the call's 1000 Hz with its 88.5 Hz tone at least 20 dB further
// down than it came in (a quarter of the 1000 Hz), and the station's own
// 100 Hz at 10 % of full scale under the whole transmission (ESPERA PTT
// included), gone after the release.
TEST_F(Subtono, ElTonoRecibidoFueraYElPropioDebajo)
{
   ASSERT_EQ(corrida->pulsos.size(), 1u);
   const Pulso &p = corrida->pulsos[0];
   int radio = corrida->salida.radio;
   std::vector<float> emitido = Tramo(*corrida, p.sube + 1.0, p.sube + 3.0);
   double mil = Amplitud(emitido, 1000, radio);
   ASSERT_GT(mil, 0.05);
   EXPECT_LT(Amplitud(emitido, 88.5, radio), mil * 0.25 / 10) << mil;
   double propio = Amplitud(Tramo(*corrida, p.sube + 0.05, p.sube + 0.45), 100, radio);
   EXPECT_NEAR(propio, 0.10, 0.01);
   EXPECT_NEAR(Amplitud(emitido, 100, radio), 0.10, 0.01);
   EXPECT_LT(Amplitud(Tramo(*corrida, p.baja + 1.5, p.baja + 3.5), 100, radio), propio / 20);
}

}  // namespace

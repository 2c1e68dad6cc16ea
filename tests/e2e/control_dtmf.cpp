// The control over the air end to end: two station runs of the real program
// with no screen on the simulated station, COM1, repeater mode, UMBRAL RX
// 20 %, UMBRAL TX OFF 0'' (a reception would end at the first quiet block,
// between two keys, but for the sequence under way), callsign EA4XYZ, Morse
// at 20 wpm and 800 Hz, pin_control = 4711. Keys of 100 ms, 100 ms apart.
//   - "control_dtmf" (seconds from the first captured sample):
//        2  4711*0#   off: R, then nothing on the air
//        7  a call    heard and logged, not played back
//       12  4711*2#   taken, but nothing sent while off
//       16  9999*1#   a wrong PIN
//       20  4711*1#   on: R
//       25  4711*2#   the identification as the acknowledgement
//       32  a call    played back
//       41  4711*0#   off again: R (the playback and its pause over)
//     SIGTERM at 47 s: transmisor.txt says "apagado".
//   - "control_dtmf_reinicio": a new run with that transmisor.txt: off from
//     the start; a call not played back; three wrong PINs lock the control,
//     and the PIN is refused then. Nothing on the air. SIGTERM at 21 s.
#include "tests/support/corrida.h"
#include "tests/support/lector_morse.h"
#include "tests/support/senal.h"
#include "tests/support/senal_dtmf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace e2e;

namespace {

constexpr int kRadio = 11025;
constexpr double kTecla = 0.1;
constexpr double kAmplitudTecla = 0.25;
constexpr double kEsperaPtt = 0.5;
// R at 20 wpm: .-. is 7 units of 60 ms; EA4XYZ 67 units.
constexpr double kLargoR = 7 * 0.060 + 0.005;
constexpr double kLargoId = 67 * 0.060 + 0.005;

const char *const kEstacion = "[estacion]\n"
                              "puerto_tx = COM1\n"
                              "repetidor = si\n"
                              "log_txt = si\n"
                              "umbral_rx = 20%\n"
                              "umbral_tx_off = 0''\n"
                              "indicativo = EA4XYZ\n"
                              "intervalo_identificacion = 30\n"
                              "silencio_identificacion = 600\n"
                              "cw_ppm = 20\n"
                              "cw_tono_hz = 800\n"
                              "pin_control = 4711\n";

// What the station hears, in order: keys, a call (noise of level 40) or
// quiet up to second `hasta`.
struct Guion {
   Entrada entrada{kRadio};

   Guion &Hasta(double segundo)
   {
      entrada.Silencio(segundo - entrada.Segundos());
      return *this;
   }
   Guion &Teclas(const char *teclas)
   {
      std::vector<double> x((size_t)(2 * kTecla * kRadio * strlen(teclas)), 0.0);
      for (size_t k = 0; teclas[k] != '\0'; k++) {
         Pulsacion p;
         p.tecla = teclas[k];
         p.amplitud = kAmplitudTecla;
         size_t desde = (size_t)(2 * kTecla * kRadio * k);
         SumarDtmf(&x, p, kRadio, desde, desde + (size_t)(kTecla * kRadio));
      }
      for (double v : x)
         entrada.wav.datos.push_back(static_cast<uint8_t>(std::lround(128 + 127 * v)));
      return *this;
   }
   Guion &Llamada(double segundos)
   {
      entrada.Ruido(segundos, 40, 3);
      return *this;
   }
};

struct Corrida {
   std::unique_ptr<Brisalto> brisalto;
   double inicio = -1;
   int estado = -2;
   std::vector<Pulso> pulsos;
   Wav salida;
   double salidaT0 = 0;
   std::string error;
};

// A station run hearing `guion`, ended by SIGTERM `fin` seconds after its
// engine start; `transmisor`: the transmisor.txt it starts with, if any.
void Correr(Corrida *c, const std::string &nombre, Guion guion, double fin, const std::string &transmisor)
{
   c->brisalto = std::make_unique<Brisalto>(nombre);
   Brisalto &b = *c->brisalto;
   guion.Hasta(fin + 10);
   b.PonerEntrada(guion.entrada.wav);
   b.Copiar("voz.dat");
   std::ofstream(b.Trabajo() + "/estacion.ini") << kEstacion;
   if (!transmisor.empty())
      std::ofstream(b.Trabajo() + "/transmisor.txt") << transmisor;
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

std::vector<float> Tramo(const Corrida &c, double desde, double hasta)
{
   std::vector<float> x = Muestras(c.salida);
   long a = std::max(0L, static_cast<long>((desde - c.salidaT0) * c.salida.radio));
   long z = std::min(static_cast<long>(x.size()), static_cast<long>((hasta - c.salidaT0) * c.salida.radio));
   if (a >= z)
      return {};
   return std::vector<float>(x.begin() + a, x.begin() + z);
}

// The status lines' texts, without their date and the counter's time.
std::vector<std::string> Textos(const std::string &salida)
{
   std::vector<std::string> textos;
   std::istringstream s(salida);
   std::string linea;
   while (std::getline(s, linea)) {
      size_t tras = linea.find(' ', linea.find(' ') + 1);  // after date and time
      tras = linea.find(' ', tras + 1);                    // after the counter
      textos.push_back(tras == std::string::npos ? linea : linea.substr(tras + 1));
   }
   return textos;
}

int Recepciones(const Brisalto &b)
{
   bool exacto = false;
   int on = 0;
   for (const EntradaLog &e : LeerLog(b.Texto("log.txt"), &exacto))
      on += e.tipo == "ON";
   EXPECT_TRUE(exacto) << b.Texto("log.txt");
   return on;
}

Corrida *primera = nullptr;
Corrida *segunda = nullptr;

class ControlDtmf : public ::testing::Test {
protected:
   static void SetUpTestSuite()
   {
      primera = new Corrida;
      Guion g;
      g.Hasta(2).Teclas("4711*0#").Hasta(7).Llamada(2).Hasta(12).Teclas("4711*2#").Hasta(16).Teclas("9999*1#");
      g.Hasta(20).Teclas("4711*1#").Hasta(25).Teclas("4711*2#").Hasta(32).Llamada(2).Hasta(41).Teclas("4711*0#");
      Correr(primera, "control_dtmf", g, 47, "");
      segunda = new Corrida;
      Guion h;
      h.Hasta(2).Llamada(2).Hasta(6).Teclas("1111*1#").Hasta(9).Teclas("2222*1#").Hasta(12).Teclas("3333*1#");
      h.Hasta(16).Teclas("4711*1#");
      Correr(segunda, "control_dtmf_reinicio", h, 21, primera->brisalto->Texto("transmisor.txt"));
   }
   static void TearDownTestSuite()
   {
      delete primera;
      delete segunda;
      primera = segunda = nullptr;
   }
   void SetUp() override
   {
      for (Corrida *c : {primera, segunda}) {
         ASSERT_GT(c->inicio, 0) << "the station did not start\n" << c->brisalto->Stderr();
         ASSERT_EQ(c->error, "");
         EXPECT_EQ(c->estado, 0) << c->brisalto->Stderr();
      }
   }
};

// Five transmissions: R for the first off, R for on, the identification, the
// call played back, R for the second off; nothing while off, nothing for a
// wrong PIN. Each starts once the keys' reception has ended.
TEST_F(ControlDtmf, SoloLosAcusesYLaLlamadaEncendida)
{
   const std::vector<Pulso> &p = primera->pulsos;
   ASSERT_EQ(p.size(), 5u) << primera->brisalto->Stdout();
   const double despues[] = {3.4, 21.4, 26.4, 34.0, 42.4};
   for (size_t k = 0; k < p.size(); k++) {
      EXPECT_GT(p[k].sube - primera->inicio, despues[k]) << k;
      EXPECT_LT(p[k].sube - primera->inicio, despues[k] + 1.2) << k;
   }
}

// R in Morse at 20 wpm and 800 Hz after the PTT delay, and nothing else, for
// each of off, on and off again; the identification for *2#.
TEST_F(ControlDtmf, ElAcuseEsRYLaIdentificacion)
{
   const std::vector<Pulso> &p = primera->pulsos;
   ASSERT_EQ(p.size(), 5u);
   Aire aire(primera->salida, primera->salidaT0);
   for (size_t k : {0u, 1u, 4u}) {
      SCOPED_TRACE(k);
      double primero = aire.PrimerSonido(p[k].sube, p[k].baja, 0.02);
      EXPECT_GE(primero - p[k].sube, kEsperaPtt - 0.02);
      EXPECT_LE(primero - p[k].sube, kEsperaPtt + 0.2);
      LecturaMorse l = LeerMorse(Tramo(*primera, p[k].sube, p[k].baja + 0.05), primera->salida.radio);
      EXPECT_EQ(l.texto, "R");
      EXPECT_NEAR(l.hz, 800, 8);
      EXPECT_NEAR(l.msUnidad, 60, 1.2);
      EXPECT_NEAR(aire.UltimoSonido(p[k].sube, p[k].baja + 0.05, 0.02) - primero, kLargoR, 0.03);
   }
   LecturaMorse id = LeerMorse(Tramo(*primera, p[2].sube, p[2].baja + 0.05), primera->salida.radio);
   EXPECT_EQ(id.texto, "EA4XYZ");
   double primero = aire.PrimerSonido(p[2].sube, p[2].baja, 0.02);
   EXPECT_NEAR(aire.UltimoSonido(p[2].sube, p[2].baja + 0.05, 0.02) - primero, kLargoId, 0.03);
}

// Each command on a status line, the PIN never; every sequence of keys one
// reception, logged with the calls.
TEST_F(ControlDtmf, LineasYRegistro)
{
   std::string salida = primera->brisalto->Stdout();
   std::vector<std::string> control;
   for (const std::string &t : Textos(salida))
      if (t.rfind("control", 0) == 0 || t.rfind("transmisor", 0) == 0 || t.rfind("identificacion", 0) == 0)
         control.push_back(t);
   EXPECT_EQ(control, (std::vector<std::string>{
                         "control DTMF: orden *0# aceptada",
                         "transmisor apagado por control remoto",
                         "control DTMF: orden *2# aceptada",
                         "control DTMF: transmisor apagado, no se transmite el acuse",
                         "control DTMF: PIN incorrecto (1 de 3 en 10 minutos)",
                         "control DTMF: orden *1# aceptada",
                         "transmisor encendido por control remoto",
                         "control DTMF: orden *2# aceptada",
                         "identificacion EA4XYZ CW",
                         "control DTMF: orden *0# aceptada",
                         "transmisor apagado por control remoto",
                      }))
      << salida;
   EXPECT_EQ(salida.find("4711"), std::string::npos) << salida;
   EXPECT_EQ(Recepciones(*primera->brisalto), 8);
   EXPECT_EQ(primera->brisalto->Texto("transmisor.txt"), "apagado\n");
}

// Started again with the state the first run left: off from the start, told
// at once; the call heard and logged but not played back; three wrong PINs
// lock the control and the PIN is refused. Nothing went on the air.
TEST_F(ControlDtmf, ApagadoTrasReiniciarYBloqueo)
{
   EXPECT_TRUE(segunda->pulsos.empty());
   Aire aire(segunda->salida, segunda->salidaT0);
   EXPECT_LT(aire.PrimerSonido(segunda->inicio, aire.Fin(), 0.02), 0);
   std::string salida = segunda->brisalto->Stdout();
   std::vector<std::string> textos = Textos(salida);
   ASSERT_GE(textos.size(), 2u) << salida;
   EXPECT_EQ(textos[0], "espera") << salida;
   EXPECT_EQ(textos[1], "transmisor apagado por control remoto") << salida;
   std::vector<std::string> control;
   for (const std::string &t : textos)
      if (t.rfind("control", 0) == 0)
         control.push_back(t);
   EXPECT_EQ(control, (std::vector<std::string>{
                         "control DTMF: PIN incorrecto (1 de 3 en 10 minutos)",
                         "control DTMF: PIN incorrecto (2 de 3 en 10 minutos)",
                         "control DTMF: PIN incorrecto, control bloqueado 10 minutos",
                         "control DTMF: orden *1# rechazada: control bloqueado",
                      }))
      << salida;
   EXPECT_EQ(Recepciones(*segunda->brisalto), 5);
   EXPECT_EQ(segunda->brisalto->Texto("transmisor.txt"), "apagado\n");
}

}  // namespace

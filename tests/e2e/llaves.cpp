// Each kind of PTT device on the real program: a station run (`--estacion`,
// no X server) in direct keying on the simulated station, one short call
// (2.3 .. 4.3 s from the first captured sample), ended by SIGTERM 7 s after
// the engine start, or by SIGQUIT (Ctrl+\) 3.3 s after it, during the call.
// The serial lines are the fake ones at a path the station file maps COM1
// to; the CM108's hidraw device is a regular file that keeps what was
// written to it. Each kind and ending is a run of its own.
#include "tests/support/corrida.h"
#include "tests/support/senal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <string>
#include <vector>

using namespace e2e;

namespace {

constexpr const char *kPorId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
constexpr double kFin = 7;

struct Kind {
   const char *nombre;
   const char *claves;  // the station file's keying keys
   // What the serial line shows, event by event ("rts 1", "dtr 0", "hupcl 0";
   // the open and the close around them); for the CM108, nothing at all.
   std::vector<std::string> linea;
   // The line's events that key and release.
   const char *llave;
   const char *suelta;
};

// The start's release right after the open, the call's keying and release,
// the shutdown's release.
const Kind kTipos[] = {
   {"RtsComoSiempre", "puerto_tx = COM1\nlinea_ptt = RTS\n", {"rts 0", "rts 1", "rts 0", "rts 0"}, "rts 1", "rts 0"},
   {"Dtr",
    "puerto_tx = COM1\nlinea_ptt = DTR\n",
    {"rts 0", "dtr 0", "dtr 0", "dtr 1", "dtr 0", "dtr 0"},
    "dtr 1",
    "dtr 0"},
   {"RtsInvertido",
    "puerto_tx = COM1\nlinea_ptt = RTS\nptt_invertido = si\n",
    {"rts 1", "dtr 1", "hupcl 0", "rts 1", "rts 0", "rts 1", "rts 1"},
    "rts 0",
    "rts 1"},
   {"DtrInvertido",
    "puerto_tx = COM1\nlinea_ptt = DTR\nptt_invertido = si\n",
    {"rts 1", "dtr 1", "hupcl 0", "dtr 1", "dtr 0", "dtr 1", "dtr 1"},
    "dtr 0",
    "dtr 1"},
   {"Cm108", "puerto_tx = CM108\ngpio_cm108 = 3\n", {}, nullptr, nullptr},
};

class Llaves : public ::testing::TestWithParam<Kind> {};

std::string Evento(const EventoSerie &e)
{
   return e.tipo == "open" || e.tipo == "close" ? e.tipo : e.tipo + " " + std::to_string(e.valor);
}

// The chip's output report (report 0, HID_OR0..3) for pin 3.
const std::vector<uint8_t> kSuelta3 = {0x00, 0x00, 0x00, 0x04, 0x00};
const std::vector<uint8_t> kLlave3 = {0x00, 0x00, 0x04, 0x04, 0x00};

std::vector<uint8_t> Informes(std::initializer_list<const std::vector<uint8_t> *> informes)
{
   std::vector<uint8_t> todos;
   for (const auto *informe : informes)
      todos.insert(todos.end(), informe->begin(), informe->end());
   return todos;
}

struct Corrida {
   double entradaT0 = 0;
   double senal = 0;  // when the ending signal was sent
   int estado = -2;
   std::string stderrTexto;
   std::vector<EventoSerie> serie;
   std::vector<uint8_t> hidraw;
};

// A station run of `tipo`, ended by `senal` `fin` seconds after its engine
// start.
void Correr(const Kind &tipo, const std::string &nombre, int senal, double fin, Corrida *c)
{
   struct rlimit sinNucleo = {0, 0};
   setrlimit(RLIMIT_CORE, &sinNucleo);
   Brisalto b(nombre);
   Entrada entrada;
   entrada.Silencio(2.3).Ruido(2.0, 40, 31).Silencio(8);
   b.PonerEntrada(entrada.wav);
   const std::string hidraw = b.Trabajo() + "/hidraw0";
   std::ofstream(hidraw).close();
   std::ofstream(b.Trabajo() + "/estacion.ini")
      << "[estacion]\nrepetidor = no\numbral_tx_off = 0''\ndispositivo_com1 = " << kPorId
      << "\ndispositivo_cm108 = " << hidraw << "\n"
      << tipo.claves;
   b.entorno = {{"DISPLAY", ""}, {"BRISALTO_SERIE_DISPOSITIVOS", kPorId}};
   b.Arrancar({"--estacion", "estacion.ini"});
   double limite = Ahora() + 30, salidaT0 = 0;
   while (Ahora() < limite && b.Vivo() && !(b.Tiempos(&salidaT0, &c->entradaT0) && c->entradaT0 > 0))
      Dormir(0.05);
   if (c->entradaT0 > 0) {
      Dormir(c->entradaT0 + fin - Ahora());
      c->senal = Ahora();
      b.Senal(senal);
   }
   c->estado = b.EsperarFin(20);
   c->stderrTexto = b.Stderr();
   c->serie = b.Serie();
   c->hidraw = b.Bytes("hidraw0");
}

// The line between the open and the close, event by event; the time of the
// first `evento` after the engine start, relative to it, in *cuando.
std::vector<std::string> Linea(const Corrida &c, const char *evento, double *cuando)
{
   std::vector<std::string> linea;
   *cuando = -1;
   for (const EventoSerie &e : c.serie) {
      if (e.tipo == "open" || e.tipo == "close")
         continue;
      linea.push_back(Evento(e));
      if (*cuando < 0 && linea.back() == evento && e.t > c.entradaT0)
         *cuando = e.t - c.entradaT0;
   }
   return linea;
}

TEST_P(Llaves, LaLineaSigueALaLlamada)
{
   const Kind &tipo = GetParam();
   Corrida c;
   Correr(tipo, std::string("llaves_") + tipo.nombre, SIGTERM, kFin, &c);
   ASSERT_GT(c.entradaT0, 0) << "the engine did not start\n" << c.stderrTexto;
   EXPECT_EQ(c.estado, 0) << c.stderrTexto;
   EXPECT_EQ(c.stderrTexto.find("Fallo"), std::string::npos) << c.stderrTexto;
   EXPECT_EQ(c.stderrTexto.find("No se puede"), std::string::npos) << c.stderrTexto;

   if (tipo.llave == nullptr) {
      EXPECT_TRUE(c.serie.empty()) << "a serial line was opened";
      // Released at the open and by the start, keyed and released for the
      // call, released at the shutdown.
      EXPECT_EQ(c.hidraw, Informes({&kSuelta3, &kSuelta3, &kLlave3, &kSuelta3, &kSuelta3}));
      return;
   }
   ASSERT_GE(c.serie.size(), 2u);
   EXPECT_EQ(c.serie.front().tipo, "open");
   EXPECT_NE(c.serie.front().resto.find(kPorId), std::string::npos) << c.serie.front().resto;
   EXPECT_EQ(c.serie.back().tipo, "close");
   double llave = -1;
   EXPECT_EQ(Linea(c, tipo.llave, &llave), tipo.linea);
   // Keyed as the call's first block arrives.
   EXPECT_GT(llave, 2.3);
   EXPECT_LT(llave, 2.3 + 0.3);
}

// Ctrl+\ (SIGQUIT) during the call ends the program by its default action,
// and the transmitter is released first: a line that keys low and a CM108's
// pin would otherwise stay keyed, since they keep their level after the end.
TEST_P(Llaves, UnaSenalQueTerminaSueltaAntes)
{
   const Kind &tipo = GetParam();
   Corrida c;
   Correr(tipo, std::string("llaves_sigquit_") + tipo.nombre, SIGQUIT, 3.3, &c);
   ASSERT_GT(c.entradaT0, 0) << "the engine did not start\n" << c.stderrTexto;
   EXPECT_EQ(c.estado, 128 + SIGQUIT) << c.stderrTexto;
   if (tipo.llave == nullptr) {
      EXPECT_EQ(c.hidraw, Informes({&kSuelta3, &kSuelta3, &kLlave3, &kSuelta3}));
      return;
   }
   double llave = -1;
   std::vector<std::string> linea = Linea(c, tipo.llave, &llave);
   ASSERT_GT(llave, 0) << "not keyed for the call";
   ASSERT_FALSE(linea.empty());
   EXPECT_EQ(linea.back(), tipo.suelta);
   EXPECT_GT(c.serie.back().t, c.senal - 0.01) << "released before the signal";
}

INSTANTIATE_TEST_SUITE_P(Tipos, Llaves, ::testing::ValuesIn(kTipos),
                         [](const ::testing::TestParamInfo<Kind> &info) { return std::string(info.param.nombre); });

}  // namespace

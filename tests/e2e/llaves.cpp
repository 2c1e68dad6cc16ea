// Each kind of PTT device on the real program: a station run (`--estacion`,
// no X server) in direct keying on the simulated station, one short call
// (2.3 .. 4.3 s from the first captured sample), ended by SIGTERM 7 s after
// the engine start, or by SIGQUIT (Ctrl+\) 3.3 s after it, during the call.
// The serial lines are the fake ones at a path the station file maps COM1
// to; the CM108's hidraw device is a regular file that keeps what was
// written to it. Each kind and ending is a run of its own.
//
// Then a PTT device that cannot be had at the start (not there, or held by
// another program) and comes later: in direct keying, and in repeater mode
// with its status lines.
#include "tests/support/corrida.h"
#include "tests/support/senal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>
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
   return e.tipo == "open" || e.tipo == "excl" || e.tipo == "close" ? e.tipo : e.tipo + " " + std::to_string(e.valor);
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

// The line between the open and the close, event by event (the open's
// TIOCEXCL left out); the time of the first `evento` after the engine
// start, relative to it, in *cuando.
std::vector<std::string> Linea(const Corrida &c, const char *evento, double *cuando)
{
   std::vector<std::string> linea;
   *cuando = -1;
   for (const EventoSerie &e : c.serie) {
      if (e.tipo == "open" || e.tipo == "excl" || e.tipo == "close")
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
   // Held against any other program's open before anything else.
   EXPECT_EQ(Evento(c.serie[1]), "excl");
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

// How many times `trozo` is in `texto`.
int Veces(const std::string &texto, const std::string &trozo)
{
   int veces = 0;
   for (size_t p = texto.find(trozo); p != std::string::npos; p = texto.find(trozo, p + 1))
      veces++;
   return veces;
}

// A PTT device that cannot be had at the start: not there yet (a USB
// adapter found late) or held by another program (a serial line it holds
// exclusively, a CM108 chip it has locked).
struct Tarde {
   const char *nombre;
   const char *claves;
   bool cm108;
   bool ocupado;
   const char *motivo;  // what the start says of it
};

const Tarde kTardes[] = {
   {"SerieAusente", "puerto_tx = COM1\nlinea_ptt = RTS\n", false, false, "No such file or directory"},
   {"SerieOcupada", "puerto_tx = COM1\nlinea_ptt = RTS\n", false, true, "en uso por otro programa"},
   {"Cm108Ausente", "puerto_tx = CM108\ngpio_cm108 = 3\n", true, false, "No such file or directory"},
   {"Cm108Ocupado", "puerto_tx = CM108\ngpio_cm108 = 3\n", true, true, "en uso por otro programa"},
};

class LlaveTardia : public ::testing::TestWithParam<Tarde> {};

// The device comes 4 s after the engine start, after the engine's first
// look for it (3 s) and before its second (6 s); the call comes at 7.5 s
// in direct keying, and Ctrl+\ (SIGQUIT) ends the program during it. The
// device is taken by the engine's look, before the call needs it, keyed for
// the call, and released before the signal ends the program, though the
// start could not open it. Missing and back are told once each.
TEST_P(LlaveTardia, SeTomaCuandoLlegaYSeUsaComoSiempre)
{
   const Tarde &tarde = GetParam();
   struct rlimit sinNucleo = {0, 0};
   setrlimit(RLIMIT_CORE, &sinNucleo);
   Brisalto b(std::string("llaves_tarde_") + tarde.nombre);
   Entrada entrada;
   entrada.Silencio(7.5).Ruido(2.0, 40, 31).Silencio(6);
   b.PonerEntrada(entrada.wav);
   const std::string hidraw = b.Trabajo() + "/hidraw0";
   const std::string noAbre = b.Trabajo() + "/serie_no_abre";
   int otro = -1;
   if (!tarde.cm108) {
      std::ofstream(noAbre) << (tarde.ocupado ? "EBUSY\n" : "ENOENT\n");
   } else if (tarde.ocupado) {
      std::ofstream(hidraw).close();
      otro = open(hidraw.c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_GE(otro, 0);
      ASSERT_EQ(flock(otro, LOCK_EX | LOCK_NB), 0);
   }
   std::ofstream(b.Trabajo() + "/estacion.ini")
      << "[estacion]\nrepetidor = no\numbral_tx_off = 0''\ndispositivo_com1 = " << kPorId
      << "\ndispositivo_cm108 = " << hidraw << "\n"
      << tarde.claves;
   b.entorno = {{"DISPLAY", ""}, {"BRISALTO_SERIE_DISPOSITIVOS", kPorId}, {"BRISALTO_SERIE_NO_ABRE", noAbre}};
   b.Arrancar({"--estacion", "estacion.ini"});
   double limite = Ahora() + 30, salidaT0 = 0, entradaT0 = 0;
   while (Ahora() < limite && b.Vivo() && !(b.Tiempos(&salidaT0, &entradaT0) && entradaT0 > 0))
      Dormir(0.05);
   ASSERT_GT(entradaT0, 0) << "the engine did not start\n" << b.Stderr();

   Dormir(entradaT0 + 4 - Ahora());
   b.Nota("the PTT device comes");
   if (!tarde.cm108)
      std::remove(noAbre.c_str());
   else if (tarde.ocupado)
      close(otro);
   else
      std::ofstream(hidraw).close();
   double abierto = -1;
   if (!tarde.cm108) {
      abierto = b.EsperarSerie("open", 0, 1, 6);
   } else {
      for (double hasta = Ahora() + 6; abierto < 0 && Ahora() < hasta; Dormir(0.01))
         if (b.Bytes("hidraw0").size() >= 2 * kSuelta3.size())
            abierto = Ahora();
   }
   ASSERT_GT(abierto, 0) << "the device was not opened\n" << b.Stderr();
   EXPECT_LT(abierto - entradaT0, 7.5) << "opened only by the call's keying";

   Dormir(entradaT0 + 8.5 - Ahora());
   double senal = Ahora();
   b.Senal(SIGQUIT);
   EXPECT_EQ(b.EsperarFin(20), 128 + SIGQUIT) << b.Stderr();

   const std::string dispositivo = tarde.cm108 ? hidraw : kPorId;
   const std::string linea = tarde.cm108 ? "GPIO3" : "RTS";
   std::string dicho = b.Stderr();
   EXPECT_EQ(Veces(dicho, "No se puede abrir "), 1) << dicho;
   EXPECT_EQ(Veces(dicho, "No se puede abrir " + dispositivo + ": " + tarde.motivo +
                             "; se transmite sin PTT y se reintenta cada 3 s\n"),
             1)
      << dicho;
   EXPECT_EQ(Veces(dicho, "Ya se puede abrir "), 1) << dicho;
   EXPECT_EQ(Veces(dicho, "Ya se puede abrir " + dispositivo + ": " + linea + " bajo control\n"), 1) << dicho;
   EXPECT_EQ(dicho.find("Fallo"), std::string::npos) << dicho;

   if (tarde.cm108) {
      // Released by the open and by the look that took it, keyed for the
      // call, released before the signal's end.
      EXPECT_EQ(b.Bytes("hidraw0"), Informes({&kSuelta3, &kSuelta3, &kLlave3, &kSuelta3}));
      return;
   }
   std::vector<EventoSerie> serie = b.Serie();
   std::vector<std::string> vistos;
   double llave = -1;
   for (const EventoSerie &e : serie) {
      if (e.tipo == "open-fail")
         continue;
      vistos.push_back(Evento(e));
      if (vistos.back() == "rts 1" && llave < 0)
         llave = e.t - entradaT0;
   }
   EXPECT_GE(serie.size(), 2u);
   EXPECT_EQ(serie.empty() ? "" : serie[0].tipo, "open-fail");
   EXPECT_EQ(vistos, (std::vector<std::string>{"open", "excl", "rts 0", "rts 1", "rts 0"}));
   EXPECT_GT(llave, 7.5);
   EXPECT_LT(llave, 7.5 + 0.3);
   EXPECT_GT(serie.back().t, senal - 0.01) << "released before the signal";
}

INSTANTIATE_TEST_SUITE_P(Tardes, LlaveTardia, ::testing::ValuesIn(kTardes),
                         [](const ::testing::TestParamInfo<Tarde> &info) { return std::string(info.param.nombre); });

// The status lines of a repeater whose USB serial adapter is plugged in
// after the start: the transmission while it is missing goes out without
// PTT and says so; the adapter comes, and the next transmission keys it.
TEST(LlaveTardiaRepetidor, LaTransmisionSinPttLoDiceYLaSiguienteLlava)
{
   Brisalto b("llaves_tarde_repetidor");
   Entrada entrada;
   entrada.Silencio(2.3).Ruido(1.0, 40, 31).Silencio(7).Ruido(1.0, 40, 32).Silencio(6);
   b.PonerEntrada(entrada.wav);
   const std::string noAbre = b.Trabajo() + "/serie_no_abre";
   std::ofstream(noAbre) << "ENOENT\n";
   std::ofstream(b.Trabajo() + "/estacion.ini")
      << "[estacion]\nrepetidor = si\numbral_tx_off = 0''\npuerto_tx = COM1\ndispositivo_com1 = " << kPorId << "\n";
   b.entorno = {{"DISPLAY", ""}, {"BRISALTO_SERIE_DISPOSITIVOS", kPorId}, {"BRISALTO_SERIE_NO_ABRE", noAbre}};
   b.Arrancar({"--estacion", "estacion.ini"});
   double limite = Ahora() + 30, salidaT0 = 0, entradaT0 = 0;
   while (Ahora() < limite && b.Vivo() && !(b.Tiempos(&salidaT0, &entradaT0) && entradaT0 > 0))
      Dormir(0.05);
   ASSERT_GT(entradaT0, 0) << "the engine did not start\n" << b.Stderr();
   for (limite = entradaT0 + 8; Ahora() < limite && b.Stdout().find("transmision") == std::string::npos;)
      Dormir(0.02);
   ASSERT_NE(b.Stdout().find("transmision sin PTT\n"), std::string::npos) << b.Stdout();
   b.Nota("the adapter is plugged in");
   std::remove(noAbre.c_str());
   double llave = b.EsperarRts(1, 1, 15);
   Dormir(entradaT0 + 14.5 - Ahora());
   b.Senal(SIGTERM);
   EXPECT_EQ(b.EsperarFin(20), 0) << b.Stderr();

   ASSERT_GT(llave, 0) << "never keyed\n" << b.Stderr();
   // The second call ends at 11.3 s; its playback keys once the reception
   // is over, within the second after.
   EXPECT_GT(llave - entradaT0, 11.3);
   EXPECT_LT(llave - entradaT0, 11.3 + 1.5);
   std::vector<Pulso> pulsos = PulsosRts(b.Serie());
   ASSERT_EQ(pulsos.size(), 1u);
   std::string lineas = b.Stdout();
   size_t sin = lineas.find(" transmision sin PTT\n");
   size_t con = lineas.find(" transmision\n");
   EXPECT_NE(sin, std::string::npos) << lineas;
   EXPECT_NE(con, std::string::npos) << lineas;
   EXPECT_LT(sin, con) << lineas;
   EXPECT_EQ(Veces(lineas, "transmision"), 2) << lineas;
   EXPECT_EQ(Veces(b.Stderr(), "Ya se puede abrir " + std::string(kPorId) + ": RTS bajo control\n"), 1) << b.Stderr();
}

}  // namespace

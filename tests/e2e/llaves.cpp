// Each kind of PTT device on the real program: a station run (`--estacion`,
// no X server) in direct keying on the simulated station, one short call
// (2.3 .. 4.3 s from the first captured sample), ended by SIGTERM 7 s after
// the engine start. The serial lines are the fake ones at a path the station
// file maps COM1 to; the CM108's hidraw device is a regular file that keeps
// what was written to it. Each kind is a run of its own.
#include "tests/support/corrida.h"
#include "tests/support/senal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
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
   // The line's event that keys, as the call starts.
   const char *llave;
};

// The start's release right after the open, the call's keying and release,
// the shutdown's release.
const Kind kTipos[] = {
   {"RtsComoSiempre", "puerto_tx = COM1\nlinea_ptt = RTS\n", {"rts 0", "rts 1", "rts 0", "rts 0"}, "rts 1"},
   {"Dtr", "puerto_tx = COM1\nlinea_ptt = DTR\n", {"rts 0", "dtr 0", "dtr 0", "dtr 1", "dtr 0", "dtr 0"}, "dtr 1"},
   {"RtsInvertido",
    "puerto_tx = COM1\nlinea_ptt = RTS\nptt_invertido = si\n",
    {"rts 1", "dtr 1", "hupcl 0", "rts 1", "rts 0", "rts 1", "rts 1"},
    "rts 0"},
   {"DtrInvertido",
    "puerto_tx = COM1\nlinea_ptt = DTR\nptt_invertido = si\n",
    {"rts 1", "dtr 1", "hupcl 0", "dtr 1", "dtr 0", "dtr 1", "dtr 1"},
    "dtr 0"},
   {"Cm108", "puerto_tx = CM108\ngpio_cm108 = 3\n", {}, nullptr},
};

class Llaves : public ::testing::TestWithParam<Kind> {};

std::string Evento(const EventoSerie &e)
{
   return e.tipo == "open" || e.tipo == "close" ? e.tipo : e.tipo + " " + std::to_string(e.valor);
}

TEST_P(Llaves, LaLineaSigueALaLlamada)
{
   const Kind &tipo = GetParam();
   Brisalto b(std::string("llaves_") + tipo.nombre);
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
   double limite = Ahora() + 30, salidaT0 = 0, entradaT0 = 0;
   while (Ahora() < limite && b.Vivo() && !(b.Tiempos(&salidaT0, &entradaT0) && entradaT0 > 0))
      Dormir(0.05);
   ASSERT_GT(entradaT0, 0) << "the engine did not start\n" << b.Stderr();
   Dormir(entradaT0 + kFin - Ahora());
   b.Senal(SIGTERM);
   EXPECT_EQ(b.EsperarFin(20), 0) << b.Stderr();
   EXPECT_EQ(b.Stderr().find("Fallo"), std::string::npos) << b.Stderr();
   EXPECT_EQ(b.Stderr().find("No se puede"), std::string::npos) << b.Stderr();

   std::vector<EventoSerie> serie = b.Serie();
   if (tipo.llave == nullptr) {
      EXPECT_TRUE(serie.empty()) << "a serial line was opened";
      // The chip's output report (report 0, HID_OR0..3) for pin 3: released
      // at the open and by the start, keyed and released for the call,
      // released at the shutdown.
      const std::vector<uint8_t> suelta = {0x00, 0x00, 0x00, 0x04, 0x00};
      const std::vector<uint8_t> llave = {0x00, 0x00, 0x04, 0x04, 0x00};
      std::vector<uint8_t> esperado;
      for (const auto *informe : {&suelta, &suelta, &llave, &suelta, &suelta})
         esperado.insert(esperado.end(), informe->begin(), informe->end());
      EXPECT_EQ(b.Bytes("hidraw0"), esperado);
      return;
   }
   ASSERT_GE(serie.size(), 2u);
   EXPECT_EQ(serie.front().tipo, "open");
   EXPECT_NE(serie.front().resto.find(kPorId), std::string::npos) << serie.front().resto;
   EXPECT_EQ(serie.back().tipo, "close");
   std::vector<std::string> linea;
   double llave = -1;
   for (size_t i = 1; i + 1 < serie.size(); i++) {
      linea.push_back(Evento(serie[i]));
      if (llave < 0 && linea.back() == tipo.llave && serie[i].t > entradaT0)
         llave = serie[i].t - entradaT0;
   }
   EXPECT_EQ(linea, tipo.linea);
   // Keyed as the call's first block arrives.
   EXPECT_GT(llave, 2.3);
   EXPECT_LT(llave, 2.3 + 0.3);
}

INSTANTIATE_TEST_SUITE_P(Tipos, Llaves, ::testing::ValuesIn(kTipos),
                         [](const ::testing::TestParamInfo<Kind> &info) { return std::string(info.param.nombre); });

}  // namespace

// The receiver's carrier line (cos) end to end: station runs of the real
// program with no screen on the simulated station, COM1, repeater mode,
// UMBRAL TX OFF 0'', the carrier line scripted on the fake serial line
// (BRISALTO_SERIE_ESTADO). Two calls of a 1000 Hz tone (amplitude 40, well
// above UMBRAL RX): 2.0 .. 4.0 s and 9.0 .. 11.0 s from the first captured
// sample; the lines up as the case says during the first, changed at 6.5 s
// (between the calls) for the second. SIGTERM at 16 s. A call is repeated
// only while its line says carrier; with no PTT device there is none.
// Then cos with PUERTO TX VOX or CM108: refused at reading the file.
#include "tests/support/corrida.h"
#include "tests/support/senal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace e2e;

namespace {

constexpr double kLlamadas[2][2] = {{2.0, 4.0}, {9.0, 11.0}};
constexpr double kCambio = 6.5;
constexpr double kFin = 16;

struct Caso {
   const char *nombre;
   const char *claves;     // cos, cos_invertido
   const char *lineas[2];  // the status lines up during each call
   bool sinDispositivo;    // the PTT device never opens
   bool repetida[2];       // each call repeated
   const char *abre;       // the status line of a call the carrier opens
};

void PrintTo(const Caso &caso, std::ostream *os)
{
   *os << caso.nombre;
}

const Caso kCasos[] = {
   {"DcdSigueALaLinea",
    "cos = DCD\n",
    {"CTS DSR", "DCD"},
    false,
    {false, true},
    " portadora en DCD: abre la recepcion\n"},
   {"CtsInvertida",
    "cos = CTS\ncos_invertido = si\n",
    {"CTS DCD DSR", "DCD DSR"},
    false,
    {false, true},
    " portadora en CTS: abre la recepcion\n"},
   {"DsrSeVa",
    "cos = DSR\ncos_invertido = no\n",
    {"DSR", "CTS DCD"},
    false,
    {true, false},
    " portadora en DSR: abre la recepcion\n"},
   // Inverted, the missing line would read low: still no carrier.
   {"SinDispositivo", "cos = DCD\ncos_invertido = si\n", {"", ""}, true, {false, false}, nullptr},
};

// Writes the status lines at once: a new file renamed over the old.
void PonerLineas(const std::string &fichero, const char *lineas)
{
   std::string nuevo = fichero + ".nuevo";
   std::ofstream(nuevo) << lineas << "\n";
   std::rename(nuevo.c_str(), fichero.c_str());
}

class Portadora : public ::testing::TestWithParam<Caso> {};

TEST_P(Portadora, LasLlamadasSiguenALaLinea)
{
   const Caso &caso = GetParam();
   Brisalto b(std::string("portadora_") + caso.nombre);
   Entrada entrada;
   entrada.Silencio(kLlamadas[0][0]).Tono(kLlamadas[0][1] - kLlamadas[0][0], 1000, 40);
   entrada.Silencio(kLlamadas[1][0] - kLlamadas[0][1]).Tono(kLlamadas[1][1] - kLlamadas[1][0], 1000, 40);
   entrada.Silencio(30);
   b.PonerEntrada(entrada.wav);
   b.Copiar("voz.dat");
   std::ofstream(b.Trabajo() + "/estacion.ini") << "[estacion]\n"
                                                   "puerto_tx = COM1\n"
                                                   "repetidor = si\n"
                                                   "log_txt = si\n"
                                                   "umbral_tx_off = 0''\n"
                                                << caso.claves;
   std::string lineas = b.Trabajo() + "/lineas.txt";
   PonerLineas(lineas, caso.lineas[0]);
   b.entorno = {{"DISPLAY", ""}, {"BRISALTO_SERIE_ESTADO", lineas}};
   if (caso.sinDispositivo)
      b.entorno.push_back({"BRISALTO_SERIE_FALLA", "*"});
   b.Arrancar({"--estacion", "estacion.ini"});
   double limite = Ahora() + 30, salida = 0, inicio = 0;
   while (Ahora() < limite && b.Vivo() && !(b.Tiempos(&salida, &inicio) && inicio > 0))
      Dormir(0.05);
   ASSERT_GT(inicio, 0) << "the station did not start\n" << b.Stderr();
   Dormir(inicio + kCambio - Ahora());
   PonerLineas(lineas, caso.lineas[1]);
   Dormir(inicio + kFin - Ahora());
   b.Senal(SIGTERM);
   EXPECT_EQ(b.EsperarFin(20), 0) << b.Stderr();

   // Each call repeated is one reception in log.txt and one keying after
   // the call's end; the status line says the carrier opened it.
   std::vector<Pulso> pulsos = PulsosRts(b.Serie());
   bool exacto = false;
   std::vector<EntradaLog> log = LeerLog(b.Texto("log.txt"), &exacto);
   EXPECT_TRUE(exacto) << b.Texto("log.txt");
   size_t recepciones = 0, k = 0;
   for (int llamada = 0; llamada < 2; llamada++) {
      if (!caso.repetida[llamada])
         continue;
      recepciones++;
      ASSERT_GT(pulsos.size(), k) << b.Stdout();
      EXPECT_NEAR(pulsos[k].sube - inicio, kLlamadas[llamada][1] + 0.6, 0.6) << "call " << llamada;
      k++;
   }
   EXPECT_EQ(pulsos.size(), recepciones) << b.Stdout();
   size_t ons = 0;
   for (const EntradaLog &e : log)
      ons += e.tipo == "ON";
   EXPECT_EQ(ons, recepciones) << b.Texto("log.txt");
   std::string dice = b.Stdout();
   if (caso.abre != nullptr) {
      size_t donde = dice.find(caso.abre);
      EXPECT_NE(donde, std::string::npos) << dice;
      EXPECT_EQ(dice.find(caso.abre, donde + 1), std::string::npos) << dice;
   } else {
      EXPECT_EQ(dice.find("portadora"), std::string::npos) << dice;
   }
}

INSTANTIATE_TEST_SUITE_P(Casos, Portadora, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &info) { return std::string(info.param.nombre); });

// cos needs a serial PTT to be read on: with VOX or a CM108 the file is
// refused, status 2, nothing opened.
TEST(PortadoraSinLineaSerie, SeRechaza)
{
   for (const char *puerto : {"VOX", "CM108"}) {
      SCOPED_TRACE(puerto);
      Brisalto b(std::string("portadora_rechazada_") + puerto);
      std::ofstream(b.Trabajo() + "/estacion.ini") << "[estacion]\npuerto_tx = " << puerto << "\ncos = DCD\n";
      b.entorno = {{"DISPLAY", ""}};
      b.Arrancar({"--estacion", "estacion.ini"});
      EXPECT_EQ(b.EsperarFin(10), 2);
      EXPECT_EQ(b.Stderr(), std::string("Fichero de estacion \"estacion.ini\": cos = \"DCD\" se lee en la linea serie "
                                        "del PTT: necesita puerto_tx = COM1, COM2, COM3 o COM4, no ") +
                               puerto + "\n");
      EXPECT_TRUE(b.Serie().empty());
      EXPECT_FALSE(b.Existe("log.txt"));
   }
}

}  // namespace

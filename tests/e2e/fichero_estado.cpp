// The status file end to end: a station run with no screen on the simulated
// station, COM1, repeater mode, LOG TXT, UMBRAL TX OFF 0'' and
// `fichero_estado = estado.json`; two short calls (2.3 .. 4.3 s and
// 12.3 .. 14.3 s from the first captured sample), each recorded and played
// back; SIGTERM at 24 s. A thread of the test reads the file over and over
// the whole run: every reading is whole JSON, and the states it tells come
// in the station's order.
#include "tests/support/corrida.h"
#include "tests/support/senal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

using namespace e2e;

namespace {

constexpr double kFin = 24;

const char *const kEstacion = "[estacion]\n"
                              "puerto_tx = COM1\n"
                              "repetidor = si\n"
                              "log_txt = si\n"
                              "umbral_tx_off = 0''\n"
                              "fichero_estado = estado.json\n";

struct Lectura {
   std::vector<std::string> malas;    // texts that were not whole JSON
   std::vector<std::string> estados;  // each state as it changed
   long lecturas = 0;
   nlohmann::json ultima;
};

struct Resultado {
   std::unique_ptr<Brisalto> brisalto;
   double inicio = -1;
   int estado = -2;
   Lectura lectura;
   std::vector<EntradaLog> log;
   bool logExacto = false;
   nlohmann::json final;
};
Resultado *r = nullptr;

std::string LeerEntero(const std::string &ruta, bool *hay)
{
   std::ifstream f(ruta);
   *hay = f.good();
   std::stringstream s;
   s << f.rdbuf();
   return s.str();
}

// Reads the file until `fin`: whatever is there once it first appears.
void Vigilar(const std::string &ruta, const std::atomic<bool> *fin, Lectura *l)
{
   while (!*fin) {
      bool hay = false;
      std::string texto = LeerEntero(ruta, &hay);
      if (hay) {
         l->lecturas++;
         try {
            nlohmann::json j = nlohmann::json::parse(texto);
            std::string estado = j["estado"];
            if (l->estados.empty() || l->estados.back() != estado)
               l->estados.push_back(estado);
            l->ultima = j;
         } catch (const nlohmann::json::exception &) {
            l->malas.push_back(texto);
         }
      }
      Dormir(0.002);
   }
}

class FicheroEstado : public ::testing::Test {
protected:
   static void SetUpTestSuite()
   {
      r = new Resultado;
      r->brisalto = std::make_unique<Brisalto>("fichero_estado");
      Brisalto &b = *r->brisalto;
      Entrada entrada;
      entrada.Silencio(2.3).Ruido(2.0, 40, 7).Silencio(8).Ruido(2.0, 40, 8).Silencio(kFin + 10);
      b.PonerEntrada(entrada.wav);
      std::ofstream(b.Trabajo() + "/estacion.ini") << kEstacion;
      b.entorno = {{"DISPLAY", ""}};
      std::atomic<bool> fin(false);
      std::thread vigia(Vigilar, b.Trabajo() + "/estado.json", &fin, &r->lectura);
      b.Arrancar({"--estacion", "estacion.ini"});
      double limite = Ahora() + 30, salida = 0, entradaT0 = 0;
      while (Ahora() < limite && b.Vivo() && !(b.Tiempos(&salida, &entradaT0) && entradaT0 > 0))
         Dormir(0.05);
      if (entradaT0 > 0) {
         r->inicio = entradaT0;
         Dormir(entradaT0 + kFin - Ahora());
         b.Senal(SIGTERM);
      }
      r->estado = b.EsperarFin(20);
      fin = true;
      vigia.join();
      r->log = LeerLog(b.Texto("log.txt"), &r->logExacto);
      r->final = nlohmann::json::parse(b.Texto("estado.json"), nullptr, false);
   }

   static void TearDownTestSuite()
   {
      delete r;
      r = nullptr;
   }

   void SetUp() override
   {
      ASSERT_GT(r->inicio, 0) << "the station run did not start\n" << r->brisalto->Stderr();
      ASSERT_EQ(r->estado, 0) << r->brisalto->Stderr();
   }
};

TEST_F(FicheroEstado, CadaLecturaEsJsonEntero)
{
   EXPECT_GT(r->lectura.lecturas, 100);
   EXPECT_TRUE(r->lectura.malas.empty()) << r->lectura.malas.size() << " malas, la primera:\n"
                                         << r->lectura.malas.front();
   EXPECT_FALSE(r->final.is_discarded());
}

TEST_F(FicheroEstado, LosEstadosEnOrden)
{
   std::vector<std::string> esperados = {"espera",    "recepcion",   "transmision", "espera",
                                         "recepcion", "transmision", "espera"};
   EXPECT_EQ(r->lectura.estados, esperados);
}

TEST_F(FicheroEstado, LasCuentasComoLogTxt)
{
   ASSERT_TRUE(r->logExacto);
   long recepciones = 0;
   for (const EntradaLog &e : r->log)
      recepciones += (e.tipo == "ON");
   EXPECT_EQ(recepciones, 2);
   EXPECT_EQ(r->final["recepciones"], recepciones);
   EXPECT_EQ(r->final["transmisiones"], 2);
   EXPECT_EQ(r->final["bloques_perdidos"], 0);
   EXPECT_EQ(r->final["estado"], "espera");
   EXPECT_EQ(r->final["pid"], r->brisalto->Pid());
}

TEST_F(FicheroEstado, ElPttElSonidoYLaUltimaRecepcion)
{
   const nlohmann::json &ptt = r->final["ptt"];
   EXPECT_EQ(ptt["tipo"], "serie");
   EXPECT_EQ(ptt["linea"], "RTS");
   EXPECT_TRUE(ptt["dispositivo"].is_string());
   EXPECT_TRUE(ptt["abierto"].is_boolean());
   EXPECT_EQ(r->final["sonido"]["hz"], 11025);
   EXPECT_EQ(r->final["sonido"]["bits"], 8);
   const nlohmann::json &u = r->final["ultima_recepcion"];
   EXPECT_TRUE(u["inicio"].is_string());
   EXPECT_TRUE(u["fin"].is_string());
   EXPECT_GE(u["segundos"].get<int>(), 2);
   EXPECT_LE(u["segundos"].get<int>(), 3);
}

}  // namespace

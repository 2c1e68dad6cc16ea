// The cycle's detectors: every block goes to every detector before any
// verdict, the gates refine the verdict in their registration order, and
// the hooks a detector leaves NULL are skipped.
#include <allegro.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/detectores.h"

namespace {

// What the fake detectors were called for, in order: "<name><hook>".
std::string llamadas;

void PrepararA()
{
   llamadas += "Ap ";
}

void AlimentarA(const Bloque *bloque)
{
   llamadas += "Aa" + std::to_string(bloque->nivel) + " ";
}

void AlimentarB(const Bloque *bloque)
{
   llamadas += "Ba" + std::to_string(bloque->cuenta) + " ";
}

int VeredictoB(const Bloque *, int encima)
{
   llamadas += encima ? "Bv1 " : "Bv0 ";
   return encima;
}

// A gate that closes everything.
int VeredictoC(const Bloque *, int encima)
{
   llamadas += encima ? "Cv1 " : "Cv0 ";
   return FALSE;
}

// A gate that opens whenever the level passes 10.
int VeredictoD(const Bloque *bloque, int encima)
{
   llamadas += encima ? "Dv1 " : "Dv0 ";
   return bloque->nivel > 10;
}

const Detector detectorA = {"a", PrepararA, AlimentarA, NULL};
const Detector detectorB = {"b", NULL, AlimentarB, VeredictoB};
const Detector detectorC = {"c", NULL, NULL, VeredictoC};
const Detector detectorD = {"d", NULL, NULL, VeredictoD};

const unsigned char muestras[4] = {0x80, 0x90, 0x80, 0x70};

struct Caso {
   const char *nombre;
   std::vector<const Detector *> registrados;
   int nivel;
   bool encima;
   std::string llamadas;
};

void PrintTo(const Caso &caso, std::ostream *os)
{
   *os << caso.nombre;
}

const Caso casos[] = {
   {"NingunoTodoEncima", {}, 0, true, ""},
   {"SoloAlimentaSinVeredicto", {&detectorA}, 7, true, "Ap Aa7 "},
   {"AlimentaTodosAntesDeJuzgar", {&detectorB, &detectorA}, 7, true, "Ap Ba4 Aa7 Bv1 "},
   {"CadaPuertaRecibeLaAnterior", {&detectorC, &detectorB}, 7, false, "Ba4 Cv1 Bv0 "},
   {"ElOrdenDecide", {&detectorC, &detectorD}, 12, true, "Cv1 Dv0 "},
   {"ElOrdenDecideAlReves", {&detectorD, &detectorC}, 12, false, "Dv1 Cv1 "},
};

class Detectores : public ::testing::TestWithParam<Caso> {};

TEST_P(Detectores, AlimentanYJuzganEnOrden)
{
   const Caso &caso = GetParam();
   QuitarDetectores();
   for (const Detector *d : caso.registrados)
      RegistrarDetector(d);
   llamadas.clear();
   PrepararDetectores();
   Bloque bloque = {muestras, 4, 1, 8000, caso.nivel};
   EXPECT_EQ(AlimentarDetectores(&bloque) != 0, caso.encima);
   EXPECT_EQ(llamadas, caso.llamadas);
   RegistrarDetectoresEstacion();
}

INSTANTIATE_TEST_SUITE_P(Casos, Detectores, ::testing::ValuesIn(casos),
                         [](const auto &info) { return std::string(info.param.nombre); });

}  // namespace

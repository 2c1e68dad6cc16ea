#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "engine/reproduccion.h"

namespace {

// The words of voz.dat by their role.
constexpr int CERO = 0;
constexpr int DIEZ = 2;
constexpr int CIEN = 3;
constexpr int MAS_DE_CIEN = 38;
// units 1..9
constexpr int UNIDAD[10] = {-1, 1, 13, 16, 19, 22, 25, 28, 31, 34};
// 11..19 ("once" .. "diecinueve")
constexpr int ONCE_A_DIECINUEVE[9] = {4, 5, 6, 7, 8, 9, 10, 11, 12};
// tens spoken alone, 20..90 ("veinte" .. "noventa")
constexpr int DECENA_SOLA[10] = {-1, -1, 14, 17, 20, 23, 26, 29, 32, 35};
// tens before a unit, "veinti-", "treinta y" .. "noventa y"
constexpr int DECENA_Y[10] = {-1, -1, 15, 18, 21, 24, 27, 30, 33, 36};

// How a Spanish speaker says n with these words: a first word (the tens
// before a unit, or "cero") and a second word; -1 where there is none.
std::pair<int, int> ComoSeDice(int n)
{
   if (n == 0)
      return {CERO, -1};
   if (n > 100)
      return {-1, MAS_DE_CIEN};
   if (n == 100)
      return {-1, CIEN};
   int decenas = n / 10, unidades = n % 10;
   if (n < 10)
      return {-1, UNIDAD[unidades]};
   if (n == 10)
      return {-1, DIEZ};
   if (n < 20)
      return {-1, ONCE_A_DIECINUEVE[n - 11]};
   if (unidades == 0)
      return {-1, DECENA_SOLA[decenas]};
   return {DECENA_Y[decenas], UNIDAD[unidades]};
}

std::vector<int> Palabras(int n)
{
   std::vector<int> palabras;
   for (int p : {PrimeraPalabraNumero(n), SegundaPalabraNumero(n)})
      if (p != -1)
         palabras.push_back(p);
   return palabras;
}

TEST(PalabrasNumero, CasosConocidos)
{
   struct {
      int n;
      std::vector<int> objetos;
   } casos[] = {
      {0, {0}},   {7, {28}},      {10, {2}},      {15, {8}},  {20, {14}},  {21, {15, 1}},
      {30, {17}}, {45, {21, 22}}, {99, {36, 34}}, {100, {3}}, {101, {38}}, {250, {38}},
   };
   for (auto &caso : casos)
      EXPECT_EQ(Palabras(caso.n), caso.objetos) << "n = " << caso.n;
}

TEST(PalabrasNumero, DeCeroACientoVeinte)
{
   for (int n = 0; n <= 120; n++) {
      std::pair<int, int> esperado = ComoSeDice(n);
      EXPECT_EQ(PrimeraPalabraNumero(n), esperado.first) << "n = " << n;
      EXPECT_EQ(SegundaPalabraNumero(n), esperado.second) << "n = " << n;
   }
}

TEST(PalabrasNumero, CuentasGrandes)
{
   for (int n : {1000, 65535, 1000000}) {
      EXPECT_EQ(PrimeraPalabraNumero(n), -1);
      EXPECT_EQ(SegundaPalabraNumero(n), MAS_DE_CIEN);
   }
}

}  // namespace

/*
 * Checks PonerClavesConfig as a function from text to text: a table gives the input, the keys to
 * set and the exact output, down to blanks and line endings. The cases cover values changed in
 * place, new keys, missing sections and lines that must pass through untouched. A second test
 * feeds the output back in with the same keys and expects no change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/claves_config.h"

namespace {

struct Caso {
   const char *nombre;
   std::string texto;
   std::vector<ClaveConfig> claves;
   std::string esperado;
};

// Each key where the library reads it, in the line's own layout or, new, as
// "key = value"; every other line as it was.
TEST(ClavesConfig, CadaClaveEnSuSitioYLoDemasComoEstaba)
{
   // A new key goes after its section's last key: in "nueva antes del blanco", c lands right below
   // a = 1, ahead of the blank line, so "# de t" stays with [t]. Names match in either case but
   // are written as given: "A 1" becomes "a 2", still without an equals sign.
   const Caso casos[] = {
      {"con espacios", "[s]\na = 1\n", {{"s", "a", "2"}}, "[s]\na = 2\n"},
      {"sin espacios", "[s]\na=1\n", {{"s", "a", "2"}}, "[s]\na=2\n"},
      {"sangria y tabuladores", "[s]\n  a\t=\t1  \n", {{"s", "a", "2"}}, "[s]\n  a\t=\t2\n"},
      {"mayusculas y sin igual", "  [S]  # nota\nA 1\n", {{"s", "a", "2"}}, "  [S]  # nota\na 2\n"},
      {"sin valor",
       "[s]\na =   \nb=\nc\n",
       {{"s", "a", "1"}, {"s", "b", "2"}, {"s", "c", "3"}},
       "[s]\na = 1\nb=2\nc = 3\n"},
      {"el mismo valor", "[s]\na = 1\n", {{"s", "a", "1"}}, "[s]\na = 1\n"},
      {"la primera cuenta",
       "[s]\na = 1\n[t]\na = 1\n[s]\na = 5\n",
       {{"s", "a", "2"}},
       "[s]\na = 2\n[t]\na = 1\n[s]\na = 5\n"},
      {"nueva tras la ultima clave",
       "[s]\na = 1\n# de t\n[t]\nb = 2\n",
       {{"s", "c", "3"}},
       "[s]\na = 1\nc = 3\n# de t\n[t]\nb = 2\n"},
      {"nueva antes del blanco",
       "[s]\na = 1\n\n# de t\n\n[t]\n",
       {{"s", "c", "3"}},
       "[s]\na = 1\nc = 3\n\n# de t\n\n[t]\n"},
      {"nueva tras una clave despues del blanco",
       "[s]\na = 1\n\nb = 2\n[t]\n",
       {{"s", "c", "3"}},
       "[s]\na = 1\n\nb = 2\nc = 3\n[t]\n"},
      {"nueva en la ultima seccion, tras su comentario final",
       "[s]\na = 1\n# fin\n",
       {{"s", "c", "3"}},
       "[s]\na = 1\n# fin\nc = 3\n"},
      {"nueva tras la cabecera", "[s]\n[t]\n", {{"s", "a", "1"}, {"s", "b", "2"}}, "[s]\na = 1\nb = 2\n[t]\n"},
      {"seccion que falta", "; nota\n# arriba\n", {{"s", "a", "1"}}, "; nota\n# arriba\n\n[s]\na = 1\n"},
      {"seccion que falta tras un blanco", "[t]\nb = 2\n\n", {{"s", "a", "1"}}, "[t]\nb = 2\n\n[s]\na = 1\n"},
      {"texto vacio", "", {{"s", "a", "1"}}, "[s]\na = 1\n"},
      {"retornos de carro",
       "[s]\r\na = 1\r\n",
       {{"s", "a", "2"}, {"s", "b", "3"}, {"t", "c", "4"}},
       "[s]\r\na = 2\r\nb = 3\r\n\r\n[t]\r\nc = 4\r\n"},
      {"sin fin de linea al final", "[s]\na = 1", {{"s", "a", "2"}}, "[s]\na = 2"},
      {"sin fin de linea, con una nueva", "[s]\na = 1", {{"s", "b", "2"}}, "[s]\na = 1\nb = 2\n"},
      {"lo desconocido se queda",
       "raro sin seccion\n[s]\n; = nota\nOdd   spacing\n",
       {{"s", "a", "1"}},
       "raro sin seccion\n[s]\n; = nota\nOdd   spacing\na = 1\n"},
   };
   for (const Caso &c : casos)
      EXPECT_EQ(PonerClavesConfig(c.texto, c.claves), c.esperado) << c.nombre;
}

// Set twice, a text does not change the second time.
TEST(ClavesConfig, UnaSegundaVezNoCambiaNada)
{
   // The value of a single space must settle after one pass too, without gaining blanks or a
   // second "vacia" line.
   const std::vector<ClaveConfig> claves = {{"s", "a", "1"}, {"s", "vacia", " "}, {"t", "b", "2"}};
   // The texts start from nothing, a last line without its newline, upper-case sections with
   // carriage returns, and a lone comment.
   for (const char *texto : {"", "[s]\na=5\n# fin", "[T]\r\nB 7\r\n[S]\r\n", "# solo\n"}) {
      std::string una = PonerClavesConfig(texto, claves);
      EXPECT_EQ(PonerClavesConfig(una, claves), una) << texto;
   }
}

}  // namespace

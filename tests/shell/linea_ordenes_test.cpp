// The command line: which start each set of arguments makes, and what is
// said on stdout or stderr, with nothing started yet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/linea_ordenes.h"

namespace {

// One command line and what ModoArranque must make of it. Both expected texts are prefixes, so a
// row pins down only as much of a message as it spells out.
struct Caso {
   std::vector<std::string> argumentos;  // after the program's name
   int modo;
   const char *fichero;        // nullptr: none
   std::string salida, error;  // how stdout and stderr begin; "" when nothing
};

// Shared by the rows that expect the usage on stdout and by those where it follows "opcion
// desconocida" on stderr. The run of spaces is part of the match.
const std::string kUso = "Uso: brisalto                              los dialogos de opciones";

TEST(LineaOrdenes, CadaArranqueYLoQueDice)
{
   // Neighbouring rows settle which rule wins: after "--estacion" the word "--help" is taken as
   // the file's name, while in "x --help" and "--estacoin --help" it asks for the help, even past
   // an unknown option.
   const Caso casos[] = {
      {{}, ARRANQUE_INTERACTIVO, nullptr, "", ""},
      {{"x"}, ARRANQUE_ARGUMENTOS, nullptr, "", ""},
      {{"consola", "-v", "estacion.ini"}, ARRANQUE_ARGUMENTOS, nullptr, "", ""},
      {{"-estacion", "e.ini"}, ARRANQUE_ARGUMENTOS, nullptr, "", ""},
      {{"-"}, ARRANQUE_ARGUMENTOS, nullptr, "", ""},
      {{"--estacion", "e.ini"}, ARRANQUE_ESTACION, "e.ini", "", ""},
      {{"--guardar-estacion", "e.ini"}, ARRANQUE_GUARDAR_ESTACION, "e.ini", "", ""},
      {{"--estacion", "--help"}, ARRANQUE_ESTACION, "--help", "", ""},
      {{"--help"}, ARRANQUE_AYUDA, nullptr, kUso, ""},
      {{"--help", "x"}, ARRANQUE_AYUDA, nullptr, kUso, ""},
      {{"--estacion"}, ARRANQUE_ERRONEO, nullptr, "", "Uso: brisalto --estacion FICHERO (un fichero de estacion)\n"},
      {{"--estacion", ""}, ARRANQUE_ERRONEO, nullptr, "", "Uso: brisalto --estacion FICHERO"},
      {{"--guardar-estacion", "a", "b"}, ARRANQUE_ERRONEO, nullptr, "", "Uso: brisalto --guardar-estacion FICHERO"},
      {{"--estacoin", "e.ini"}, ARRANQUE_ERRONEO, nullptr, "", "brisalto: opcion desconocida \"--estacoin\"\n" + kUso},
      {{"--Estacion", "e.ini"}, ARRANQUE_ERRONEO, nullptr, "", "brisalto: opcion desconocida \"--Estacion\"\n" + kUso},
      {{"--estacion=e.ini"}, ARRANQUE_ERRONEO, nullptr, "", "brisalto: opcion desconocida \"--estacion=e.ini\"\n"},
      {{"--"}, ARRANQUE_ERRONEO, nullptr, "", "brisalto: opcion desconocida \"--\"\n"},
      {{"x", "--verbose"}, ARRANQUE_ERRONEO, nullptr, "", "brisalto: opcion desconocida \"--verbose\"\n"},
      {{"x", "--help"}, ARRANQUE_AYUDA, nullptr, kUso, ""},
      {{"--estacoin", "--help"}, ARRANQUE_AYUDA, nullptr, kUso, ""},
      {{"x", "--estacion", "e.ini"}, ARRANQUE_ERRONEO, nullptr, "", "brisalto: la opcion \"--estacion\" va en primer"},
      {{"--comprobar-estacion", "e.ini"}, ARRANQUE_COMPROBAR_ESTACION, "e.ini", "", ""},
      {{"--comprobar-estacion"}, ARRANQUE_ERRONEO, nullptr, "", "Uso: brisalto --comprobar-estacion FICHERO"},
      {{"x", "--comprobar-estacion", "e.ini"},
       ARRANQUE_ERRONEO,
       nullptr,
       "",
       "brisalto: la opcion \"--comprobar-estacion\" va en primer"},
   };
   for (const Caso &c : casos) {
      // Index 0 holds the program's name as in main, so {"--estacion", "e.ini"} is passed with a
      // count of 3.
      std::vector<std::string> textos = {"brisalto"};
      textos.insert(textos.end(), c.argumentos.begin(), c.argumentos.end());
      std::string traza;
      for (const std::string &t : textos)
         traza += "[" + t + "] ";
      SCOPED_TRACE(traza);
      // The pointers go into the strings of textos, so textos must not grow or be reassigned once
      // this list is filled.
      std::vector<char *> argv;
      for (std::string &t : textos)
         argv.push_back(&t[0]);
      argv.push_back(nullptr);
      // A value that no row expects: a call that left the pointer alone would fail even the rows
      // that want nullptr.
      const char *fichero = "antes";
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      int modo = ModoArranque((int)textos.size(), argv.data(), &fichero);
      // Both captures end before the first EXPECT, or the report of a failure would land in the
      // captured text.
      std::string salida = testing::internal::GetCapturedStdout();
      std::string error = testing::internal::GetCapturedStderr();
      EXPECT_EQ(modo, c.modo);
      // A std::string can't be built from nullptr, so "(ninguno)" stands for it on both sides.
      EXPECT_EQ(std::string(fichero == nullptr ? "(ninguno)" : fichero),
                std::string(c.fichero == nullptr ? "(ninguno)" : c.fichero));
      // rfind with position 0 matches only at the start, which makes it a test for a prefix. An
      // empty prefix matches any text, so the two empty() checks below are what catch unexpected
      // output.
      EXPECT_EQ(salida.rfind(c.salida, 0), 0u) << salida;
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
      EXPECT_EQ(salida.empty(), c.salida.empty()) << salida;
      EXPECT_EQ(error.empty(), c.error.empty()) << error;
   }
}

// The usage names every start.
TEST(LineaOrdenes, ElUsoNombraCadaArranque)
{
   // Arrays rather than literals, because argv takes pointers to writable characters.
   char programa[] = "brisalto", ayuda[] = "--help";
   char *argv[] = {programa, ayuda, nullptr};
   const char *fichero = nullptr;
   testing::internal::CaptureStdout();
   ModoArranque(2, argv, &fichero);
   std::string uso = testing::internal::GetCapturedStdout();
   // Each form may stand anywhere in the text; the order and the descriptions beside them are left
   // free.
   for (const char *forma : {"brisalto --estacion FICHERO", "brisalto --guardar-estacion FICHERO",
                             "brisalto --comprobar-estacion FICHERO", "brisalto ARGUMENTO...", "brisalto --help"})
      EXPECT_NE(uso.find(forma), std::string::npos) << forma << " en:\n" << uso;
}

}  // namespace

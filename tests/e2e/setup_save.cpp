// Save and Exit as the next start sees it: the setup utility of the real
// program saves into the allegro.cfg the program reads, with the program
// in another directory than the one it is started from.
#include "tests/support/corrida.h"
#include "tests/support/pantalla.h"
#include "tests/support/setup_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>

using namespace e2e;

namespace {

namespace fs = std::filesystem;

// A value of a configuration text as the library reads it (section and key
// as written by the utility).
std::string Saved(const std::string &text, const std::string &section, const std::string &key)
{
   std::istringstream lines(text);
   std::string line, current;
   while (std::getline(lines, line)) {
      if (!line.empty() && line[0] == '[') {
         current = line.substr(1, line.find(']') - 1);
         continue;
      }
      size_t eq = line.find(" = ");
      if (current == section && eq != std::string::npos && line.substr(0, eq) == key)
         return line.substr(eq + 3);
   }
   return "(absent)";
}

// The program and setup.dat in one directory, started from another that
// holds only datos.dat. allegro.cfg beside the program names the OSS
// driver, which this machine lacks; the operator chooses the simulated
// station in the digital driver list (one down from OSS) and saves. The
// next start, from a third directory, runs on the simulated station: it
// read what the utility wrote.
TEST(SetupSave, TheProgramReadsWhereTheUtilityWrites)
{
   std::string program, output;
   {
      Brisalto b("setup_save_place");
      output = b.Artefactos() + "/salida.wav";
      program = b.Artefactos() + "/programa";
      b.dirPrograma = program;
      b.cfgExtra = {"digi_card = OSSD"};
      b.Copiar("datos.dat");
      fs::create_directories(program);
      fs::copy_file(Brisalto::DirEjecucion() + "/setup.dat", program + "/setup.dat");
      b.Arrancar();
      SetupEntry entry;
      ASSERT_TRUE(EnterSetup(b, {320, 200, true}, &entry)) << b.Stderr();
      b.Teclas(MainMenuKeys(2));
      Dormir(1.5);
      b.Teclas("Tab Tab Tab Down");
      Dormir(0.3);
      b.Captura("driver_choice");
      b.Teclas("Return");
      Dormir(1.5);
      b.Teclas(MainMenuKeys(7));
      ASSERT_EQ(0, b.EsperarFin(30)) << b.Stderr();
      EXPECT_FALSE(b.Existe("allegro.cfg")) << "written in the working directory";
      EXPECT_EQ("SIMU", Saved(LeerFichero(program + "/allegro.cfg"), "sound", "digi_card"));
      fs::remove(output);
   }
   Brisalto next("setup_save_place_next");
   next.dirPrograma = program;
   next.escribirCfg = false;
   next.Copiar("datos.dat");
   next.entorno = {{"DISPLAY", ""}};
   next.Arrancar({"x"});
   for (int i = 0; i < 100 && !fs::exists(output); i++)
      Dormir(0.1);
   Dormir(0.5);
   next.Senal(SIGTERM);
   EXPECT_EQ(0, next.EsperarFin(20)) << next.Stderr();
   EXPECT_TRUE(fs::exists(output)) << "the simulated station did not play\n" << next.Stderr();
}

}  // namespace

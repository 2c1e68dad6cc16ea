// Where a datafile is read from: the working directory's own, else the
// installed one, else the name itself (whose absence the loader reports).
#include "comun/datos_instalados.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(DatosInstalados, PrimeroElDirectorioDeTrabajoLuegoElInstalado)
{
   const fs::path instalado = BRISALTO_DIR_DATOS;
   fs::remove_all(instalado);
   fs::create_directories(instalado);
   std::ofstream(instalado / "voz.dat") << "instalado";
   std::ofstream(instalado / "datos.dat") << "instalado";
   char plantilla[] = "/tmp/datos_instalados_XXXXXX";
   ASSERT_NE(mkdtemp(plantilla), nullptr);
   const fs::path anterior = fs::current_path();
   fs::current_path(plantilla);
   std::ofstream("datos.dat") << "propio";

   struct Caso {
      const char *nombre;
      std::string ruta;
   };
   const Caso casos[] = {
      {"datos.dat", "datos.dat"},                     // the working directory's own
      {"voz.dat", (instalado / "voz.dat").string()},  // none here: the installed one
      {"setup.dat", "setup.dat"},                     // nowhere: the name, for the loader's message
      {"./voz.dat", "./voz.dat"},                     // a path is taken as it is
   };
   for (const Caso &c : casos)
      EXPECT_EQ(RutaDatafile(c.nombre), c.ruta) << c.nombre;

   fs::current_path(anterior);
   fs::remove_all(plantilla);
   fs::remove_all(instalado);
}

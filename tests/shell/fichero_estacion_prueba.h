// A station file of a test's own in a scratch directory: written, read into
// `estacion` as a station run reads it, and read back as text.
#pragma once

#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "comun/parametros.h"
#include "shell/claves_estacion.h"
#include "shell/leer_estacion.h"

class FicheroEstacionPrueba : public ::testing::Test {
protected:
   void SetUp() override
   {
      RestablecerParametros();
      char plantilla[] = "/tmp/brisalto_estacion_XXXXXX";
      ASSERT_NE(mkdtemp(plantilla), nullptr);
      dir = plantilla;
      ruta = dir + "/estacion.ini";
      EstacionInicial(&estacion);
   }
   void TearDown() override
   {
      std::string orden = "rm -rf '" + dir + "'";
      ASSERT_EQ(system(orden.c_str()), 0);
      RestablecerParametros();
   }
   bool Leer(const std::string &texto)
   {
      std::ofstream(ruta, std::ios::binary) << texto;
      error[0] = '\0';
      return LeerEstacion(ruta.c_str(), &estacion, error, sizeof(error)) == TRUE;
   }
   std::string Texto()
   {
      std::ifstream f(ruta, std::ios::binary);
      std::stringstream s;
      s << f.rdbuf();
      return s.str();
   }

   std::string dir, ruta;
   Estacion estacion;
   char error[LARGO_ERROR_ESTACION];
};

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
#include "shell/guardar_estacion.h"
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
   // `texto` as the station file, saved as --guardar-estacion saves it
   // (the dialogs left as the file set them), then read back into
   // `estacion` from the initial choices. Call it in
   // ASSERT_NO_FATAL_FAILURE.
   void GuardarYLeer(const std::string &texto)
   {
      std::ofstream(ruta) << texto;
      Estacion previa;
      testing::internal::CaptureStderr();
      ASSERT_TRUE(PrepararGuardarEstacion(ruta.c_str(), &previa, error, sizeof(error))) << error;
      testing::internal::GetCapturedStderr();
      ASSERT_TRUE(GuardarEstacion(ruta.c_str(), &previa, error, sizeof(error))) << error;
      EstacionInicial(&estacion);
      ASSERT_TRUE(LeerEstacion(ruta.c_str(), &estacion, error, sizeof(error))) << error;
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

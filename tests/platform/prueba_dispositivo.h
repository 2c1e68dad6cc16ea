// The fixture of the tests of a back end on a software device the test
// configures (ALSA, OSS): a directory for the whole suite, the library's
// configuration written into it, the sound removed after each test and the
// library at the end of the suite.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/apoyo.h"

class PruebaDispositivo : public testing::Test {
protected:
   static inline DirectorioPrueba *dir = NULL;

   static void TearDownTestSuite()
   {
      allegro_exit();
      delete dir;
   }

   void TearDown() override { remove_sound(); }

   // Section "sound" of allegro.cfg.
   static void Configurar(const std::string &claves)
   {
      EscribirTexto(dir->Ruta("allegro.cfg"), "[sound]\n" + claves);
      set_config_file(dir->Ruta("allegro.cfg").c_str());
   }
};

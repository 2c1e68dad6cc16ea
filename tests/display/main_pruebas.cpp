// Test entry: the library up with an X display (the tests run under Xvfb).
#include <cstdio>

#include <allegro.h>
#include <gtest/gtest.h>

#include "comun/parametros.h"

int main(int argc, char **argv)
{
   testing::InitGoogleTest(&argc, argv);
   if (allegro_init() != 0) {
      fprintf(stderr, "allegro_init: %s\n", allegro_error);
      return 1;
   }
   RestablecerParametros();
   return RUN_ALL_TESTS();
}

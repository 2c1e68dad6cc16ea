#include "shell/errores.h"
#include <allegro.h>
#include <cstdlib>
void RutinaError(const char *mensaje) { set_gfx_mode(GFX_TEXT, 80, 25, 0, 0); allegro_message("%s", mensaje); allegro_exit(); exit(-1); }
void EsperaActivaTeclado(int) {}

#include "shell/senales.h"
#include <allegro.h>
volatile sig_atomic_t finPedido = 0;
void InstalarSenales() {}
void VigilarEntradaConsola() {}
int TeclaPulsada() { return keypressed() || finPedido; }

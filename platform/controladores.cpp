#include "platform/controladores.h"
void RegistrarControladoresSonido() {}
int IniciarSistemaSinPantalla() { return -1; }

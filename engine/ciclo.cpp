#include "engine/ciclo.h"
volatile int segundos = 0;
void inc_segundos() { segundos = segundos + 1; }

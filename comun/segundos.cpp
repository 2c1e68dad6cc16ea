/*
 * Defines the shared counter, volatile so that waiting loops reread it.
 */
#include "comun/segundos.h"

volatile int segundos = 0;

/*
 * Holds the control PIN and resets it to an empty string.
 */
#include "comun/parametros_control.h"

char pinControl[PIN_CONTROL_MAX + 1];

void RestablecerParametrosControl()
{
   pinControl[0] = '\0';
}

#include "display/tablero.h"


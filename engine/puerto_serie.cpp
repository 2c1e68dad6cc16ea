#include "engine/puerto_serie.h"
int ficheroSerie = -1;

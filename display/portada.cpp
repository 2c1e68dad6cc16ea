#include "display/portada.h"


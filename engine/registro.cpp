#include "engine/registro.h"


#include "engine/reproduccion.h"


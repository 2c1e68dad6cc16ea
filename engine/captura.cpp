#include "engine/captura.h"


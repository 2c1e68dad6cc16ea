#include "engine/buffers.h"


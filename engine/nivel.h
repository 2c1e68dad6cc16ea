// The level's verdict, the first of the cycle's gates (engine/detectores.h):
// a block is above the threshold when its level passes umbral.
#pragma once

#include "engine/detectores.h"

extern const Detector detectorNivel;

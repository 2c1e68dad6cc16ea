// The receiver's carrier line in the repeater cycle (cos): a block counts as
// above the threshold only while the line chosen says the receiver hears a
// carrier (comun/parametros_cos.h). The line is read at every block on the
// PTT's serial line, which answers at once; while the device is not open
// (missing, unplugged) there is no carrier. With no line chosen nothing
// changes.
#pragma once

#include "engine/detectores.h"

// The carrier line's detector (engine/detectores.h), a gate: at the
// cycle's start no carrier heard yet; then whether the block counts as
// above the threshold. A status line at the first block above the
// threshold since the carrier came, and when the carrier goes during a
// reception.
extern const Detector detectorPortadora;

// The tone squelch in the repeater cycle (ctcss_hz): a block counts as
// above the threshold only while the tone's decoder (engine/detector_ctcss.h)
// has the squelch open. The blocks heard while the squelch was closed are
// held (the last 600 ms of them: the time the tone takes to be confirmed),
// and a reception the tone opens starts with them, from the first above the
// threshold. With no tone squelch nothing changes.
#pragma once

#include "engine/detectores.h"

// The squelch's detector (engine/detectores.h). Its preparation: the
// decoder closed, no block held. Its feed: the block to the decoder. Its
// verdict: whether the block counts as above the threshold; a status line
// when the tone opens the squelch, and when it closes it during a
// reception.
extern const Detector detectorSubtono;

// The blocks held before the block that opened the squelch, oldest first,
// from the first above the threshold; none once another block has come.
int BloquesPrevios();
unsigned char *BloquePrevio(int k);

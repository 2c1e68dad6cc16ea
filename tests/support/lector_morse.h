// Morse read back from audio, independently of the program's generator: the
// pitch from the zero crossings, an envelope (the rectified signal averaged
// over one period of that pitch), key-down stretches where the envelope
// passes half its peak, their lengths and the gaps between them classified
// against the shortest element, and the text from a table of its own.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct LecturaMorse {
   std::string texto;           // A-Z, 0-9, '/'; one blank between words; '?' for a code it does not know
   double hz = 0;               // the pitch, from the mean period
   double msUnidad = 0;         // the mean length of the dots, at half amplitude
   double pico = 0;             // largest |x|
   std::vector<double> marcas;  // every key-down stretch, in ms
};

// Reads the Morse in `x` (samples at `radio` Hz, scaled to -1..1): silence
// around and between the elements, a single tone.
LecturaMorse LeerMorse(const std::vector<float> &x, int radio);

}  // namespace e2e

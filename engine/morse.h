// Morse code from a text, at the standard timing: a dot is one unit (1200 /
// wpm ms), a dash three, one unit between the elements of a character, three
// between characters, seven between words.
#pragma once

#include <vector>

struct SAMPLE;

// A key-down stretch in units from the start: [inicio, fin).
struct MarcaMorse {
   int inicio;
   int fin;
};

// The dots and dashes of one character (".-" for 'A' or 'a'), NULL for a
// character Morse has no code for here (letters, digits and '/' have one).
const char *CodigoMorse(char c);

// The key-down stretches of `texto` (characters with a code, spaces between
// words) and its length in units into `*unidades`: up to the end of its last
// element, or through the word space when it ends with a space.
std::vector<MarcaMorse> ManipularMorse(const char *texto, int *unidades);

// The Morse of `texto` at `ppm` words per minute as a sine of `hz` at
// `frecuencia` Hz (engine/tono.h): each key-down stretch keyed on its
// whole length, the last one's fall included. NULL without memory.
SAMPLE *CrearMorse(const char *texto, int ppm, int hz, int frecuencia);

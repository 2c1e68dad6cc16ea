// Text from a file or the command line, shown on a terminal: the bytes that
// a terminal would act on instead of showing, or could not show, written
// as escapes.
#pragma once

#include <string>

// `texto` with every control character (below 32, 127, and the C1 range
// 128..159 written in UTF-8) and every byte that is not part of a
// well-formed UTF-8 character written as \xHH (lower-case hex); the rest,
// accented letters included, as it is.
std::string TextoVisible(const std::string &texto);

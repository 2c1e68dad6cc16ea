// Walking a datafile through before the library loads it: the library's
// loader trusts the sizes a file announces and, on a file cut short, reads
// the end as an object type it calls through a null pointer.
#pragma once

// TRUE when `nombre` is a regular file that opens as a datafile and holds
// every object its header announces, each with all the bytes its sizes
// announce.
int DatafileEntero(const char *nombre);

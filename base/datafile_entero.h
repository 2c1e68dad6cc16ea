// Walking a datafile through before the library loads it: the library's
// loader trusts the sizes a file announces and, on a file cut short, reads
// the end as an object type it calls through a null pointer.
#pragma once

// TRUE when `nombre` (a name in the library's current encoding, as
// load_datafile takes it; "#" for the datafile appended to the executable)
// is a regular file that opens as a datafile and holds every object its
// header announces, each with all the bytes its sizes announce and none of
// them the end marker. A FIFO or a device of that name is refused at once,
// never waited on.
int DatafileEntero(const char *nombre);

// brisalto --comprobar-estacion FICHERO: a station file checked before it
// goes on the air, with the devices it names, and nothing keyed.
#pragma once

// Reads the station file as a station run does (its fault told the same
// way, on stderr) and prints on stdout every setting with its value and
// where it came from: the file ("fichero") or, for a key left out, the
// initial choice ("inicial"). Then checks the PTT device without opening it
// (opening a serial line raises its lines): it is there, a character device
// this user may read and write. Then installs the sound of allegro.cfg (for
// the installed program started without ALLEGRO, the service's
// /etc/brisalto/allegro.cfg) and opens its capture at the chosen rate and
// bits, and closes it. Neither brisalto.lock, log.txt, grabar.raw nor the
// history is touched. Returns the exit status: 0 when everything is in
// order or a device is not there yet (or in use), which may come;
// ESTADO_ESTACION_ERRONEA for a file that does not read or a device that is
// there but cannot be used (not a character device, no permission, the
// format refused).
int ComprobarEstacion(const char *fichero);

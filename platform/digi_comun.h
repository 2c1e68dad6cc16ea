// What every digital driver of ours shares, whatever its device: the rule
// that puts the input on the driver that plays, and a refused install.
#pragma once

#include <allegro.h>

#include <string>

// The detect method's rule for the input side: the capture is installed on
// the driver that plays, so install_sound_input with DIGI_AUTODETECT (which
// the library resolves by walking the whole list, whatever its autodetect
// flags) lands on the same back end as install_sound.
int EntradaSigueSalida(DIGI_DRIVER *controlador);

// An install refused: `motivo` into allegro_error; returns -1.
int RechazarInstalacion(const std::string &motivo);

// The system's error (errno) of the last sound device of ours that did not
// open, for playback or for capture; 0 until one fails, and when a device
// opened but refused the format. Tells a device that is not there (ENOENT,
// ENODEV) from one that refuses; whoever asks sets it to 0 first.
extern int errorAperturaSonido;

// An install refused because the device did not open with the system's
// `error`: RechazarInstalacion, with errorAperturaSonido set.
int RechazarApertura(const std::string &motivo, int error);

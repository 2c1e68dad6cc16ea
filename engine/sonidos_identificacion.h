// What the station's identification sounds like: its library samples, made
// at the engine start (the recorded voice when the station file is read),
// and their playing through the library's voices at the beacon's volume
// (VOL).
#pragma once

#include <string>

struct SAMPLE;

// The callsign in Morse and the recorded message; NULL when not in use.
extern SAMPLE *sonidoMorse;
extern SAMPLE *sonidoVozIdentificacion;

// The recorded message from the PCM WAV at `ruta` (8 or 16 bits, mono or
// stereo, any rate: it plays at its own rate), read without ever waiting on
// anything but a regular file. FALSE with the reason in `*causa`.
int CargarVozIdentificacion(const char *ruta, std::string *causa);

// The Morse of the callsign (with a callsign, and Morse in
// modoIdentificacion) at the output's rate `frecuencia`; followed by the
// recorded message, it ends with a word space. FALSE without memory.
int CrearSonidosIdentificacion(int frecuencia);

// Every sample above, the recorded message included.
void DestruirSonidosIdentificacion();

// Sends the identification: its status line ("identificacion EA4XYZ CW"),
// then the Morse and the recorded message as modoIdentificacion says, each
// waited for as a voice prompt (a key or an end request cuts it short).
void SonarIdentificacion();

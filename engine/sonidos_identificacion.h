// What the station's identification sounds like: its library samples, made
// at the engine start, and their playing through the library's voices at the
// beacon's volume (VOL).
#pragma once

struct SAMPLE;

// The callsign in Morse; NULL when not in use.
extern SAMPLE *sonidoMorse;

// The Morse of the callsign (with a callsign) at the output's rate
// `frecuencia`. FALSE without memory.
int CrearSonidosIdentificacion(int frecuencia);

// Every sample above.
void DestruirSonidosIdentificacion();

// Sends the identification: its status line ("identificacion EA4XYZ CW"),
// then the Morse as modoIdentificacion says, waited for as a voice prompt (a
// key or an end request cuts it short).
void SonarIdentificacion();

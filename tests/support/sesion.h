// One run of the engine as the repeater and direct keying tests drive it:
// the dialogs passed with the test's choices, the watcher naming every change
// of screen, two screenshots of the dashboard, a key at the end, and what the
// run left that every check of it reads.
#pragma once

#include "tests/support/corrida.h"
#include "tests/support/dialogos.h"
#include "tests/support/senal.h"
#include "tests/support/vistas.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

struct Sesion {
   std::unique_ptr<Brisalto> brisalto;
   Vistas vistas;  // loaded by the test for its screen mode
   std::string errorVistas;
   bool dialogos = false;  // both dialogs showed and were closed
   double inicio = -1;     // the engine start (wall clock); -1 if it never came
   int estado = -2;        // the exit status (Brisalto::EsperarFin)
   bool tiempos = false;   // salida.wav.times was there
   double salidaT0 = 0, entradaT0 = 0;
   Aire aire;  // salida.wav on the wall clock
   std::string errorSalida;
   std::vector<Pulso> pulsos;  // the RTS line
   std::vector<Observador::Cambio> cambios;
   Imagen reposo, recepcion;  // the dashboard at 1.5 s and at 3.6 s
};

// With the program started (brisalto->Arrancar): passes the dialogs with
// `eleccion`, has the watcher name the screens with `vistas` from the close
// of the repeater dialog on, captures the dashboard as "tablero_reposo" 1.5 s and
// "tablero_recepcion" 3.6 s after the engine start (standby, then inside a
// first call from 2.3 s), presses a key `fin` seconds after it and waits for
// the exit; then reads the times, salida.wav and serie.txt. `durante`, when
// given, runs after the second screenshot and before the wait for `fin`, with
// the watcher (a test's own doings in the middle of the run); `fin` past by
// then, the key goes at once.
void Recorrer(Sesion *sesion, const Eleccion &eleccion, double fin,
              const std::function<void(Observador &)> &durante = nullptr);

// Where the audio of a playback or of the beacon may begin on the air, in
// seconds after its keying: the fake serial line's time of the "rts 1"
// against salida.wav's own clock, both clocks of the run. No sooner than
// ESPERA PTT, less one mixing period of the simulated station (10 ms, as
// near as a voice's start is placed in the file). No later than ESPERA PTT
// plus what the program does between the keying and the sound: the transmit
// picture's wait for a retrace (under X the library's timer moves the
// retrace counter every 27.5 ms), one 5 ms step of the PTT delay's wait and
// one mixing period; and one block (50 ms) more for the program's threads
// waking late on a busy machine, the lateness its engine takes in its stride
// everywhere else (the capture queue holds a second of blocks).
struct Ventana {
   double desde, hasta;
};
Ventana VentanaEsperaPtt(double esperaPtt);

// For the SetUp of each check of the run: fatal failures unless the dialogs
// showed, the engine started and salida.wav.times was there.
void ComprobarSesion(const Sesion &sesion);

// The dashboard of the run: the standby screenshot matches the expected
// dashboard to `parecido` (the strip and the status picture left out), and
// from standby to the reception only the strip changed, with a trace across
// it (the status picture left out). Fatal failures without the expected
// pictures or the screenshot.
void ComprobarTablero(const Sesion &sesion, double parecido);

}  // namespace e2e

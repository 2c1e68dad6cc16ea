// A station for the engine's tests: the library runs headless with a sound
// driver of the tests' own, whose capture hands out scripted blocks and
// whose voices report what was played. Every call that crosses the engine's
// edges (status pictures, RTS, voices, capture on/off, waits) is written to
// one timeline of events.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct SAMPLE;

// Brings the library up once per process (SYSTEM_NONE, timer, the test
// sound driver as sound and sound input); keys wake the engine's sleep as
// in the program (DespertarConTeclas).
void IniciarEstacionPrueba();

// Timeline of events, separated by spaces:
//   V<n>          status picture n
//   RTS+ / RTS-   TIOCMBIS / TIOCMBIC on the serial line
//   cola<ms>      a pass without a block sleeping (at most ms) until a
//                 block or a wake-up of despertadorCiclo
//   espera<s>     TX-RX wait
//   voz:<name>    a voice started on the sample registered under <name>
//   capt- / capt+ capture stopped / started
//   parada:<sig>  the process stopped for a stop request (SIGTSTP...)
//   linea         a console line of its own (lineasConsola)
extern std::string eventos;
void AnotarEvento(const std::string &evento);
// Takes the events written so far and clears them.
std::string TomarEventos();

// A clock of milliseconds that only the engine's sleeps move: each sleep
// between two checks of a wait adds its length; a pass without a block
// moves it a millisecond at a time until despertadorCiclo has a wake-up or
// the pass's timeout has passed. After every move `alAvanzarReloj` (when
// set) runs: it scripts what happens at a given time (a key, an end
// request, the seconds counter).
extern long long msPrueba;
extern std::function<void()> alAvanzarReloj;
void AvanzarReloj(int ms);
// Runs inside every status picture the engine shows (when set), after the
// picture's event: a picture that hangs, say.
extern std::function<void(int n)> alMostrarVideo;
// Runs while the process is "stopped" for a stop request (DetenerProceso,
// which stops nothing in the tests), after its event parada:<signal>.
extern std::function<void()> alDetenerProceso;
// msPrueba when the latest voice started, when it was stopped after being
// started, and when RTS last went up and down.
extern long long msAlEmpezar;
extern long long msAlParar;
extern long long msRtsArriba;
extern long long msRtsAbajo;

// Capture: blocks handed out by read_sound_input, one per read; none left
// gives 0. Block size that rec_start reports.
extern std::vector<std::vector<unsigned char>> bloquesPendientes;
extern int tamBloqueCaptura;
// When set, a read that finds no block left presses a key.
extern bool teclaAlAcabarBloques;

// Voices. Samples get names for the timeline (unnamed ones show as "?").
void NombrarMuestra(const SAMPLE *muestra, const std::string &nombre);
// Position a started voice reports on each poll. The default reports -1 at
// the first poll (finished). `llamada` counts the polls of this voice from 0.
extern std::function<int(const SAMPLE *muestra, int llamada)> posicionVoz;
// Volume the latest voice had when it started.
extern int volumenUltimaVoz;
// Seconds counter when the latest voice was stopped after being started.
extern int segundosAlParar;
// Bytes of sonidoRepe's recording (contBufferRepe bytes) when its voice
// started.
extern std::vector<unsigned char> grabacionReproducida;

// Keying system calls seen on the fake serial device (any /dev/tty* or
// /dev/serial/* path).
struct LlamadaSerie {
   std::string que;  // "open <path>", "ioctl", "ioctl-fallo", "tcsetattr", "close"
   int flags;        // open flags; tcsetattr: c_cflag
   unsigned long peticion;
   int bits;  // TIOCMBIS, TIOCMBIC: the lines asked
};
extern std::vector<LlamadaSerie> llamadasSerie;
// An ioctl request as the tests write it: "BIS", "BIC", "GET", "EXCL".
std::string NombreIoctl(unsigned long peticion);
// errno the next open of a serial device fails with; 0 opens a fake.
extern int errorAbrirSerie;
// errno each coming ioctl on the fake device fails with, in order (0: it
// works); each call takes the first entry. Empty: every call works.
extern std::vector<int> guionIoctl;
// The modem-status lines (TIOCM_CTS, TIOCM_CAR, TIOCM_DSR) TIOCMGET finds
// up on the fake device, beside RTS and DTR.
extern int lineasEstadoPrueba;
// The same for each coming write on the open keying device (a CM108's
// reports, written to the file the test names as the device).
extern std::vector<int> guionEscrituraLlave;

// Writes to grabar.raw: each call may be scripted to fail or fall short.
// Entry k of the script governs the k-th write call: -1 EINTR, -2 an
// ENOSPC error, n > 0 at most n bytes, 0 a full write.
extern std::vector<int> guionEscritura;
extern std::vector<size_t> escriturasRaw;  // size asked by each write call
// The same for log.txt.
extern std::vector<int> guionEscrituraLog;
extern std::vector<size_t> escriturasLog;

// Console lines of their own (an identification), with the clock of
// milliseconds, the seconds counter and the reception state when each came.
struct LineaConsola {
   long long ms;
   int segundos;
   int estado;
   std::string texto;
};
extern std::vector<LineaConsola> lineasConsola;

// MostrarPlugin calls: the block length it was given and its first bytes.
extern int llamadasPlugin;

// Puts every script and record back to empty; wake-ups still pending are
// taken.
void ReiniciarEstacionPrueba();

// A block of `tam` bytes whose level is `nivel` (0..127). `marca` varies
// the bytes without changing the level, so different blocks differ.
std::vector<unsigned char> BloqueNivel(int tam, int nivel, int marca);

// RutinaError inside the tests throws this instead of ending the process.
struct ErrorFatal {
   std::string mensaje;
};

// One run of the real brisalto for an end-to-end test: a working directory
// prepared from the run directory, the simulated station "SIMU" fed with a
// WAV, the fake serial lines (LD_PRELOAD of serie_falsa), xdotool to drive
// the dialogs, screenshots, and the collection of everything the run left.
//
// Everything of a run stays in <build>/tests/e2e/artefactos/<name>/:
//   trabajo/        the working directory (executable copy, datafiles,
//                   allegro.cfg, log.txt, grabar.raw)
//   entrada.wav     what the station receives
//   salida.wav      what went on the air (+ salida.wav.times)
//   serie.txt       the serial-line events (opens, RTS, DTR, closes)
//   stdout.txt, stderr.txt, acciones.txt (what the test did, with times),
//   *.png           screenshots
#pragma once

#include "tests/support/pantalla.h"
#include "tests/support/senal.h"

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace e2e {

extern const char *const kTitulo;  // the window title, "Brisalto v1.2.1B"

// One line of serie.txt.
struct EventoSerie {
   double t = 0;       // CLOCK_REALTIME seconds
   std::string tipo;   // "open", "open-fail", "rts", "rts-fail", "dtr", "dtr-fail", "hupcl", "ioctl", "close"
   int valor = 0;      // rts, dtr and their -fail: 1 up, 0 down; hupcl: 1 on, 0 off
   std::string resto;  // the rest of the line (device, fd, flags)
};

// A time RTS stayed up; baja is infinite if it never came down.
struct Pulso {
   double sube = 0;
   double baja = 0;
};
std::vector<Pulso> PulsosRts(const std::vector<EventoSerie> &eventos);

// One entry of log.txt: "ON", "OFF" or "SANCION OFF" and its time in seconds.
struct EntradaLog {
   std::string tipo;
   int segundos = 0;
};
// Reads log.txt: the header "Inicio de grabacion\n", then entries "ON h:m:s "
// and "OFF h:m:s \n" / "SANCION OFF h:m:s \n". *exacto says whether the whole
// text followed that format to the byte.
std::vector<EntradaLog> LeerLog(const std::string &texto, bool *exacto);

class Brisalto {
public:
   explicit Brisalto(const std::string &nombre);
   ~Brisalto();  // a run still going is killed
   Brisalto(const Brisalto &) = delete;
   Brisalto &operator=(const Brisalto &) = delete;

   static std::string DirEjecucion();
   const std::string &Artefactos() const { return artefactos_; }
   const std::string &Trabajo() const { return trabajo_; }

   // --- before Arrancar ---
   // Copies a file of the run directory (datos.dat, voz.dat...) into the
   // working directory. The executable is always copied by Arrancar.
   void Copiar(const std::string &fichero);
   void PonerEntrada(const Wav &wav);  // sim_input; without it, silence
   // More lines for [sound] of allegro.cfg; one with the key of a default
   // line (digi_card, sim_input, sim_output) replaces it.
   std::vector<std::string> cfgExtra;
   // Where the executable and allegro.cfg go; empty: the working directory.
   std::string dirPrograma;
   // false: the allegro.cfg already there is left as it is (a run after
   // one that saved it).
   bool escribirCfg = true;
   // stdout a pipe whose reader has gone (as `| head -1` leaves it) instead
   // of stdout.txt.
   bool stdoutCerrado = false;
   // For the program: name, value; an empty value removes the variable (e.g.
   // {"DISPLAY", ""} for a run without any X server).
   std::vector<std::pair<std::string, std::string>> entorno;
   // stdin a terminal of its own (a pseudo-terminal) instead of /dev/null,
   // with the program a background job there, as `./brisalto x &` from an
   // interactive shell leaves it: a stand-in shell, the terminal's session
   // leader, holds its foreground and hands it over on PrimerPlano.
   bool terminalDeFondo = false;

   // Writes allegro.cfg, copies the executable beside it and starts it in
   // the working directory.
   void Arrancar(const std::vector<std::string> &argumentos = {});

   // --- driving, in the coordinates of the program's screen ---
   // Waits for a drawing area of this size (a windowed mode's window, or the
   // centred area of the library's full-screen window) whose content settles
   // (and, given `previa`, differs from it). Clicks, keys and captures then
   // go to that area.
   bool EsperarPantalla(int ancho, int alto, double segundos = 30, const Imagen *previa = nullptr);
   Rect Zona() const { return zona_; }      // that area on the X screen
   void Teclas(const std::string &teclas);  // xdotool key names, blank separated
   // Presses `teclas` and waits until the drawing area has changed and
   // settled (a dialog opened or closed, a field typed into, the focus
   // moved); false if it did not within `segundos`.
   bool TeclasYEsperar(const std::string &teclas, double segundos = 30);
   // A click: mousedown, held until the area shows the press (up to 0.1 s),
   // mouseup.
   void Clic(int x, int y);
   void Marcar(const Rect &casilla);  // clicks a check box (held until the box shows it)
   // Selects entry `indice` of a list box: click, Home, Down × indice.
   void Elegir(const Rect &lista, int indice);
   // Waits for the engine to start: the simulated station's times file, or
   // `observador` seeing a status picture. Returns that instant, or -1.
   double EsperarInicio(Observador &observador, double segundos = 60);
   // Waits for the `n`-th RTS request to `valor` (1 up, 0 down; n from 1) in
   // serie.txt, looking each time the fake serial line writes it; returns its
   // time (as the line logged it), or -1 after
   // `segundos` or once the program has ended without it.
   double EsperarRts(int valor, int n, double segundos);
   // The same for the `n`-th event `tipo` of serie.txt with that value (0 for
   // the events that have none, such as "sigstop").
   double EsperarSerie(const std::string &tipo, int valor, int n, double segundos);
   // Keeps each change the watcher saw as <artefactos>/pantalla_NN_<clase>.png.
   void GuardarCambios(const std::vector<Observador::Cambio> &cambios);
   // Screenshot of the program's screen (Zona) into <artefactos>/<nombre>.png.
   Imagen Captura(const std::string &nombre);
   void Nota(const std::string &texto);  // a line in acciones.txt

   // --- a run on a terminal of its own (terminalDeFondo) ---
   void PrimerPlano();                      // the shell gives the program the terminal (`fg`)
   void Teclear(const std::string &texto);  // typed at the terminal
   // The program's state letter in /proc ('R', 'S', 'T' when stopped...), 0
   // when it is gone.
   char Estado() const;

   // --- ending ---
   pid_t Pid() const { return programa_; }  // the running program (-1 before Arrancar)
   bool Vivo();
   void Senal(int senal);
   // Waits (looking every millisecond) for the program, a child of the
   // test, to be stopped by a signal; returns that signal (SIGTSTP...), or
   // -1 after `segundos` or once it has ended. *cuando gets the time it was
   // seen stopped. Not for a run in the background of a terminal.
   int EsperarParada(double segundos, double *cuando);
   // Exit status 0..255, 128 + signal if killed by one, -1 if it had to be
   // killed after `segundos`.
   int EsperarFin(double segundos);

   // --- results ---
   std::string Stdout() const;
   std::string Stderr() const;
   std::string Texto(const std::string &ficheroDeTrabajo) const;
   std::vector<uint8_t> Bytes(const std::string &ficheroDeTrabajo) const;
   bool Existe(const std::string &ficheroDeTrabajo) const;
   // The CLOCK_REALTIME instants of the first output and input samples.
   bool Tiempos(double *salidaT0, double *entradaT0) const;
   bool Salida(Wav *wav, std::string *error) const;
   std::vector<EventoSerie> Serie() const;

private:
   // Presses the button at (x, y), holds it until something in `objeto`
   // changed on the screen (up to `segundos`) and releases it.
   bool Pulsar(int x, int y, const Rect &objeto, double segundos);
   bool Xdotool(const std::vector<std::string> &argumentos, std::string *salida = nullptr);
   void Cfg(const std::string &dir);
   void ArrancarEnTerminal(const std::vector<std::string> &args, const std::string &asan);
   void Matar();

   std::string nombre_, artefactos_, trabajo_, entrada_;
   pid_t pid_ = -1;       // the child this test waits for: the program, or the stand-in shell
   pid_t programa_ = -1;  // the program
   int maestro_ = -1;     // the terminal's master side
   int ordenes_ = -1;     // to the stand-in shell
   int estado_ = -1;
   std::string ventana_;
   Rect zona_;
};

std::string LeerFichero(const std::string &ruta);

}  // namespace e2e

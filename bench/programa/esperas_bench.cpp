// How the program waits, measured on the real program on the simulated
// station (and on ALSA, on the tests' card with a clock). For each state (standby with the start with arguments,
// standby under X, a reception in direct keying, a reception, its playback, the TX-RX pause and the beacon in repeater
// mode) it prints the processor share of one core and the wake-ups per second of each thread of the program; then the
// RTS latencies against the input's clock, and the retrace wait under X (the library's vsync, and the program's own)
// for comparison. Runs under an X server of its own:
//   tests/support/con_xvfb.sh build/bench/programa/esperas_bench [run...]
// with runs among consola, alsa, dialogos, setup, directo, alsa_directo,
// alsa_directo_5ms, repetidor, nulo, efecto (all by default).
// BRISALTO_BENCH_REPOSO=<s> sets the length of the idle stretches of
// consola, alsa, dialogos, setup, nulo and efecto (60 s by default).
// See docs/benchmarks.md.
#include "bench/programa/hilos_proc.h"
#include "display/retrazado.h"
#include "tests/support/corrida.h"
#include "tests/support/dialogos.h"
#include "tests/support/senal.h"
#include "tests/support/setup_run.h"

#include <allegro.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <thread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace e2e;

namespace {

constexpr int kRadio = 11025;
constexpr long kBloque = 551;       // frames of one capture block at 11025 Hz
constexpr double kEsperaPtt = 0.5;  // ESPERA PTT "0.5''"
constexpr int kFondo = 2;           // the quiet parts: below the threshold, no two blocks alike
constexpr int kFuerte = 60;         // a station
constexpr long kGolpe = 220;        // a 20 ms burst, inside one block
constexpr double kMuestreo = 0.1;   // seconds between two samples of /proc
constexpr float kSonido = 0.008f;   // onset on the air: above the quiet parts' first samples

// Seconds of each idle stretch measured (BRISALTO_BENCH_REPOSO).
double SegundosReposo()
{
   const char *texto = getenv("BRISALTO_BENCH_REPOSO");
   double s = texto != nullptr ? atof(texto) : 0;
   return s > 0 ? s : 60;
}

double Segundos(long frames)
{
   return static_cast<double>(frames) / kRadio;
}

// Instant (wall clock) at which input frame `frame` has been on the air.
double EnAire(double entradaT0, long frame)
{
   return entradaT0 + Segundos(frame);
}

// The input of a run, built piece by piece, with the first frame of each
// station (its first loud sample).
struct Guion {
   Entrada entrada;
   std::vector<long> estaciones;
   uint32_t semilla = 1;

   long Frames() const { return static_cast<long>(entrada.Bytes().size()); }
   void Pieza(long frames, int nivel)
   {
      if (frames > 0)
         entrada.Ruido(Segundos(frames), nivel, semilla++);
   }
   void FondoHasta(long frame) { Pieza(frame - Frames(), kFondo); }
   void Estacion(double segundos)
   {
      estaciones.push_back(Frames());
      Pieza(static_cast<long>(segundos * kRadio), kFuerte);
   }
};

// ---- figures ----

struct Cifras {
   std::vector<double> v;
   void Anadir(double x) { v.push_back(x); }
   std::string Texto() const
   {
      if (v.empty())
         return "   -        -        -     (no data)";
      std::vector<double> o = v;
      std::sort(o.begin(), o.end());
      double mediana = o.size() % 2 ? o[o.size() / 2] : (o[o.size() / 2 - 1] + o[o.size() / 2]) / 2;
      char t[96];
      std::snprintf(t, sizeof t, "%6.1f   %6.1f   %6.1f   (n=%zu)", o.front() * 1000, mediana * 1000, o.back() * 1000,
                    o.size());
      return t;
   }
};

void Latencia(const char *que, const Cifras &c, const std::string &meta)
{
   std::printf("  %-58s %s   %s\n", que, c.Texto().c_str(), meta.c_str());
}

std::string Carga()
{
   std::string l = LeerFichero("/proc/loadavg");
   return l.substr(0, l.find(' ', l.find(' ', l.find(' ') + 1) + 1));
}

// ---- threads by role ----

// Names of the threads of the program: its main thread, the threads we
// name (the sound threads, the watchdog, and under X the library's
// background thread, ours: "fondo x"), and the library's timer, which keeps
// the program's name.
std::map<int, std::string> Papeles(pid_t pid, const std::map<int, UsoHilo> &uso, bool bajoX)
{
   std::map<int, std::string> papeles;
   (void)bajoX;  // under X the library's background thread is ours ("fondo x")
   std::vector<std::string> biblioteca = {"library: timer"};
   size_t siguiente = 0;
   std::string programa = uso.count(pid) ? uso.at(pid).nombre : "brisalto";
   for (const auto &[tid, u] : uso) {
      if (tid == pid)
         papeles[tid] = "main";
      else if (u.nombre != programa)
         papeles[tid] = u.nombre;
      else
         papeles[tid] = siguiente < biblioteca.size() ? biblioteca[siguiente++] : "library";
   }
   return papeles;
}

bool EsDeLaBiblioteca(const std::string &papel)
{
   return papel.compare(0, 7, "library") == 0;
}

void Fila(const std::string &estado, const std::string &hilo, double segundos, double cpu, double despertares,
          double involuntarios)
{
   std::printf("  %-38s %6.1f s  %-16s %7.3f %%  %8.1f  (%.1f)\n", estado.c_str(), segundos, hilo.c_str(), cpu,
               despertares, involuntarios);
}

// One state of a run: the stretches of time it covers.
struct Estado {
   std::string nombre;
   std::vector<std::pair<double, double>> tramos;
};

void InformarEstado(const Estado &estado, const std::vector<Muestra> &muestras, pid_t pid, bool bajoX)
{
   std::map<int, UsoHilo> uso;
   for (const auto &[desde, hasta] : estado.tramos)
      SumarUso(muestras, desde, hasta, &uso);
   if (uso.empty()) {
      std::printf("  %-38s (not measured)\n", estado.nombre.c_str());
      return;
   }
   std::map<int, std::string> papeles = Papeles(pid, uso, bajoX);
   UsoHilo nuestros;
   UsoHilo todos;
   std::string nombre = estado.nombre;
   for (const auto &[tid, u] : uso) {
      Fila(nombre, papeles[tid], u.segundos, u.CpuPorCiento(), u.DespertaresPorSegundo(), u.InvoluntariosPorSegundo());
      nombre = "";
      for (UsoHilo *suma : {&nuestros, &todos}) {
         if (suma == &nuestros && EsDeLaBiblioteca(papeles[tid]))
            continue;
         suma->segundos = u.segundos;
         suma->cpuNs += u.cpuNs;
         suma->voluntarios += u.voluntarios;
         suma->involuntarios += u.involuntarios;
      }
   }
   Fila("", "= our threads", nuestros.segundos, nuestros.CpuPorCiento(), nuestros.DespertaresPorSegundo(),
        nuestros.InvoluntariosPorSegundo());
   Fila("", "= whole program", todos.segundos, todos.CpuPorCiento(), todos.DespertaresPorSegundo(),
        todos.InvoluntariosPorSegundo());
}

// ---- one run of the program ----

struct Corrida {
   std::unique_ptr<Brisalto> brisalto;
   Guion guion;
   Muestreo muestreo;
   double entradaT0 = -1;
   double salidaT0 = -1;
   std::vector<Pulso> pulsos;
   std::vector<Trozo> recepciones;  // the blocks each reception recorded in grabar.raw
   Aire aire;
};

double EsperarEntrada(Brisalto &b)
{
   for (double limite = Ahora() + 60; Ahora() < limite && b.Vivo(); Dormir(0.05)) {
      double salida, entrada;
      if (b.Tiempos(&salida, &entrada) && entrada > 0)
         return entrada;
   }
   return -1;
}

void Encabezado(const std::string &titulo, const std::string &cargaAntes)
{
   std::printf("\n%s (load before: %s, after: %s)\n", titulo.c_str(), cargaAntes.c_str(), Carga().c_str());
   std::printf("  %-38s %8s  %-16s %9s  %8s  %s\n", "state", "measured", "thread", "CPU/core", "wake/s",
               "(of which preempted)");
}

// Starts the program on the run's input, passes the dialogs (when given),
// samples its threads until `fin` seconds after the engine start, ends it
// (a key under X, SIGTERM without), collects what it left and prints the
// run's heading `titulo`.
bool Correr(Corrida *c, const std::string &nombre, const Eleccion *eleccion, double fin, const std::string &titulo)
{
   std::string carga = Carga();
   c->brisalto = std::make_unique<Brisalto>(nombre);
   Brisalto &b = *c->brisalto;
   b.PonerEntrada(c->guion.entrada.wav);
   b.Copiar("datos.dat");
   b.Copiar("voz.dat");
   if (eleccion == nullptr)
      b.entorno = {{"DISPLAY", ""}};
   b.Arrancar(eleccion == nullptr ? std::vector<std::string>{"x"} : std::vector<std::string>{});
   c->muestreo.Empezar(b.Pid(), kMuestreo);
   if (eleccion != nullptr && !PasarDialogos(b, *eleccion)) {
      std::printf("%s: the dialogs did not show (see %s)\n", nombre.c_str(), b.Artefactos().c_str());
      c->muestreo.Parar();
      return false;
   }
   c->entradaT0 = EsperarEntrada(b);
   if (c->entradaT0 < 0) {
      std::printf("%s: the engine did not start (see %s)\n", nombre.c_str(), b.Artefactos().c_str());
      c->muestreo.Parar();
      return false;
   }
   Dormir(c->entradaT0 + fin - Ahora());
   if (eleccion != nullptr)
      b.Teclas("space");
   else
      b.Senal(SIGTERM);
   b.EsperarFin(30);
   c->muestreo.Parar();
   b.Tiempos(&c->salidaT0, &c->entradaT0);
   c->pulsos = PulsosRts(b.Serie());
   c->recepciones = Trozos(b.Bytes("grabar.raw"), c->guion.entrada.Bytes(), kBloque);
   Wav salida;
   std::string error;
   if (b.Salida(&salida, &error))
      c->aire = Aire(salida, c->salidaT0);
   Encabezado(titulo, carga);
   return true;
}

// Standby from 2 s after the engine start to half a second before the first
// station (or `hasta` seconds after the start when there is none).
Estado Reposo(const Corrida &c, double hasta = 0)
{
   double fin = c.guion.estaciones.empty() ? c.entradaT0 + hasta : EnAire(c.entradaT0, c.guion.estaciones[0]) - 0.5;
   return Estado{"standby", {{c.entradaT0 + 2, fin}}};
}

// The block that starts reception i ends on the air at...
double FinBloqueInicial(const Corrida &c, size_t i)
{
   return EnAire(c.entradaT0, c.recepciones[i].inicio + kBloque);
}

// ... and the block that ends it (the next one after its last recorded
// block) at:
double FinBloqueFinal(const Corrida &c, size_t i)
{
   return EnAire(c.entradaT0, c.recepciones[i].inicio + c.recepciones[i].largo + kBloque);
}

// ---- the runs ----

// Standby, start with arguments: no dialogs, no display, no port.
void Consola()
{
   Corrida c;
   double reposo = SegundosReposo();
   c.guion.FondoHasta(static_cast<long>((reposo + 10) * kRadio));
   if (Correr(&c, "bench_consola", nullptr, reposo + 4, "Start with arguments"))
      InformarEstado(Reposo(c, reposo + 2), c.muestreo.Muestras(), c.brisalto->Pid(), false);
}

void MedirAhora(Brisalto &b, const std::string &estado, double segundos, bool bajoX);

// The run's sound on ALSA: the test card with a clock
// (tests/platform/tarjeta_reloj.c), its poll descriptor beating as `latido`
// says ("periodo": once per period, as a real card signals; "5ms"),
// capturing `entrada` from a raw file (entrada.raw), playing into one
// (dispositivo.raw), and writing the instant of each start of a stream into
// inicio.txt. allegro.cfg names it; the program finds it through
// ALSA_CONFIG_PATH. False when the files could not be written.
bool TarjetaReloj(Brisalto &b, const Entrada &entrada, const char *latido)
{
   const std::string &dir = b.Artefactos();
   std::string conf = dir + "/asound.conf";
   std::ofstream raw(dir + "/entrada.raw", std::ios::binary);
   raw.write(reinterpret_cast<const char *>(entrada.Bytes().data()),
             static_cast<std::streamsize>(entrada.Bytes().size()));
   std::ofstream c(conf);
   c << "</usr/share/alsa/alsa.conf>\npcm_type.reloj { lib \"" << BRISALTO_TARJETA_RELOJ << "\" }\n"
     << "pcm.tarjeta { type reloj latido \"" << latido << "\" infile \"" << dir << "/entrada.raw\" file \"" << dir
     << "/dispositivo.raw\" inicio \"" << dir << "/inicio.txt\" }\n";
   if (!raw.flush() || !c.flush())
      return false;
   b.cfgExtra = {"digi_card = ALSA", "alsa_device = tarjeta"};
   b.entorno = {{"DISPLAY", ""}, {"ALSA_CONFIG_PATH", conf}};
   return true;
}

// The CLOCK_REALTIME instants at which the test card's capture streams
// started (their position 0), from its inicio.txt.
std::vector<double> InicioCaptura(const Brisalto &b)
{
   std::istringstream s(LeerFichero(b.Artefactos() + "/inicio.txt"));
   std::vector<double> inicios;
   std::string sentido;
   double t;
   while (s >> sentido >> t)
      if (sentido == "capture")
         inicios.push_back(t);
   return inicios;
}

// Waits for the test card's first capture stream to start: its instant, or
// -1.
double EsperarCaptura(Brisalto &b)
{
   for (double limite = Ahora() + 60; Ahora() < limite && b.Vivo(); Dormir(0.05))
      if (!InicioCaptura(b).empty())
         return InicioCaptura(b)[0];
   return -1;
}

// Standby, start with arguments, on ALSA: the test card signalling once per
// period, capturing quiet noise.
void Alsa()
{
   std::string carga = Carga();
   Brisalto b("bench_alsa");
   Entrada ruido;
   ruido.Ruido(SegundosReposo() + 20, kFondo, 7);
   if (!TarjetaReloj(b, ruido, "periodo"))
      return;
   b.Arrancar({"x"});
   Dormir(3);
   Encabezado("Start with arguments on ALSA, the test card signalling once per period", carga);
   MedirAhora(b, "standby", SegundosReposo(), false);
   b.Senal(SIGTERM);
   b.EsperarFin(10);
}

// The whole program's use over `segundos` from now, as one state.
void MedirAhora(Brisalto &b, const std::string &estado, double segundos, bool bajoX)
{
   Muestreo m;
   m.Empezar(b.Pid(), kMuestreo);
   double desde = Ahora();
   Dormir(segundos);
   double hasta = Ahora();
   m.Parar();
   InformarEstado(Estado{estado, {{desde + 0.2, hasta - 0.2}}}, m.Muestras(), b.Pid(), bajoX);
}

// An input sent through XTest on the benchmark's own connection `d` to the
// X server: `pulsar(True)` presses, `pulsar(False)` releases, held until
// the screen's area `r` changes or for `sostener` seconds; from the press
// to the first change, looked at every half millisecond. -1 when nothing
// changed within 2 s.
double PulsacionAPantalla(Display *d, Brisalto &b, const Rect &r, double sostener,
                          const std::function<void(Bool)> &pulsar)
{
   Pantalla p;
   Rect z = b.Zona();
   Rect mirar{z.x + r.x, z.y + r.y, r.ancho, r.alto};
   Imagen antes = p.Capturar(mirar);
   pulsar(True);
   XFlush(d);
   double t0 = Ahora();
   double cambio = -1;
   bool suelto = false;
   for (double limite = t0 + 2; Ahora() < limite && cambio < 0; Dormir(0.0005)) {
      if (p.Capturar(mirar).px != antes.px)
         cambio = Ahora();
      if (!suelto && (cambio >= 0 || Ahora() > t0 + sostener)) {
         pulsar(False);
         XFlush(d);
         suelto = true;
      }
   }
   if (!suelto)
      pulsar(False);
   return cambio < 0 ? -1 : cambio - t0;
}

// A key (the program's window has the focus), held until the screen shows
// it.
double TeclaAPantalla(Brisalto &b, KeySym tecla, const Rect &r)
{
   Display *d = XOpenDisplay(nullptr);
   if (d == nullptr)
      return -1;
   KeyCode codigo = XKeysymToKeycode(d, tecla);
   double l = PulsacionAPantalla(d, b, r, 2, [&](Bool abajo) { XTestFakeKeyEvent(d, codigo, abajo, CurrentTime); });
   XCloseDisplay(d);
   return l;
}

// A click at (x, y) of the dialog: the pointer moved there and let settle,
// then the button held as a hand holds it, until the area changes or for
// kPulsacion (the dialog looks at the button's state, so a press and
// release sent together may fall between two looks).
constexpr double kPulsacion = 0.08;

double ClicAPantalla(Brisalto &b, int x, int y, const Rect &r)
{
   Display *d = XOpenDisplay(nullptr);
   if (d == nullptr)
      return -1;
   Rect z = b.Zona();
   XTestFakeMotionEvent(d, -1, z.x + x, z.y + y, CurrentTime);
   XFlush(d);
   Dormir(0.1);
   double l =
      PulsacionAPantalla(d, b, r, kPulsacion, [&](Bool abajo) { XTestFakeButtonEvent(d, 1, abajo, CurrentTime); });
   XCloseDisplay(d);
   return l;
}

// The two option dialogs left open (the whole process), then a key's way to
// the screen: Down on a focused list box moves its selection; and a click's
// in the repeater dialog: LOG TXT's check box ticked and cleared.
void Dialogos()
{
   std::string carga = Carga();
   Brisalto b("bench_dialogos");
   b.Copiar("datos.dat");
   b.Arrancar();
   if (!b.EsperarPantalla(320, 200, 60)) {
      std::printf("dialogos: the video dialog did not show (see %s)\n", b.Artefactos().c_str());
      return;
   }
   Encabezado("The option dialogs under X, left open", carga);
   MedirAhora(b, "video dialog, no input", SegundosReposo(), true);
   Cifras latencia;
   b.Clic(video::kFrec.x + 5, video::kFrec.y + 5);
   Dormir(0.3);
   for (int i = 0; i < 20; i++) {
      double l = TeclaAPantalla(b, i % 2 ? XK_Up : XK_Down, video::kFrec);
      if (l >= 0)
         latencia.Anadir(l);
      Dormir(0.2 + (i % 7) * 0.013);
   }
   Imagen video = b.Captura("dialogo_video");
   b.Teclas("ctrl+a");
   Cifras clics;
   if (b.EsperarPantalla(640, 480, 60, &video)) {
      MedirAhora(b, "repeater dialog, no input", SegundosReposo(), true);
      const Rect &casilla = repetidor::kLogTxt;
      for (int i = 0; i < 20; i++) {
         double l = ClicAPantalla(b, casilla.x + 5, casilla.y + casilla.alto / 2, casilla);
         if (l >= 0)
            clics.Anadir(l);
         Dormir(0.2 + (i % 7) * 0.013);
      }
   }
   std::printf("  %-58s %6s   %6s   %6s\n", "Key or click to screen (XTest), ms", "min", "median", "max");
   Latencia("video dialog: Down/Up on FREC Hz -> its list redrawn", latencia, "");
   Latencia("repeater dialog: click on LOG TXT -> its box redrawn", clics, "");
   b.Senal(SIGTERM);
   b.EsperarFin(10);
}

// The setup utility's main menu left open, then a key's way to the screen:
// Tab moves the focus to the next button.
void Setup()
{
   std::string carga = Carga();
   Brisalto b("bench_setup");
   b.Copiar("datos.dat");
   b.Copiar("setup.dat");
   b.Arrancar();
   SetupEntry entrada;
   if (!EnterSetup(b, SetupMode{}, &entrada)) {
      std::printf("setup: the main menu did not show (see %s)\n", b.Artefactos().c_str());
      return;
   }
   Encabezado("The setup utility's main menu under X, left open", carga);
   MedirAhora(b, "setup main menu, no input", SegundosReposo(), true);
   Cifras latencia;
   b.Teclas("shift");  // the window gets the focus
   for (int i = 0; i < 20; i++) {
      double l = TeclaAPantalla(b, XK_Tab, Rect{0, 20, 320, 150});
      if (l >= 0)
         latencia.Anadir(l);
      Dormir(0.3 + (i % 7) * 0.013);
   }
   std::printf("  %-58s %6s   %6s   %6s\n", "Key to screen (XTest), ms", "min", "median", "max");
   Latencia("setup main menu: Tab -> the focus drawn on the next button", latencia, "");
   b.Senal(SIGTERM);
   b.EsperarFin(10);
}

Eleccion EleccionComun()
{
   Eleccion e;
   e.marcarVideo = {video::kPortada};      // no title screen
   e.listasVideo = {{video::kPuerto, 1}};  // COM1
   return e;
}

// The input of the direct keying runs: standby, then eight stations whose
// first loud sample falls at eight places within a block. Each reception is
// followed, once its hold-off has run out, by a 20 ms burst inside one
// block that clears the hold-off, so no hold-off precedes the next one.
void GuionDirecto(Guion *guion)
{
   const int kEstaciones = 8;
   Guion &g = *guion;
   long bloque = 12 * kRadio / kBloque;
   for (int i = 0; i < kEstaciones; i++) {
      g.FondoHasta(bloque * kBloque + 10 + i * kBloque / kEstaciones);
      g.Estacion(2.0);
      bloque = (g.Frames() + 5 * kRadio) / kBloque;
      g.FondoHasta(bloque * kBloque + (kBloque - kGolpe) / 2);
      g.Pieza(kGolpe, kFuerte);
      bloque = (g.Frames() + 3 * kRadio / 2) / kBloque;
   }
   g.FondoHasta(g.Frames() + 3 * kRadio);
}

// What a direct keying run measured: the threads in standby and while
// receiving, then the RTS latencies of its stations, read against
// `metaSonido` (first loud sample → RTS up) and `metaBloque` (end of the
// starting block → RTS up).
void InformarDirecto(const Corrida &c, bool bajoX, const std::string &metaSonido, const std::string &metaBloque)
{
   const Guion &g = c.guion;
   double t0 = c.entradaT0;
   Estado recepcion{"reception, direct keying", {}};
   for (const Pulso &p : c.pulsos)
      recepcion.tramos.push_back({p.sube + 0.2, p.baja - 0.2});
   InformarEstado(Reposo(c), c.muestreo.Muestras(), c.brisalto->Pid(), bajoX);
   InformarEstado(recepcion, c.muestreo.Muestras(), c.brisalto->Pid(), bajoX);

   Cifras sonido, bloqueInicial, bloqueFinal;
   if (c.pulsos.size() != g.estaciones.size() || c.recepciones.size() != g.estaciones.size()) {
      std::printf("  %zu stations, %zu RTS pulses, %zu receptions in grabar.raw: latencies not measured\n",
                  g.estaciones.size(), c.pulsos.size(), c.recepciones.size());
      return;
   }
   for (size_t i = 0; i < g.estaciones.size(); i++) {
      sonido.Anadir(c.pulsos[i].sube - EnAire(t0, g.estaciones[i]));
      bloqueInicial.Anadir(c.pulsos[i].sube - FinBloqueInicial(c, i));
      bloqueFinal.Anadir(c.pulsos[i].baja - FinBloqueFinal(c, i));
   }
   std::printf("  %-58s %6s   %6s   %6s\n", "RTS latency, ms", "min", "median", "max");
   Latencia("first loud sample -> RTS up", sonido, metaSonido);
   Latencia("end of the block that starts the reception -> RTS up", bloqueInicial, metaBloque);
   Latencia("end of the block that ends the reception -> RTS down", bloqueFinal, "");
}

// Direct keying under X, EFECTO "NULO", on the simulated station.
void Directo(double retrazo)
{
   Corrida c;
   GuionDirecto(&c.guion);
   Eleccion e = EleccionComun();
   e.marcarRepetidor = {repetidor::kLogRaw, repetidor::kRepetidor};
   if (!Correr(&c, "bench_directo", &e, c.guion.entrada.Segundos(), "Direct keying under X, EFECTO NULO"))
      return;
   char meta[64];
   std::snprintf(meta, sizeof meta, "goal: <= one retrace wait + 3 = %.0f", retrazo * 1000 + 3);
   InformarDirecto(c, true, "goal: median <= 70, max <= 90", meta);
}

// The device COM1 opens in the station file of the ALSA runs: a USB serial
// adapter's name, a fake serial line (BRISALTO_SERIE_DISPOSITIVOS).
constexpr const char *kAdaptador = "/dev/serial/by-id/usb-banco-if00-port0";

// Direct keying from a station file (`--estacion`, no screen) on ALSA: the
// test card with its poll descriptor beating as `latido` says, PTT on the
// RTS line of COM1, a USB serial adapter; the input of `directo`, from the
// card's clock: its first loud sample at the capture's start + frame /
// 11025.
void AlsaDirecto(const char *latido, const std::string &nombre)
{
   Corrida c;
   GuionDirecto(&c.guion);
   std::string carga = Carga();
   c.brisalto = std::make_unique<Brisalto>(nombre);
   Brisalto &b = *c.brisalto;
   if (!TarjetaReloj(b, c.guion.entrada, latido))
      return;
   std::ofstream(b.Trabajo() + "/estacion.ini") << "[estacion]\nsonido = ALSA\nrepetidor = no\nlog_raw = si\n"
                                                << "puerto_tx = COM1\ndispositivo_com1 = " << kAdaptador << "\n";
   b.entorno.push_back({"BRISALTO_SERIE_DISPOSITIVOS", kAdaptador});
   b.Copiar("datos.dat");
   b.Copiar("voz.dat");
   b.Arrancar({"--estacion", "estacion.ini"});
   c.muestreo.Empezar(b.Pid(), kMuestreo);
   c.entradaT0 = EsperarCaptura(b);
   if (c.entradaT0 < 0) {
      c.muestreo.Parar();
      std::printf("%s: the capture did not start (see %s)\n", nombre.c_str(), b.Artefactos().c_str());
      return;
   }
   Dormir(c.entradaT0 + c.guion.entrada.Segundos() - Ahora());
   b.Senal(SIGTERM);
   b.EsperarFin(30);
   c.muestreo.Parar();
   c.pulsos = PulsosRts(b.Serie());
   c.recepciones = Trozos(b.Bytes("grabar.raw"), c.guion.entrada.Bytes(), kBloque);
   Encabezado(std::string("Direct keying from a station file on ALSA, the test card beating ") +
                 (std::string(latido) == "periodo" ? "once per period" : "every 5 ms"),
              carga);
   if (InicioCaptura(b).size() != 1) {
      std::printf("  the capture started %zu times: latencies not measured\n", InicioCaptura(b).size());
      return;
   }
   char meta[64];
   std::snprintf(meta, sizeof meta, "goal: median <= one block + 15 = %.0f", Segundos(kBloque) * 1000 + 15);
   InformarDirecto(c, false, meta, "");
}

// Repeater mode under X, EFECTO "NULO", TX-RX "4''", the beacon every
// "1 '": standby, three stations (each recorded, played back, then the
// TX-RX pause), and the beacon, which falls due during the third.
void Repetidor(double retrazo)
{
   Corrida c;
   Guion &g = c.guion;
   g.FondoHasta(12 * kRadio);
   g.Estacion(6.0);
   g.FondoHasta(36 * kRadio);
   g.Estacion(3.0);
   g.FondoHasta(52 * kRadio);
   g.Estacion(2.0);
   g.FondoHasta(80 * kRadio);
   Eleccion e = EleccionComun();
   e.marcarRepetidor = {repetidor::kLogRaw};
   e.listasRepetidor = {{repetidor::kTxRx, 4}, {repetidor::kBaliza, 1}, {repetidor::kTiempoBaliza, 0}};
   if (!Correr(&c, "bench_repetidor", &e, g.entrada.Segundos(),
               "Repeater mode under X, EFECTO NULO, TX-RX 4'', beacon every minute"))
      return;
   Estado reposo = Reposo(c);
   Estado grabando{"reception (recording)", {}};
   Estado reproduccion{"playback", {}};
   Estado baliza{"beacon", {}};
   Estado pausa{"TX-RX pause", {}};
   Cifras alPulsar, sonidoGrabacion, sonidoBaliza;
   std::vector<bool> esBaliza(c.pulsos.size(), true);
   for (size_t i = 0; i < c.recepciones.size(); i++) {
      grabando.tramos.push_back({FinBloqueInicial(c, i) + 0.2, FinBloqueFinal(c, i) - 0.2});
      for (size_t k = 0; k < c.pulsos.size(); k++)
         if (esBaliza[k] && c.pulsos[k].sube >= FinBloqueFinal(c, i) - 0.01) {
            esBaliza[k] = false;
            alPulsar.Anadir(c.pulsos[k].sube - FinBloqueFinal(c, i));
            break;
         }
   }
   for (size_t k = 0; k < c.pulsos.size(); k++) {
      const Pulso &p = c.pulsos[k];
      (esBaliza[k] ? baliza : reproduccion).tramos.push_back({p.sube + kEsperaPtt + 0.2, p.baja - 0.2});
      pausa.tramos.push_back({p.baja + 0.2, p.baja + 2.8});
      double inicio = c.aire.PrimerSonido(p.sube, p.baja, kSonido);
      if (inicio > 0)
         (esBaliza[k] ? sonidoBaliza : sonidoGrabacion).Anadir(inicio - p.sube - kEsperaPtt);
   }
   for (const Estado *estado : {&reposo, &grabando, &reproduccion, &pausa, &baliza})
      InformarEstado(*estado, c.muestreo.Muestras(), c.brisalto->Pid(), true);
   char meta[80];
   std::snprintf(meta, sizeof meta, "goal: <= retrace wait + 5 = %.0f", retrazo * 1000 + 5);
   std::printf("  %-58s %6s   %6s   %6s\n", "RTS latency, ms", "min", "median", "max");
   Latencia("end of the block that ends the reception -> RTS up", alPulsar, "");
   Latencia("playback: RTS up -> audio on the air, less ESPERA PTT", sonidoGrabacion, meta);
   Latencia("beacon: RTS up -> audio on the air, less ESPERA PTT", sonidoBaliza, meta);
}

// Standby under X with EFECTO `efecto` (its index in the list): with
// "TRANSPA2" (6) a meter frame, with its retrace wait, for every block; with
// "NULO" (0) nothing drawn.
void Efecto(int efecto, const std::string &nombre, const std::string &titulo)
{
   Corrida c;
   double reposo = SegundosReposo();
   c.guion.FondoHasta(static_cast<long>((reposo + 10) * kRadio));
   Eleccion e = EleccionComun();
   e.marcarRepetidor = {repetidor::kRepetidor};
   e.listasRepetidor = {{repetidor::kEfecto, efecto}};
   if (Correr(&c, nombre, &e, reposo + 4, titulo))
      InformarEstado(Reposo(c, reposo + 2), c.muestreo.Muestras(), c.brisalto->Pid(), true);
}

// A retrace wait entered 60 times at random moments, as the program enters
// it.
Cifras Esperas(void (*esperar)())
{
   Cifras esperas;
   srand(1);
   for (int i = 0; i < 60; i++) {
      Dormir((rand() % 40) / 1000.0);
      double antes = Ahora();
      esperar();
      esperas.Anadir(Ahora() - antes);
   }
   return esperas;
}

void Vsync()
{
   vsync();
}

// The library's wait for a retrace under X (vsync), the yardstick of the
// goals, and the program's own (EsperarRetrazado), which waits for the same
// move of the retrace counter: the seconds of vsync's longest wait.
double MedirRetrazo()
{
   if (allegro_init() != 0)
      return 0;
   set_color_depth(8);
   if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 320, 200, 0, 0) != 0 || install_timer() != 0) {
      allegro_exit();
      return 0;
   }
   Cifras biblioteca = Esperas(Vsync);
   Cifras programa = Esperas(EsperarRetrazado);
   allegro_exit();
   std::printf("  %-58s %6s   %6s   %6s\n", "Retrace wait under X, entered at random moments, ms", "min", "median",
               "max");
   Latencia("the library's vsync", biblioteca, "");
   Latencia("the program's EsperarRetrazado", programa, "");
   return *std::max_element(biblioteca.v.begin(), biblioteca.v.end());
}

}  // namespace

int main(int argc, char **argv)
{
   setvbuf(stdout, nullptr, _IOLBF, 0);
   std::vector<std::string> pedidas(argv + 1, argv + argc);
   auto Pedida = [&](const std::string &n) {
      return pedidas.empty() || std::find(pedidas.begin(), pedidas.end(), n) != pedidas.end();
   };
   std::printf("Waits of the program on the simulated station; %ld processors; load: %s\n",
               sysconf(_SC_NPROCESSORS_ONLN), Carga().c_str());
   std::printf("CPU/core: processor time over the stretch, %% of one core; wake/s: voluntary plus\n"
               "involuntary context switches per second (the preempted ones in brackets).\n\n");
   double retrazo = MedirRetrazo();
   if (Pedida("consola"))
      Consola();
   if (Pedida("alsa"))
      Alsa();
   if (Pedida("dialogos"))
      Dialogos();
   if (Pedida("setup"))
      Setup();
   if (Pedida("directo"))
      Directo(retrazo);
   if (Pedida("alsa_directo"))
      AlsaDirecto("periodo", "bench_alsa_directo");
   if (Pedida("alsa_directo_5ms"))
      AlsaDirecto("5ms", "bench_alsa_directo_5ms");
   if (Pedida("repetidor"))
      Repetidor(retrazo);
   if (Pedida("nulo"))
      Efecto(0, "bench_nulo", "Standby under X, EFECTO NULO");
   if (Pedida("efecto"))
      Efecto(6, "bench_efecto", "Standby under X, EFECTO TRANSPA2");
   return 0;
}

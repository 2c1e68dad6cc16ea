#include "tests/support/corrida.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <poll.h>
#include <regex>
#include <sstream>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace e2e {

constexpr const char *kTitulo = "Brisalto v1.2.1B";

// A file that can't be opened reads as "", the same as an empty one. The readers of the run's
// files count on this when they poll before the program has written anything.
std::string LeerFichero(const std::string &ruta)
{
   std::ifstream f(ruta, std::ios::binary);
   std::stringstream s;
   s << f.rdbuf();
   return s.str();
}

// Turns line events into pulses. A repeated "rts 1" does not start a second pulse, and "close"
// ends one just as "rts 0" does: rts 1 at 2.0, rts 1 at 2.5 and close at 4.0 give a single pulse
// from 2.0 to 4.0. One never ended keeps infinity as its end.
std::vector<Pulso> PulsosRts(const std::vector<EventoSerie> &eventos)
{
   std::vector<Pulso> pulsos;
   bool arriba = false;
   for (const EventoSerie &e : eventos) {
      if (e.tipo != "rts" && e.tipo != "close")
         continue;
      bool sube = e.tipo == "rts" && e.valor == 1;
      if (sube && !arriba)
         pulsos.push_back({e.t, std::numeric_limits<double>::infinity()});
      else if (!sube && arriba)
         pulsos.back().baja = e.t;
      arriba = sube;
   }
   return pulsos;
}

// Reads the entries as seconds: "ON 0:1:5 OFF 0:1:9 \n" after the header gives 65 and 69. *exacto
// turns false at any departure from the format, but the entries read so far are still returned;
// without the header there are none.
std::vector<EntradaLog> LeerLog(const std::string &texto, bool *exacto)
{
   std::vector<EntradaLog> entradas;
   const std::string cabecera = "Inicio de grabacion\n";
   *exacto = texto.compare(0, cabecera.size(), cabecera) == 0;
   if (!*exacto)
      return entradas;
   std::regex entrada("(ON|OFF|SANCION OFF) ([0-9]+):([0-9]+):([0-9]+) (\n?)");
   size_t pos = cabecera.size();
   std::smatch m;
   while (pos < texto.size()) {
      std::string resto = texto.substr(pos);
      // match_continuous ties the match to the start of resto, so stray text between entries ends
      // the reading instead of being skipped. m points into resto and must be used before this
      // pass ends.
      if (!std::regex_search(resto, m, entrada, std::regex_constants::match_continuous)) {
         *exacto = false;
         break;
      }
      int h = std::stoi(m[2]), min = std::stoi(m[3]), s = std::stoi(m[4]);
      // Both "OFF" and "SANCION OFF" close a transmission and so need the newline.
      bool fin = m[1] != "ON";
      // Fields without leading zeros, minutes and seconds below 60, and a
      // newline after exactly the end entries.
      if (min > 59 || s > 59 || (m[3].length() > 1 && m[3].str()[0] == '0') ||
          (m[4].length() > 1 && m[4].str()[0] == '0') || fin != (m[5].length() == 1))
         *exacto = false;
      // An entry with a badly written time is kept too; only *exacto tells of it.
      entradas.push_back({m[1], h * 3600 + min * 60 + s});
      pos += static_cast<size_t>(m.length(0));
   }
   return entradas;
}

std::string Brisalto::DirEjecucion()
{
   return BRISALTO_DIR_EJECUCION;
}

Brisalto::Brisalto(const std::string &nombre)
    : nombre_(nombre), artefactos_(std::string(BRISALTO_DIR_ARTEFACTOS) + "/" + nombre),
      trabajo_(artefactos_ + "/trabajo")
{
   std::error_code ec;
   // An earlier run may have left the directory without write permission, which would make
   // remove_all fail. The error code absorbs the usual case of no earlier run.
   fs::permissions(trabajo_, fs::perms::owner_all, fs::perm_options::add, ec);
   fs::remove_all(artefactos_, ec);
   fs::create_directories(trabajo_);
}

Brisalto::~Brisalto()
{
   // Only a child that was started and has not been reaped is killed; after reaping, its number
   // may belong to another process.
   if (pid_ > 0 && estado_ < 0)
      Matar();
   if (maestro_ >= 0)
      close(maestro_);
   if (ordenes_ >= 0)
      close(ordenes_);
}

// The program's process group, and the stand-in shell's when there is one.
void Brisalto::Matar()
{
   // A negative number signals a whole process group. In a terminal start the program has a group
   // of its own that the shell's does not include, so both are needed; in a direct start the two
   // calls hit the same group.
   if (programa_ > 0)
      kill(-programa_, SIGKILL);
   kill(-pid_, SIGKILL);
   // Reaps the child so that no zombie remains. estado_ is not touched here: a caller that lives
   // on must set it, as EsperarFin does.
   waitpid(pid_, nullptr, 0);
}

void Brisalto::Nota(const std::string &texto)
{
   // Opened and closed for each note, so the log is on disk up to the last action even if the test
   // itself dies.
   std::ofstream f(artefactos_ + "/acciones.txt", std::ios::app);
   char t[32];
   std::snprintf(t, sizeof t, "%.3f ", Ahora());
   f << t << texto << "\n";
}

void Brisalto::Copiar(const std::string &fichero)
{
   fs::copy_file(DirEjecucion() + "/" + fichero, trabajo_ + "/" + fichero, fs::copy_options::overwrite_existing);
}

// Call it before Arrancar: the path is written into allegro.cfg there, and a later change would
// not reach the program.
void Brisalto::PonerEntrada(const Wav &wav)
{
   entrada_ = artefactos_ + "/entrada.wav";
   EscribirWav(entrada_, wav);
}

// The key of a "key = value" line.
static std::string Clave(const std::string &linea)
{
   std::string clave = linea.substr(0, linea.find('='));
   // Cuts the spaces before the '=', so "sim_input = a" gives "sim_input". For a key of nothing
   // but spaces npos + 1 is 0 and all of it is erased.
   clave.erase(clave.find_last_not_of(' ') + 1);
   return clave;
}

void Brisalto::Cfg(const std::string &dir)
{
   std::vector<std::string> lineas = {"digi_card = SIMU", "sim_input = " + entrada_,
                                      "sim_output = " + artefactos_ + "/salida.wav"};
   for (const std::string &extra : cfgExtra) {
      // An extra line takes the place of an earlier one with the same key, be it a default or
      // another extra, so the last one wins and no key appears twice.
      lineas.erase(std::remove_if(lineas.begin(), lineas.end(),
                                  [&extra](const std::string &l) { return Clave(l) == Clave(extra); }),
                   lineas.end());
      lineas.push_back(extra);
   }
   std::ofstream f(dir + "/allegro.cfg");
   f << "[sound]\n";
   for (const std::string &linea : lineas)
      f << linea << "\n";
}

static void Redirigir(const std::string &ruta, int fd)
{
   // If the file can't be opened, fd stays as it was. Otherwise the copy in fd keeps the file open
   // after f is closed.
   int f = open(ruta.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
   if (f >= 0) {
      dup2(f, fd);
      close(f);
   }
}

// In the child: the run's working directory, stdout and stderr, the
// environment, then the program. stdin is left as it is.
static void Ejecutar(const std::vector<std::string> &args, const std::string &trabajo, const std::string &artefactos,
                     bool stdoutCerrado, const std::string &asan,
                     const std::vector<std::pair<std::string, std::string>> &entorno)
{
   // The child leaves with _exit, since exit would flush buffers and run handlers inherited from
   // the test. From here on relative paths are taken from trabajo.
   if (chdir(trabajo.c_str()) != 0)
      _exit(126);
   Redirigir(artefactos + "/stdout.txt", 1);
   int tuberia[2];
   // With its reading end closed, the pipe makes each write to stdout fail with EPIPE or raise
   // SIGPIPE. The stdout.txt made just before stays empty.
   if (stdoutCerrado && pipe(tuberia) == 0) {
      close(tuberia[0]);
      dup2(tuberia[1], 1);
      close(tuberia[1]);
   }
   Redirigir(artefactos + "/stderr.txt", 2);
   setenv("LD_PRELOAD", BRISALTO_SERIE_FALSA, 1);
   setenv("BRISALTO_SERIE_REGISTRO", (artefactos + "/serie.txt").c_str(), 1);
   setenv("ASAN_OPTIONS", asan.c_str(), 1);
   // Applied last, so a test can override even the variables set above. An empty value removes the
   // variable, so one can't be set to the empty string this way.
   for (const auto &v : entorno)
      if (v.second.empty())
         unsetenv(v.first.c_str());
      else
         setenv(v.first.c_str(), v.second.c_str(), 1);
   std::vector<char *> argv;
   for (const std::string &a : args)
      argv.push_back(const_cast<char *>(a.c_str()));
   argv.push_back(nullptr);
   // Returns only on failure. The pointers in argv belong to args, which lives until the new
   // program replaces this process.
   execv(args[0].c_str(), argv.data());
   _exit(127);
}

void Brisalto::Arrancar(const std::vector<std::string> &argumentos)
{
   // dirPrograma moves only the program and its allegro.cfg; the working directory is still
   // trabajo_.
   std::string dir = dirPrograma.empty() ? trabajo_ : dirPrograma;
   fs::create_directories(dir);
   if (escribirCfg)
      Cfg(dir);
   std::string programa = dir + "/brisalto";
   fs::copy_file(DirEjecucion() + "/brisalto", programa, fs::copy_options::overwrite_existing);
   // AddressSanitizer refuses to start when its runtime is not first in the library list, as
   // happens with the LD_PRELOAD set in Ejecutar. Added after any earlier options so that it
   // prevails.
   std::string asan = "verify_asan_link_order=0";
   if (const char *previo = getenv("ASAN_OPTIONS"))
      asan = std::string(previo) + ":" + asan;
   std::vector<std::string> args = {programa};
   args.insert(args.end(), argumentos.begin(), argumentos.end());
   std::string linea = terminalDeFondo ? "start in the background of a terminal:" : "start:";
   for (const std::string &a : args)
      linea += " " + a;
   Nota(linea);
   if (terminalDeFondo) {
      ArrancarEnTerminal(args, asan);
      return;
   }
   pid_ = fork();
   if (pid_ == 0) {
      // Done here and again in the parent, because either may run first: the group must exist
      // before Matar signals it, whichever side gets there.
      setpgid(0, 0);
      // With /dev/null as stdin the program can't take input from the terminal the tests run in.
      int nulo = open("/dev/null", O_RDONLY);
      dup2(nulo, 0);
      Ejecutar(args, trabajo_, artefactos_, stdoutCerrado, asan, entorno);
   }
   if (pid_ > 0)
      setpgid(pid_, pid_);
   programa_ = pid_;
}

// The stand-in shell: a new session whose controlling terminal is the
// pseudo-terminal `esclavo`; the program in a process group of its own
// (a background job: not the terminal's foreground group, and not
// orphaned, since its parent is in the same session). It tells the test
// the program's pid, hands the terminal over on 'f' from `ordenes` and ends
// with the program's exit status (128 + the signal that killed it).
[[noreturn]] static void ShellDePrueba(const std::string &esclavo, int ordenes, int avisoPid,
                                       const std::vector<std::string> &args, const std::string &trabajo,
                                       const std::string &artefactos, bool stdoutCerrado, const std::string &asan,
                                       const std::vector<std::pair<std::string, std::string>> &entorno)
{
   // A session leader without a terminal gets the first one it opens as its controlling terminal,
   // so this has to come before the open.
   setsid();
   int terminal = open(esclavo.c_str(), O_RDWR);
   if (terminal < 0)
      _exit(125);
   signal(SIGTTOU, SIG_IGN);  // tcsetpgrp once the program has the terminal
   pid_t programa = fork();
   if (programa == 0) {
      setpgid(0, 0);
      // An ignored signal stays ignored across exec, so the program would inherit the shell's
      // setting without this.
      signal(SIGTTOU, SIG_DFL);
      dup2(terminal, 0);
      close(terminal);
      Ejecutar(args, trabajo, artefactos, stdoutCerrado, asan, entorno);
   }
   setpgid(programa, programa);
   // The test is blocked reading this pipe until the pid arrives, and it can't learn a
   // grandchild's pid from its own fork.
   if (write(avisoPid, &programa, sizeof programa) != sizeof programa)
      _exit(125);
   struct pollfd orden = {ordenes, POLLIN, 0};
   for (;;) {
      int estado;
      // Without WUNTRACED a stopped program does not count as ended, so the shell waits on. A
      // program killed by SIGTERM (15) makes it leave with 143.
      if (waitpid(programa, &estado, WNOHANG) == programa)
         _exit(WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado));
      // The 10 ms limit paces the loop between looks at the program. Once orden.fd is -1, poll
      // ignores the entry and only sleeps; a closed pipe left in place would return at once each
      // time.
      if (poll(&orden, 1, 10) == 1) {
         char c = 0;
         if (read(ordenes, &c, 1) != 1)
            orden.fd = -1;  // the test has gone: only the wait for the program is left
         else if (c == 'f')
            tcsetpgrp(terminal, programa);
      }
   }
}

void Brisalto::ArrancarEnTerminal(const std::vector<std::string> &args, const std::string &asan)
{
   // O_NOCTTY keeps the test process from acquiring this terminal as its own.
   maestro_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
   if (maestro_ < 0 || grantpt(maestro_) != 0 || unlockpt(maestro_) != 0) {
      Nota("no pseudo-terminal");
      return;
   }
   // ptsname returns a buffer that it reuses, hence the copy.
   std::string esclavo = ptsname(maestro_);
   int ordenes[2], avisoPid[2];
   if (pipe2(ordenes, O_CLOEXEC) != 0 || pipe2(avisoPid, O_CLOEXEC) != 0)
      return;
   pid_ = fork();
   if (pid_ == 0) {
      close(ordenes[1]);
      close(avisoPid[0]);
      ShellDePrueba(esclavo, ordenes[0], avisoPid[1], args, trabajo_, artefactos_, stdoutCerrado, asan, entorno);
   }
   // The parent must drop its copies of the child's ends: with avisoPid[1] still open, the read
   // below would block forever if the shell died before writing.
   close(ordenes[0]);
   close(avisoPid[1]);
   ordenes_ = ordenes[1];
   // With -1 Matar leaves out the program's group and Estado answers 0.
   if (pid_ < 0 || read(avisoPid[0], &programa_, sizeof programa_) != sizeof programa_)
      programa_ = -1;
   close(avisoPid[0]);
   Nota("program pid " + std::to_string(programa_) + ", stand-in shell pid " + std::to_string(pid_));
}

void Brisalto::PrimerPlano()
{
   Nota("fg");
   // Only asks for the handover and returns; the shell carries it out when its poll sees the 'f'.
   if (ordenes_ >= 0 && write(ordenes_, "f", 1) != 1)
      Nota("  (the stand-in shell is gone)");
}

// Text enters at the master side as if typed. With the terminal's usual settings a control
// character acts as one: "\x03" sends SIGINT to the foreground group.
void Brisalto::Teclear(const std::string &texto)
{
   Nota("typed " + std::to_string(texto.size()) + " characters");
   if (maestro_ >= 0 && write(maestro_, texto.data(), texto.size()) != (ssize_t)texto.size())
      Nota("  (typing failed)");
}

char Brisalto::Estado() const
{
   // "pid (name) S ...": the state follows the last ')'.
   std::string stat = LeerFichero("/proc/" + std::to_string(programa_) + "/stat");
   // The name itself may hold parentheses, so the search runs from the end. A process that is gone
   // has no stat file, and the empty text gives 0.
   size_t cierre = stat.rfind(')');
   if (programa_ <= 0 || cierre == std::string::npos || cierre + 2 >= stat.size())
      return 0;
   return stat[cierre + 2];
}

// Runs xdotool with a time limit; its stdout goes to *salida when given.
bool Brisalto::Xdotool(const std::vector<std::string> &argumentos, std::string *salida)
{
   std::string fichero = artefactos_ + "/.xdotool";
   std::string linea = "xdotool";
   for (const std::string &a : argumentos)
      linea += " " + a;
   Nota(linea);
   pid_t pid = fork();
   if (pid == 0) {
      Redirigir(fichero, 1);
      // A call that hangs is cut off after 15 s; timeout then exits with a status other than 0,
      // which counts as a failure below.
      std::vector<std::string> args = {"timeout", "15", "xdotool"};
      args.insert(args.end(), argumentos.begin(), argumentos.end());
      std::vector<char *> argv;
      for (const std::string &a : args)
         argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execvp("timeout", argv.data());
      _exit(127);
   }
   int estado = -1;
   waitpid(pid, &estado, 0);
   if (salida)
      *salida = LeerFichero(fichero);
   bool bien = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
   if (!bien)
      Nota("  (xdotool failed)");
   return bien;
}

// With nothing to compare against, any picture counts as different. Pictures of unlike size are
// compared only where they overlap.
static bool Distinta(const Imagen &img, const Imagen *previa)
{
   if (!previa || previa->Vacia())
      return true;
   for (int y = 0; y < std::min(img.alto, previa->alto); y++)
      for (int x = 0; x < std::min(img.ancho, previa->ancho); x++)
         if (img.En(x, y) != previa->En(x, y))
            return true;
   return false;
}

bool Brisalto::EsperarPantalla(int ancho, int alto, double segundos, const Imagen *previa)
{
   std::string tam = std::to_string(ancho) + "x" + std::to_string(alto);
   double limite = Ahora() + segundos;
   Pantalla pantalla;
   Imagen antes;
   // Settled means three things at once: more than one colour (a window not drawn yet has a single
   // one), the same pixels as the look 0.3 s before, and a difference from `previa`. The first
   // look can't pass, since `antes` is still empty.
   while (Ahora() < limite && Vivo()) {
      Rect zona;
      unsigned long id = pantalla.BuscarVentana(ancho, alto, &zona);
      Imagen img = id ? pantalla.Capturar(zona) : Imagen();
      bool colores = false;
      for (uint32_t p : img.px)
         if (p != img.px[0]) {
            colores = true;
            break;
         }
      if (colores && img.px == antes.px && Distinta(img, previa)) {
         // Stored only on success, so after a timeout keys and clicks still go to the last window
         // found.
         ventana_ = std::to_string(id);
         zona_ = zona;
         Nota("screen " + tam + " settled at " + std::to_string(zona.x) + "," + std::to_string(zona.y) + " (window " +
              ventana_ + ")");
         return true;
      }
      antes = std::move(img);
      Dormir(0.3);
   }
   Nota("screen " + tam + " did not settle");
   return false;
}

// Takes key names as xdotool knows them, separated by blanks, such as "Home Down Down". They go in
// a single call, 80 ms apart, once the window has the focus.
void Brisalto::Teclas(const std::string &teclas)
{
   std::vector<std::string> args = {"windowfocus", "--sync", ventana_, "key", "--delay", "80"};
   std::istringstream s(teclas);
   std::string tecla;
   while (s >> tecla)
      args.push_back(tecla);
   Xdotool(args);
}

bool Brisalto::TeclasYEsperar(const std::string &teclas, double segundos)
{
   // Taken before the keys are sent: after them, a quick redraw could already be in the picture,
   // and the wait would look for a change that had passed.
   Imagen antes = Pantalla().Capturar(zona_);
   Teclas(teclas);
   return EsperarPantalla(zona_.ancho, zona_.alto, segundos, &antes);
}

// Whether two rectangles share a pixel.
static bool Solapan(const Rect &a, const Rect &b)
{
   // Areas that merely touch do not overlap: with a.x 0, a.ancho 10 and b.x 10, the test 10 < 10
   // fails.
   return a.ancho > 0 && b.ancho > 0 && a.x < b.x + b.ancho && b.x < a.x + a.ancho && a.y < b.y + b.alto &&
          b.y < a.y + a.alto;
}

// x, y and objeto count from the corner of zona_. The result tells whether the press was seen to
// change pixels within objeto.
bool Brisalto::Pulsar(int x, int y, const Rect &objeto, double segundos)
{
   Xdotool({"mousemove", std::to_string(zona_.x + x), std::to_string(zona_.y + y)});
   // The library draws its pointer where it went: the area once that is
   // done (the same twice, 50 ms apart), so only the press changes it after.
   Pantalla pantalla;
   Imagen antes, ahora = pantalla.Capturar(zona_);
   // An empty `antes` forces at least one comparison of two looks. After 1 s it goes on even if
   // the area is still changing.
   for (double limite = Ahora() + 1; Ahora() < limite && (antes.Vacia() || ahora.px != antes.px);) {
      Dormir(0.05);
      antes = std::move(ahora);
      ahora = pantalla.Capturar(zona_);
   }
   Xdotool({"mousedown", "1"});
   // Held down until the dialog shows the press: it follows the button while
   // it is down, so a press and a release that both fall between two of its
   // looks (a busy machine) are never lost.
   bool visto = false;
   for (double limite = Ahora() + segundos; !visto && Ahora() < limite; Dormir(0.02)) {
      ahora = pantalla.Capturar(zona_);
      visto = !ahora.Vacia() && Solapan(Diferencias(ahora, antes), objeto);
   }
   // Short waits, like the 0.1 s of Clic, expect to see nothing at times, so only waits of a
   // second or more leave a note.
   if (!visto && segundos >= 1)
      Nota("  (the press did not show)");
   // The pause gives the dialog time to see the button up before the next action.
   Xdotool({"mouseup", "1", "sleep", "0.1"});
   return visto;
}

// The whole area serves as the object, so any change ends the press, and whether one was seen is
// ignored.
void Brisalto::Clic(int x, int y)
{
   // Not every object shows a press (a list box's row already chosen): then
   // the button is released after 0.1 s, since the library's own loop that
   // follows a held button runs flat out.
   Pulsar(x, y, {0, 0, zona_.ancho, zona_.alto}, 0.1);
}

// Presses 5 pixels in from the left edge at half height, and waits up to 5 s for a change inside
// the box itself.
void Brisalto::Marcar(const Rect &casilla)
{
   Pulsar(casilla.x + 5, casilla.y + casilla.alto / 2, casilla, 5);
}

// indice counts from 0. Home first makes the result independent of the row chosen before: 2 sends
// "Home Down Down".
void Brisalto::Elegir(const Rect &lista, int indice)
{
   Imagen antes = Pantalla().Capturar(zona_);
   // Left part of the row, clear of the scroll bar.
   Clic(lista.x + std::min(20, lista.ancho / 3), lista.y + lista.alto / 2);
   std::string teclas = "Home";
   for (int i = 0; i < indice; i++)
      teclas += " Down";
   Teclas(teclas);
   // The dialog takes its keys in turn; a click that comes before it has
   // used them all moves the focus, and the rest land in the next list. So
   // the next step waits until the list shows its entry with the focus
   // (changed and settled).
   EsperarPantalla(zona_.ancho, zona_.alto, 5, &antes);
}

// Returns when the engine started, by whichever sign comes first: the times file with both its
// entries, or one of the pictures estado0 to estado4. -1 means the program ended or time ran out.
double Brisalto::EsperarInicio(Observador &observador, double segundos)
{
   double limite = Ahora() + segundos;
   while (Ahora() < limite && Vivo()) {
      double salida, entrada;
      if (Tiempos(&salida, &entrada) && entrada > 0) {
         Nota("engine started (input_t0)");
         return entrada;
      }
      for (int n = 0; n < 5; n++) {
         double t = observador.Primera("estado" + std::to_string(n));
         if (t > 0) {
            Nota("engine started (first status picture)");
            return t;
         }
      }
      Dormir(0.1);
   }
   Nota("engine start not seen");
   return -1;
}

// Whether the inotify events read from `avisos` name `fichero`.
static bool Nombrado(int avisos, const std::string &fichero)
{
   // The buffer is read as inotify_event structures, so it needs their alignment.
   alignas(inotify_event) char eventos[4096];
   bool visto = false;
   ssize_t n;
   // Reads until the non-blocking descriptor is empty, even after a match, so that events already
   // handled don't wake the next poll.
   while ((n = read(avisos, eventos, sizeof eventos)) > 0)
      for (ssize_t i = 0; i < n;) {
         const inotify_event *e = reinterpret_cast<const inotify_event *>(eventos + i);
         visto = visto || (e->len > 0 && fichero == e->name);
         // Records vary in length: the fixed part is followed by e->len bytes of name.
         i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
   return visto;
}

// n counts from 1 over the whole run, not from the call: an event already in the file is returned
// at once.
double Brisalto::EsperarRts(int valor, int n, double segundos)
{
   return EsperarSerie("rts", valor, n, segundos);
}

double Brisalto::EsperarSerie(const std::string &tipo, int valor, int n, double segundos)
{
   // The fake serial line writes each event as it happens: woken by every
   // write into the run's directory, serie.txt is read again when it was
   // the one written (and every 50 ms, to see the program's end).
   int avisos = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
   // The watch is in place before the first read, so a write between the two still wakes the poll.
   // If it can't be set up, the loop falls back to reading every millisecond.
   if (avisos >= 0 && inotify_add_watch(avisos, artefactos_.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE) < 0) {
      close(avisos);
      avisos = -1;
   }
   double limite = Ahora() + segundos, t = -1;
   for (bool leer = true; t < 0;) {
      // Asked before the file is read: the other way round, events written between the read and
      // the program's exit would be lost.
      bool vivo = Vivo();
      int vistos = 0;
      // A pass that need not read gets an empty list. Each read counts afresh from the first
      // event, so skipping one loses nothing.
      for (const EventoSerie &e : leer ? Serie() : std::vector<EventoSerie>())
         if (e.tipo == tipo && e.valor == valor && ++vistos == n) {
            t = e.t;
            break;
         }
      double resta = limite - Ahora();
      if (t >= 0 || !vivo || resta <= 0)
         break;
      if (avisos < 0) {
         Dormir(0.001);
         continue;
      }
      pollfd p = {avisos, POLLIN, 0};
      // The extra millisecond keeps a short remainder from becoming 0 and spinning: 0.0004 s left
      // gives 1 ms. A timeout also leads to a read, in case a notice was missed.
      leer = poll(&p, 1, static_cast<int>(std::min(0.05, resta) * 1000) + 1) <= 0 || Nombrado(avisos, "serie.txt");
   }
   if (avisos >= 0)
      close(avisos);
   return t;
}

void Brisalto::GuardarCambios(const std::vector<Observador::Cambio> &cambios)
{
   for (size_t i = 0; i < cambios.size(); i++) {
      char nombre[64];
      // The index keeps the files in order of time: change 3 of class estado1 becomes
      // pantalla_03_estado1.png. The leading slash joins the path and is skipped in the note.
      std::snprintf(nombre, sizeof nombre, "/pantalla_%02zu_%s", i, cambios[i].clase.c_str());
      // The later picture is preferred when there is one.
      const Imagen &img = cambios[i].imagenLuego.Vacia() ? cambios[i].imagen : cambios[i].imagenLuego;
      GuardarPng(img, artefactos_ + nombre + ".png");
      char t[32];
      std::snprintf(t, sizeof t, "%.3f", cambios[i].t);
      Nota(std::string("screen ") + t + " " + cambios[i].clase + " (" + (nombre + 1) + ".png)");
   }
}

Imagen Brisalto::Captura(const std::string &nombre)
{
   Pantalla pantalla;
   Imagen img = pantalla.Capturar(zona_);
   GuardarPng(img, artefactos_ + "/" + nombre + ".png");
   Nota("screenshot " + nombre + ".png");
   return img;
}

// More than a query: the call that finds the child ended reaps it and records its status, and
// later calls answer from estado_ without waiting again. In a terminal start it is the shell that
// is asked, which ends shortly after the program.
bool Brisalto::Vivo()
{
   if (pid_ <= 0 || estado_ >= 0)
      return false;
   int estado;
   pid_t r = waitpid(pid_, &estado, WNOHANG);
   if (r == pid_) {
      estado_ = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
      Nota("exit status " + std::to_string(estado_));
      return false;
   }
   return r == 0;
}

void Brisalto::Senal(int senal)
{
   if (Vivo()) {
      Nota("signal " + std::to_string(senal));
      kill(programa_, senal);
   }
}

int Brisalto::EsperarParada(double segundos, double *cuando)
{
   double limite = Ahora() + segundos;
   while (pid_ > 0 && estado_ < 0 && Ahora() < limite) {
      int estado;
      // WUNTRACED makes waitpid report a stop as well as an end, which Vivo does not. Only pid_ is
      // watched, so in a terminal start a stop of the program itself shows in Estado instead.
      pid_t r = waitpid(pid_, &estado, WNOHANG | WUNTRACED);
      if (r == pid_ && WIFSTOPPED(estado)) {
         *cuando = Ahora();
         Nota("stopped by signal " + std::to_string(WSTOPSIG(estado)));
         return WSTOPSIG(estado);
      }
      if (r == pid_) {
         estado_ = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
         Nota("exit status " + std::to_string(estado_));
         return -1;
      }
      if (r != 0)
         return -1;
      // The short sleep keeps the time given in *cuando close to the stop.
      Dormir(0.001);
   }
   return -1;
}

int Brisalto::EsperarFin(double segundos)
{
   double limite = Ahora() + segundos;
   while (Vivo()) {
      if (Ahora() >= limite) {
         Nota("no exit in time: killed");
         Matar();
         // No real status reaches 1000 (the highest is 255), and being positive it tells Vivo and
         // the destructor that the child is already reaped.
         estado_ = 1000;
         return -1;
      }
      Dormir(0.05);
   }
   return estado_;
}

std::string Brisalto::Stdout() const
{
   return LeerFichero(artefactos_ + "/stdout.txt");
}

std::string Brisalto::Stderr() const
{
   return LeerFichero(artefactos_ + "/stderr.txt");
}

std::string Brisalto::Texto(const std::string &ficheroDeTrabajo) const
{
   return LeerFichero(trabajo_ + "/" + ficheroDeTrabajo);
}

std::vector<uint8_t> Brisalto::Bytes(const std::string &ficheroDeTrabajo) const
{
   std::string s = Texto(ficheroDeTrabajo);
   return std::vector<uint8_t>(s.begin(), s.end());
}

bool Brisalto::Existe(const std::string &ficheroDeTrabajo) const
{
   return fs::exists(trabajo_ + "/" + ficheroDeTrabajo);
}

// True only with both entries present. One found alone is still stored through its pointer, so the
// values count only when the result is true.
bool Brisalto::Tiempos(double *salidaT0, double *entradaT0) const
{
   std::istringstream s(LeerFichero(artefactos_ + "/salida.wav.times"));
   std::string clave;
   double valor;
   bool salida = false, entrada = false;
   while (s >> clave >> valor) {
      if (clave == "output_t0") {
         *salidaT0 = valor;
         salida = true;
      } else if (clave == "input_t0") {
         *entradaT0 = valor;
         entrada = true;
      }
   }
   return salida && entrada;
}

bool Brisalto::Salida(Wav *wav, std::string *error) const
{
   return LeerWav(artefactos_ + "/salida.wav", wav, error);
}

std::vector<EventoSerie> Brisalto::Serie() const
{
   std::vector<EventoSerie> eventos;
   std::istringstream s(LeerFichero(artefactos_ + "/serie.txt"));
   std::string linea;
   while (std::getline(s, linea)) {
      std::istringstream l(linea);
      EventoSerie e;
      // Skips blank lines and those without both a time and a type.
      if (!(l >> e.t >> e.tipo))
         continue;
      // Only these types carry a number. Trying to read one from "close" would put the stream in a
      // failed state, and getline would then leave resto empty.
      if (e.tipo == "rts" || e.tipo == "rts-fail" || e.tipo == "dtr" || e.tipo == "dtr-fail" || e.tipo == "hupcl")
         l >> e.valor;
      std::getline(l, e.resto);
      eventos.push_back(e);
   }
   return eventos;
}

}  // namespace e2e

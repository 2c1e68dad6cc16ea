// Link-time wrappers (-Wl,--wrap=...) of the calls that leave the engine:
// the serial and raw-file system calls, the other areas' routines, the
// engine's sleeps and the watchdog's clock. They record into the test
// station's timeline and move its clock of milliseconds.
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <allegro.h>

#include "comun/errores.h"
#include "comun/parada.h"
#include "comun/llave_transmisor.h"
#include "comun/parametros.h"
#include "comun/salidas_estado.h"
#include "comun/segundos.h"
#include "display/consola.h"
#include "display/efectos.h"
#include "display/tablero.h"
#include "engine/espera.h"
#include "engine/ciclo.h"
#include "engine/espera_teclado.h"
#include "engine/registro.h"
#include "estacion_prueba.h"
#include "platform/cola_captura.h"
#include "platform/despertador.h"
#include "platform/reloj.h"
#include "tests/support/envoltura.h"

ENVOLTURA(open);
ENVOLTURA(ioctl);
ENVOLTURA(tcgetattr);
ENVOLTURA(tcsetattr);
ENVOLTURA(close);
ENVOLTURA(write);
ENVOLTURA(EsperarBloqueCaptura);
ENVOLTURA(PausaEntreSondeos);
ENVOLTURA(AnunciarImagen);
ENVOLTURA(MostrarPlugin);
ENVOLTURA(EsperaActivaTeclado);
ENVOLTURA(RutinaError);
ENVOLTURA(MilisegundosMonotonos);
ENVOLTURA(DetenerProceso);
ENVOLTURA(EscribirLineaConsola);

std::vector<LlamadaSerie> llamadasSerie;
int errorAbrirSerie = 0;
std::vector<int> guionIoctl;
int lineasEstadoPrueba = 0;
std::vector<int> guionEscrituraLlave;
std::vector<int> guionEscritura;
std::vector<size_t> escriturasRaw;
std::vector<int> guionEscrituraLog;
std::vector<size_t> escriturasLog;
int llamadasPlugin = 0;
std::vector<LineaConsola> lineasConsola;

std::string NombreIoctl(unsigned long peticion)
{
   switch (peticion) {
   case TIOCMBIS:
      return "BIS";
   case TIOCMBIC:
      return "BIC";
   case TIOCMGET:
      return "GET";
   case TIOCEXCL:
      return "EXCL";
   default:
      return std::to_string(peticion);
   }
}

static int ficheroSerieFalso = -1;
// The CM108 chip's stand-in (a file at dispositivoCm108) while open.
static int ficheroCm108 = -1;
// The fake line's settings: as Linux opens a serial line, HUPCL on.
static tcflag_t controlSerieFalso = 0;

// Serial lines: the COM entries' defaults and whatever a test maps them to.
static bool EsLineaSerie(const char *ruta)
{
   return strncmp(ruta, "/dev/tty", 8) == 0 || strncmp(ruta, "/dev/serial/", 12) == 0;
}

extern "C" {

int __wrap_open(const char *ruta, int flags, ...)
{
   mode_t modo = 0;
   if (flags & (O_CREAT | O_TMPFILE)) {
      va_list args;
      va_start(args, flags);
      modo = va_arg(args, mode_t);
      va_end(args);
   }
   if (dispositivoCm108[0] != '\0' && strcmp(ruta, dispositivoCm108) == 0) {
      ficheroCm108 = __real_open(ruta, flags, modo);
      return ficheroCm108;
   }
   if (!EsLineaSerie(ruta))
      return __real_open(ruta, flags, modo);

   llamadasSerie.push_back({std::string("open ") + ruta, flags, 0, 0});
   if (errorAbrirSerie != 0) {
      errno = errorAbrirSerie;
      return -1;
   }
   ficheroSerieFalso = __real_open("/dev/null", O_RDWR | O_CLOEXEC);
   controlSerieFalso = CS8 | CREAD | HUPCL | B9600;
   return ficheroSerieFalso;
}

int __wrap_tcgetattr(int fd, struct termios *ajustes) noexcept
{
   if (fd != ficheroSerieFalso || fd == -1)
      return __real_tcgetattr(fd, ajustes);
   *ajustes = {};
   ajustes->c_cflag = controlSerieFalso;
   return 0;
}

int __wrap_tcsetattr(int fd, int cuando, const struct termios *ajustes) noexcept
{
   if (fd != ficheroSerieFalso || fd == -1)
      return __real_tcsetattr(fd, cuando, ajustes);
   llamadasSerie.push_back({"tcsetattr", (int)ajustes->c_cflag, 0, 0});
   controlSerieFalso = ajustes->c_cflag;
   return 0;
}

// Anything but the fake line is no terminal. On the fake line, TIOCMGET
// finds both lines up and the modem-status lines of lineasEstadoPrueba,
// TIOCEXCL (no argument) is taken.
int __wrap_ioctl(int fd, unsigned long peticion, ...) noexcept
{
   va_list args;
   va_start(args, peticion);
   int *argumento = va_arg(args, int *);
   va_end(args);
   if (fd != ficheroSerieFalso || fd == -1) {
      errno = ENOTTY;
      return -1;
   }
   int bits = (peticion == TIOCMBIS || peticion == TIOCMBIC) ? *argumento : 0;
   int error = 0;
   if (!guionIoctl.empty()) {
      error = guionIoctl.front();
      guionIoctl.erase(guionIoctl.begin());
   }
   if (error != 0) {
      llamadasSerie.push_back({"ioctl-fallo", 0, peticion, bits});
      errno = error;
      return -1;
   }
   llamadasSerie.push_back({"ioctl", 0, peticion, bits});
   if (peticion == TIOCMGET) {
      *argumento = TIOCM_RTS | TIOCM_DTR | lineasEstadoPrueba;
   } else if (peticion == TIOCMBIS) {
      AnotarEvento("RTS+");
      msRtsArriba = msPrueba;
   } else if (peticion == TIOCMBIC) {
      AnotarEvento("RTS-");
      msRtsAbajo = msPrueba;
   }
   return 0;
}

int __wrap_close(int fd)
{
   if (fd != -1 && fd == ficheroSerieFalso) {
      llamadasSerie.push_back({"close", 0, 0, 0});
      ficheroSerieFalso = -1;
   }
   if (fd != -1 && fd == ficheroCm108)
      ficheroCm108 = -1;
   return __real_close(fd);
}

// The keying device's writes (a CM108's reports) go to its file unless the
// script fails them; grabar.raw's and log.txt's follow their own scripts.
static ssize_t EscribirLlave(int fd, const void *datos, size_t cuantos)
{
   int error = 0;
   if (!guionEscrituraLlave.empty()) {
      error = guionEscrituraLlave.front();
      guionEscrituraLlave.erase(guionEscrituraLlave.begin());
   }
   if (error != 0) {
      errno = error;
      return -1;
   }
   return __real_write(fd, datos, cuantos);
}

// A write to grabar.raw or log.txt, as entry k of its file's script says
// for its k-th write call.
static ssize_t EscribirConGuion(int fd, const void *datos, size_t cuantos, const std::vector<int> &guion,
                                std::vector<size_t> *escrituras)
{
   escrituras->push_back(cuantos);
   size_t llamada = escrituras->size() - 1;
   int paso = (llamada < guion.size()) ? guion[llamada] : 0;
   if (paso == -1) {
      errno = EINTR;
      return -1;
   }
   if (paso == -2) {
      errno = ENOSPC;
      return -1;
   }
   if (paso > 0 && (size_t)paso < cuantos)
      cuantos = paso;
   return __real_write(fd, datos, cuantos);
}

ssize_t __wrap_write(int fd, const void *datos, size_t cuantos)
{
   if (fd != -1 && fd == ficheroCm108)
      return EscribirLlave(fd, datos, cuantos);
   if (fd != -1 && fd == fichero)
      return EscribirConGuion(fd, datos, cuantos, guionEscritura, &escriturasRaw);
   if (ficheroLog != NULL && fd == fileno(ficheroLog))
      return EscribirConGuion(fd, datos, cuantos, guionEscrituraLog, &escriturasLog);
   return __real_write(fd, datos, cuantos);
}

// The engine's sleeps and the other floors' routines.

// A pass without a block: the wait returns at once with a block waiting;
// else the clock moves a millisecond at a time until the engine's
// despertador has a wake-up (given by the program's own paths: inc_segundos,
// the keyboard callback, the end request's handler) or the timeout has
// passed, and the wake-ups are taken, as the real sleep does.
int __wrap_EsperarBloqueCaptura(int ms)
{
   AnotarEvento("cola" + std::to_string(ms));
   if (!bloquesPendientes.empty())
      return (int)bloquesPendientes.size();
   int dormido = 0;
   while (!DormirHastaDespertar(despertadorCiclo, 0) && dormido < ms) {
      AvanzarReloj(1);
      dormido++;
   }
   return (int)bloquesPendientes.size();
}

void __wrap_PausaEntreSondeos()
{
   AvanzarReloj(MS_ENTRE_SONDEOS);
}

// The beacon as "Vbaliza", seen as the transmit picture it shows.
void __wrap_AnunciarImagen(int n)
{
   if (n == IMAGEN_ESTADO_BALIZA) {
      AnotarEvento("Vbaliza");
      n = IMAGEN_ESTADO_TRANSMISION;
   } else {
      AnotarEvento("V" + std::to_string(n));
   }
   if (alMostrarVideo)
      alMostrarVideo(n);
}

// The watchdog's clock is the station's.
long long __wrap_MilisegundosMonotonos()
{
   return msPrueba;
}

// The process's stop: an event, and whatever the test has happen while
// stopped; the process goes on.
void __wrap_DetenerProceso(int senal)
{
   AnotarEvento(std::string("parada:") + NombreParada(senal));
   if (alDetenerProceso)
      alDetenerProceso();
}

void __wrap_EscribirLineaConsola(const char *texto)
{
   AnotarEvento("linea");
   lineasConsola.push_back({msPrueba, segundos, estado, texto});
}

void __wrap_MostrarPlugin(int, unsigned char *, int, BITMAP *)
{
   llamadasPlugin++;
}

void __wrap_EsperaActivaTeclado(int seg)
{
   AnotarEvento("espera" + std::to_string(seg));
}

void __wrap_RutinaError(const char *mensaje)
{
   throw ErrorFatal{mensaje};
}

}  // extern "C"

/* Fake serial lines for the end-to-end tests, loaded with LD_PRELOAD into the
 * program under test.
 *
 * Opening /dev/ttyS0 .. /dev/ttyS3, or one of the paths listed (separated by
 * blanks) in BRISALTO_SERIE_DISPOSITIVOS (say "/dev/ttyUSB0
 * /dev/serial/by-id/usb-radio-if00": the path need not exist), gives a
 * descriptor to /dev/null instead of the real device (which may not exist, or
 * may be wired to something). The modem-control ioctls on such a descriptor
 * are answered here, and every open, RTS or DTR change and close is written,
 * with its CLOCK_REALTIME time, to the file named by BRISALTO_SERIE_REGISTRO,
 * one event per line:
 *
 *   1718000000.123456789 open /dev/ttyS0 fd=5 flags=0x80902
 *   1718000000.223456789 rts 1 fd=5          (TIOCMBIS with TIOCM_RTS)
 *   1718000000.323456789 rts 0 fd=5          (TIOCMBIC with TIOCM_RTS)
 *   1718000000.333456789 dtr 0 fd=5          (TIOCMBIC with TIOCM_DTR)
 *   1718000000.343456789 excl fd=5           (TIOCEXCL)
 *   1718000000.423456789 ioctl fd=5 req=0x5415
 *   1718000000.523456789 close fd=5
 *
 * A request on both lines is logged as two events, RTS first. A fake line
 * opens with DTR and RTS up, as Linux raises them when a serial device opens,
 * and with HUPCL in its settings; tcgetattr and tcsetattr on it are answered
 * here, and a change of HUPCL is logged ("hupcl 0 fd=5").
 *
 * TIOCMGET answers the line's state; TIOCEXCL (the line held against other
 * programs' opens) is taken and logged.
 *
 * With BRISALTO_SERIE_ESTADO set to a file's path, the modem-status lines
 * (CTS, DCD, DSR, RI) that TIOCMGET finds up are those the file names at
 * that moment, separated by blanks ("DCD", "CTS DSR"; an empty or missing
 * file: none), read again at every TIOCMGET: a test writes the file (a new
 * one renamed over it, to change it at once) to script a receiver's carrier
 * line over time. Without it they are as the line opened, DSR and CTS up.
 *
 * With BRISALTO_SERIE_FALLA set to a device path (or "*"), opening that device
 * fails with ENOENT and is logged as "open-fail /dev/ttySn".
 *
 * With BRISALTO_SERIE_NO_ABRE set to a file's path, opening any fake device
 * fails, while that file exists, with the error it names, ENOENT (a USB
 * adapter not plugged in yet) or EBUSY (a line another program holds
 * exclusively), and is logged as "open-fail /dev/ttySn flags=0x802 EBUSY".
 * A test removes the file to plug the adapter in, or let the line go.
 *
 * With BRISALTO_SERIE_FALLA_RTS set to "<error>:<first>:<count>" (error EIO,
 * ENXIO, ENODEV, ENOTTY or EPERM), the requests on RTS or DTR numbered first
 * to first + count - 1 in the run (counting from 1) fail with that error, as
 * a line that is not a serial port (ENOTTY) or a device that went away (EIO)
 * would answer, and are logged as "rts-fail 1 fd=5 EIO" (or "dtr-fail").
 *
 * With BRISALTO_SERIE_RETARDO_RTS set to "<number>:<milliseconds>", request
 * number <number> (counted as above) is logged when it comes and answered
 * that many milliseconds later, as a slow line would: the program stays
 * inside the call meanwhile, so a test can change the world around it (stop
 * the display) before the program takes its next step. With
 * BRISALTO_SERIE_PARAR set to a process id as well, that request first stops
 * the process (SIGSTOP) and logs it ("sigstop pid=1234") before it is held:
 * the display hangs at the very request, however late the test would see it.
 * Everything else goes to the real calls.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#define MAX_FD 4096

typedef int (*abrir_t)(const char *, int, ...);
typedef int (*abrir_en_t)(int, const char *, int, ...);
typedef int (*abrir2_t)(const char *, int);
typedef int (*abrir_en2_t)(int, const char *, int);
typedef int (*ioctl_t)(int, unsigned long, ...);
typedef int (*cerrar_t)(int);
typedef int (*leer_ajustes_t)(int, struct termios *);
typedef int (*poner_ajustes_t)(int, int, const struct termios *);

/* Modem bits of each fake descriptor, plus one when the descriptor is ours. */
static int modemFalso[MAX_FD];
/* The control modes (c_cflag) of each fake descriptor's settings. */
static tcflag_t controlFalso[MAX_FD];

/* Requests on RTS or DTR seen so far. */
static int peticionesRts = 0;

static const struct {
   const char *nombre;
   int numero;
} erroresRts[] = {
   {"EIO", EIO}, {"ENXIO", ENXIO}, {"ENODEV", ENODEV}, {"ENOTTY", ENOTTY}, {"EPERM", EPERM},
};

/* The error RTS request number `peticion` fails with under
 * BRISALTO_SERIE_FALLA_RTS, or 0; its name in *nombre. */
static int FalloRts(int peticion, const char **nombre)
{
   const char *guion = getenv("BRISALTO_SERIE_FALLA_RTS");
   char error[16];
   int primera, cuantas;
   if (guion == NULL || sscanf(guion, "%15[^:]:%d:%d", error, &primera, &cuantas) != 3)
      return 0;
   if (peticion < primera || peticion >= primera + cuantas)
      return 0;
   for (size_t i = 0; i < sizeof erroresRts / sizeof erroresRts[0]; i++) {
      if (strcmp(error, erroresRts[i].nombre) == 0) {
         *nombre = erroresRts[i].nombre;
         return erroresRts[i].numero;
      }
   }
   return 0;
}

static void Registrar(const char *formato, ...);

/* Holds RTS request number `peticion` for the time BRISALTO_SERIE_RETARDO_RTS
 * gives it, if any, first stopping the process BRISALTO_SERIE_PARAR names. */
static void RetardarRts(int peticion)
{
   const char *guion = getenv("BRISALTO_SERIE_RETARDO_RTS");
   int numero, milisegundos;
   if (guion == NULL || sscanf(guion, "%d:%d", &numero, &milisegundos) != 2)
      return;
   if (peticion != numero || milisegundos <= 0)
      return;
   const char *parar = getenv("BRISALTO_SERIE_PARAR");
   int pid = parar != NULL ? atoi(parar) : 0;
   if (pid > 1 && kill(pid, SIGSTOP) == 0)
      Registrar("sigstop pid=%d", pid);
   struct timespec resto = {milisegundos / 1000, (milisegundos % 1000) * 1000000L};
   while (nanosleep(&resto, &resto) != 0 && errno == EINTR)
      ;
}

static void *Real(const char *nombre)
{
   return dlsym(RTLD_NEXT, nombre);
}

/* TRUE when `ruta` is one of the blank-separated paths of `lista`. */
static int EnLista(const char *lista, const char *ruta)
{
   size_t largo = strlen(ruta);
   const char *p = lista;
   while (*p != '\0') {
      while (*p == ' ' || *p == '\t' || *p == '\n')
         p++;
      size_t palabra = strcspn(p, " \t\n");
      if (palabra == largo && largo > 0 && strncmp(p, ruta, largo) == 0)
         return 1;
      p += palabra;
   }
   return 0;
}

static int EsDispositivo(const char *ruta)
{
   if (ruta == NULL)
      return 0;
   if (strncmp(ruta, "/dev/ttyS", 9) == 0 && ruta[9] >= '0' && ruta[9] <= '3' && ruta[10] == '\0')
      return 1;
   const char *otros = getenv("BRISALTO_SERIE_DISPOSITIVOS");
   return otros != NULL && EnLista(otros, ruta);
}

static int Falla(const char *ruta)
{
   const char *falla = getenv("BRISALTO_SERIE_FALLA");
   return falla != NULL && (strcmp(falla, "*") == 0 || strcmp(falla, ruta) == 0);
}

static void Registrar(const char *formato, ...)
{
   const char *nombre = getenv("BRISALTO_SERIE_REGISTRO");
   if (nombre == NULL || nombre[0] == '\0')
      return;
   struct timespec ahora;
   clock_gettime(CLOCK_REALTIME, &ahora);
   char linea[256];
   int n = snprintf(linea, sizeof linea, "%lld.%09ld ", (long long)ahora.tv_sec, ahora.tv_nsec);
   va_list args;
   va_start(args, formato);
   n += vsnprintf(linea + n, sizeof linea - n, formato, args);
   va_end(args);
   if (n >= (int)sizeof linea - 1)
      n = sizeof linea - 2;
   linea[n++] = '\n';
   abrir_t abrir = (abrir_t)Real("open");
   int fd = abrir(nombre, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
   if (fd < 0)
      return;
   ssize_t escrito = write(fd, linea, n);
   (void)escrito;
   cerrar_t cerrar = (cerrar_t)Real("close");
   cerrar(fd);
}

/* The error the fake devices' opens fail with while BRISALTO_SERIE_NO_ABRE's
 * file exists (EBUSY when it says so, ENOENT otherwise), or 0. */
static int NoAbre(void)
{
   const char *fichero = getenv("BRISALTO_SERIE_NO_ABRE");
   if (fichero == NULL || fichero[0] == '\0')
      return 0;
   int fd = ((abrir_t)Real("open"))(fichero, O_RDONLY | O_CLOEXEC);
   if (fd < 0)
      return 0;
   char texto[8] = "";
   ssize_t leido = read(fd, texto, sizeof texto - 1);
   ((cerrar_t)Real("close"))(fd);
   return (leido >= 5 && strncmp(texto, "EBUSY", 5) == 0) ? EBUSY : ENOENT;
}

/* Opens /dev/null in place of the device, keeping the close-on-exec flag. */
static int AbrirFalso(const char *ruta, int flags)
{
   if (Falla(ruta)) {
      Registrar("open-fail %s flags=0x%x", ruta, flags);
      errno = ENOENT;
      return -1;
   }
   int error = NoAbre();
   if (error != 0) {
      Registrar("open-fail %s flags=0x%x %s", ruta, flags, error == EBUSY ? "EBUSY" : "ENOENT");
      errno = error;
      return -1;
   }
   abrir_t abrir = (abrir_t)Real("open");
   int fd = abrir("/dev/null", O_RDWR | (flags & O_CLOEXEC));
   if (fd >= 0 && fd < MAX_FD) {
      modemFalso[fd] = 1 + (TIOCM_DTR | TIOCM_RTS | TIOCM_DSR | TIOCM_CTS);
      controlFalso[fd] = B9600 | CS8 | CREAD | HUPCL;
   }
   Registrar("open %s fd=%d flags=0x%x", ruta, fd, flags);
   return fd;
}

static mode_t Modo(int flags, va_list args)
{
   if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE)
      return va_arg(args, mode_t);
   return 0;
}

int open(const char *ruta, int flags, ...)
{
   va_list args;
   va_start(args, flags);
   mode_t modo = Modo(flags, args);
   va_end(args);
   if (EsDispositivo(ruta))
      return AbrirFalso(ruta, flags);
   return ((abrir_t)Real("open"))(ruta, flags, modo);
}

int open64(const char *ruta, int flags, ...)
{
   va_list args;
   va_start(args, flags);
   mode_t modo = Modo(flags, args);
   va_end(args);
   if (EsDispositivo(ruta))
      return AbrirFalso(ruta, flags);
   return ((abrir_t)Real("open64"))(ruta, flags, modo);
}

int openat(int dir, const char *ruta, int flags, ...)
{
   va_list args;
   va_start(args, flags);
   mode_t modo = Modo(flags, args);
   va_end(args);
   if (EsDispositivo(ruta))
      return AbrirFalso(ruta, flags);
   return ((abrir_en_t)Real("openat"))(dir, ruta, flags, modo);
}

int openat64(int dir, const char *ruta, int flags, ...)
{
   va_list args;
   va_start(args, flags);
   mode_t modo = Modo(flags, args);
   va_end(args);
   if (EsDispositivo(ruta))
      return AbrirFalso(ruta, flags);
   return ((abrir_en_t)Real("openat64"))(dir, ruta, flags, modo);
}

/* The entries _FORTIFY_SOURCE builds call. */
int __open_2(const char *ruta, int flags)
{
   if (EsDispositivo(ruta))
      return AbrirFalso(ruta, flags);
   return ((abrir2_t)Real("__open_2"))(ruta, flags);
}

int __open64_2(const char *ruta, int flags)
{
   if (EsDispositivo(ruta))
      return AbrirFalso(ruta, flags);
   return ((abrir2_t)Real("__open64_2"))(ruta, flags);
}

int __openat_2(int dir, const char *ruta, int flags)
{
   if (EsDispositivo(ruta))
      return AbrirFalso(ruta, flags);
   return ((abrir_en2_t)Real("__openat_2"))(dir, ruta, flags);
}

int __openat64_2(int dir, const char *ruta, int flags)
{
   if (EsDispositivo(ruta))
      return AbrirFalso(ruta, flags);
   return ((abrir_en2_t)Real("__openat64_2"))(dir, ruta, flags);
}

static int EsFalso(int fd)
{
   return fd >= 0 && fd < MAX_FD && modemFalso[fd] != 0;
}

/* The modem lines a request asks to change, as TIOCM_* bits; for TIOCMSET
 * those it changes. */
static int LineasPedidas(unsigned long peticion, int bits, int modem)
{
   if (peticion == TIOCMBIS || peticion == TIOCMBIC)
      return bits & (TIOCM_RTS | TIOCM_DTR);
   if (peticion == TIOCMSET)
      return TIOCM_RTS | ((bits ^ modem) & TIOCM_DTR);
   return 0;
}

/* One event per line asked, RTS first: "<prefix>rts 1 fd=5<suffix>". */
static void RegistrarLineas(int lineas, int sube, int fd, const char *fallo, const char *error)
{
   if (lineas & TIOCM_RTS)
      Registrar("rts%s %d fd=%d%s%s", fallo, sube, fd, error[0] ? " " : "", error);
   if (lineas & TIOCM_DTR)
      Registrar("dtr%s %d fd=%d%s%s", fallo, sube, fd, error[0] ? " " : "", error);
}

static const struct {
   const char *nombre;
   int bit;
} lineasEstado[] = {
   {"CTS", TIOCM_CTS},
   {"DCD", TIOCM_CAR},
   {"DSR", TIOCM_DSR},
   {"RI", TIOCM_RNG},
};

/* `modem` with its status lines as BRISALTO_SERIE_ESTADO's file names them,
 * when it is set. */
static int LineasEstado(int modem)
{
   const char *fichero = getenv("BRISALTO_SERIE_ESTADO");
   if (fichero == NULL || fichero[0] == '\0')
      return modem;
   char texto[64] = "";
   int fd = ((abrir_t)Real("open"))(fichero, O_RDONLY | O_CLOEXEC);
   if (fd >= 0) {
      ssize_t leido = read(fd, texto, sizeof texto - 1);
      texto[leido > 0 ? leido : 0] = '\0';
      ((cerrar_t)Real("close"))(fd);
   }
   for (size_t i = 0; i < sizeof lineasEstado / sizeof lineasEstado[0]; i++) {
      modem &= ~lineasEstado[i].bit;
      if (EnLista(texto, lineasEstado[i].nombre))
         modem |= lineasEstado[i].bit;
   }
   return modem;
}

static int IoctlFalso(int fd, unsigned long peticion, void *arg)
{
   /* TIOCEXCL takes no argument. */
   if (peticion == TIOCEXCL) {
      Registrar("excl fd=%d", fd);
      return 0;
   }
   int *bits = (int *)arg;
   int modem = modemFalso[fd] - 1;
   const char *nombre = NULL;
   int error = 0;
   int numero = 0;
   int lineas = LineasPedidas(peticion, *bits, modem);
   if (lineas != 0) {
      numero = ++peticionesRts;
      error = FalloRts(numero, &nombre);
   }
   if (error != 0) {
      if (peticion == TIOCMSET)
         lineas = TIOCM_RTS;
      int sube = (peticion == TIOCMSET) ? (*bits & TIOCM_RTS) != 0 : peticion == TIOCMBIS;
      RegistrarLineas(lineas, sube, fd, "-fail", nombre);
      errno = error;
      return -1;
   }
   switch (peticion) {
   case TIOCMBIS:
      RegistrarLineas(lineas, 1, fd, "", "");
      modem |= *bits;
      break;
   case TIOCMBIC:
      RegistrarLineas(lineas, 0, fd, "", "");
      modem &= ~*bits;
      break;
   case TIOCMSET:
      Registrar("rts %d fd=%d", (*bits & TIOCM_RTS) ? 1 : 0, fd);
      if (lineas & TIOCM_DTR)
         Registrar("dtr %d fd=%d", (*bits & TIOCM_DTR) ? 1 : 0, fd);
      modem = *bits;
      break;
   case TIOCMGET:
      *bits = LineasEstado(modem);
      break;
   default:
      Registrar("ioctl fd=%d req=0x%lx", fd, peticion);
      errno = ENOTTY;
      return -1;
   }
   modemFalso[fd] = modem + 1;
   if (numero > 0)
      RetardarRts(numero);
   return 0;
}

int ioctl(int fd, unsigned long peticion, ...)
{
   va_list args;
   va_start(args, peticion);
   void *arg = va_arg(args, void *);
   va_end(args);
   if (EsFalso(fd))
      return IoctlFalso(fd, peticion, arg);
   return ((ioctl_t)Real("ioctl"))(fd, peticion, arg);
}

int tcgetattr(int fd, struct termios *ajustes)
{
   if (!EsFalso(fd))
      return ((leer_ajustes_t)Real("tcgetattr"))(fd, ajustes);
   memset(ajustes, 0, sizeof *ajustes);
   ajustes->c_cflag = controlFalso[fd];
   return 0;
}

int tcsetattr(int fd, int cuando, const struct termios *ajustes)
{
   if (!EsFalso(fd))
      return ((poner_ajustes_t)Real("tcsetattr"))(fd, cuando, ajustes);
   if ((ajustes->c_cflag ^ controlFalso[fd]) & HUPCL)
      Registrar("hupcl %d fd=%d", (ajustes->c_cflag & HUPCL) ? 1 : 0, fd);
   controlFalso[fd] = ajustes->c_cflag;
   return 0;
}

int close(int fd)
{
   if (EsFalso(fd)) {
      modemFalso[fd] = 0;
      Registrar("close fd=%d", fd);
   }
   return ((cerrar_t)Real("close"))(fd);
}

// OSS back end: the device of the "oss_driver" key (default /dev/dsp),
// opened once for playback and once for capture, with the format, channel
// and rate ioctls, then plain read and write.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/soundcard.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cola_captura.h"
#include "platform/config_sonido.h"
#include "platform/controladores_internos.h"
#include "platform/digi_comun.h"
#include "platform/digi_dispositivo.h"
#include "platform/formato_captura.h"
#include "platform/mezcla.h"
#include "platform/reloj.h"

constexpr int PERIODOS_POR_SEGUNDO_OSS = 100;
constexpr int FRAGMENTOS_SALIDA_OSS = 4;
constexpr int ESPERA_MS_OSS = 100;
constexpr long long NANOS_HASTA_PERDIDA_OSS = 2000000000LL;  // without the device moving

static DIGI_DRIVER digiOss;

static std::string rutaOss;
static int fdSalida = -1;
static int frecuenciaSalidaOss = 0;
static int canalesSalidaOss = 2;
static int framesPeriodoOss = 0;

static int fdEntrada = -1;
static int bitsPedidosOss = 0;
static int canalesEntradaOss = 1;
static bool entradaFirmadaOss = false;
static std::vector<unsigned char> crudoEntradaOss;

static std::string RutaDispositivoOss()
{
   return TextoSonido("oss_driver", "/dev/dsp");
}

static void CerrarFd(int *fd)
{
   if (*fd >= 0)
      close(*fd);
   *fd = -1;
}

// Format, channels and rate, in the order OSS wants them. The values the
// device grants are written back. 0 on success.
static int FijarFormato(int fd, int *formato, int *canales, int *frecuencia)
{
   int pedido = *formato;
   if (ioctl(fd, SNDCTL_DSP_SETFMT, formato) < 0 || *formato != pedido)
      return -1;
   if (ioctl(fd, SNDCTL_DSP_CHANNELS, canales) < 0)
      return -1;
   return ioctl(fd, SNDCTL_DSP_SPEED, frecuencia) < 0 ? -1 : 0;
}

// The same, for a device that must grant exactly what is asked.
static int FijarFormatoExacto(int fd, int formato, int canales, int frecuencia)
{
   int concedidos = canales;
   int concedida = frecuencia;
   if (FijarFormato(fd, &formato, &concedidos, &concedida) != 0)
      return -1;
   return concedidos == canales && concedida == frecuencia ? 0 : -1;
}

static int AbrirFd(int modo)
{
   return open(rutaOss.c_str(), modo | O_NONBLOCK | O_CLOEXEC);
}

// Asks for a playback buffer of FRAGMENTOS_SALIDA_OSS fragments of about
// one mixing period each: a device's own default can hold a large part of a
// second, which would reach the air that much late and be cut off when the
// transmitter is released. The request must come before the format; a
// device that refuses it keeps its own buffer.
static void PedirFragmentosSalida(int fd)
{
   int bytesPeriodo = frecuenciaSalidaOss / PERIODOS_POR_SEGUNDO_OSS * canalesSalidaOss * 2;
   int potencia = 4;
   while ((1 << potencia) < bytesPeriodo)
      potencia++;
   int fragmentos = (FRAGMENTOS_SALIDA_OSS << 16) | potencia;
   ioctl(fd, SNDCTL_DSP_SETFRAGMENT, &fragmentos);
}

static int AbrirFdSalida()
{
   int fd = AbrirFd(O_WRONLY);
   if (fd >= 0)
      PedirFragmentosSalida(fd);
   return fd;
}

static int AbrirSalidaOss()
{
   fdSalida = AbrirFdSalida();
   if (fdSalida < 0)
      return -1;
   if (FijarFormatoExacto(fdSalida, AFMT_S16_LE, canalesSalidaOss, frecuenciaSalidaOss) != 0) {
      CerrarFd(&fdSalida);
      return -1;
   }
   return 0;
}

// Waits until `fd` is ready for `evento`; DISPOSITIVO_PERDIDO when it
// failed or has not moved since `limite`. The time is measured: the OSS
// emulation of alsa-oss returns from poll with nothing ready well before
// the timeout whenever the ALSA device under it is not ready yet.
static int EsperarFd(int fd, short evento, struct timespec limite)
{
   struct pollfd p = {fd, evento, 0};
   int r = poll(&p, 1, ESPERA_MS_OSS);
   if (r < 0 && errno != EINTR)
      return DISPOSITIVO_PERDIDO;
   if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
      return DISPOSITIVO_PERDIDO;
   if (r == 0 && DiferenciaNanos(limite, AhoraMonotono()) >= 0)
      return DISPOSITIVO_PERDIDO;
   return DISPOSITIVO_ESPERO;
}

// Moves `bytes` bytes with read or write; DISPOSITIVO_ESPERO when the device
// made us wait.
static int Transferir(int fd, unsigned char *datos, size_t bytes, bool escribir)
{
   int resultado = DISPOSITIVO_LIBRE;
   struct timespec limite = SumarNanos(AhoraMonotono(), NANOS_HASTA_PERDIDA_OSS);
   while (bytes > 0) {
      ssize_t n = escribir ? write(fd, datos, bytes) : read(fd, datos, bytes);
      if (n > 0) {
         datos += n;
         bytes -= (size_t)n;
         limite = SumarNanos(AhoraMonotono(), NANOS_HASTA_PERDIDA_OSS);
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
         resultado = EsperarFd(fd, escribir ? POLLOUT : POLLIN, limite);
         if (resultado == DISPOSITIVO_PERDIDO)
            return resultado;
      } else {
         return DISPOSITIVO_PERDIDO;
      }
   }
   return resultado;
}

static int EscribirOss(const void *datos, int frames)
{
   return Transferir(fdSalida, (unsigned char *)datos, (size_t)frames * canalesSalidaOss * 2, true);
}

static void CerrarSalidaOss()
{
   CerrarFd(&fdSalida);
}

constexpr OperacionesSalida salidaOss = {"OSS", AbrirSalidaOss, EscribirOss, CerrarSalidaOss, NULL};

// The capture refused: the device and why, into `motivo` when given;
// `error` the system's, 0 for a format refused.
static int RechazarEntradaOss(const std::string &causa, int error, std::string *motivo)
{
   errorAperturaSonido = error;
   if (motivo != NULL)
      *motivo = "OSS: no se puede abrir " + rutaOss + " para grabar: " + causa;
   return -1;
}

// Opens the capture in U8 for 8 bits when the device has it, else in S16_LE
// (converted by us).
static int AbrirEntradaOss(int frecuencia, int bits, int estereo, std::string *motivo)
{
   fdEntrada = AbrirFd(O_RDONLY);
   if (fdEntrada < 0) {
      int error = errno;
      return RechazarEntradaOss(strerror(error), error, motivo);
   }
   bitsPedidosOss = bits;
   canalesEntradaOss = estereo ? 2 : 1;
   int formatos = 0;
   ioctl(fdEntrada, SNDCTL_DSP_GETFMTS, &formatos);
   entradaFirmadaOss = bits == 16 || !(formatos & AFMT_U8);
   int formato = entradaFirmadaOss ? AFMT_S16_LE : AFMT_U8;
   if (FijarFormatoExacto(fdEntrada, formato, canalesEntradaOss, frecuencia) != 0) {
      CerrarFd(&fdEntrada);
      return RechazarEntradaOss("no admite " + std::to_string(frecuencia) + " Hz en " + (estereo ? "estereo" : "mono"),
                                0, motivo);
   }
   crudoEntradaOss.assign((size_t)FramesBloqueCaptura(frecuencia) * canalesEntradaOss * (entradaFirmadaOss ? 2 : 1), 0);
   return 0;
}

static int LeerOss(void *bloque, int frames)
{
   int resultado = Transferir(fdEntrada, crudoEntradaOss.data(), crudoEntradaOss.size(), false);
   if (resultado == DISPOSITIVO_PERDIDO)
      return resultado;
   CrudoASinSigno(crudoEntradaOss.data(), entradaFirmadaOss, bitsPedidosOss, frames * canalesEntradaOss, bloque);
   return resultado;
}

static void CerrarEntradaOss()
{
   CerrarFd(&fdEntrada);
}

constexpr OperacionesEntrada entradaOss = {"OSS", AbrirEntradaOss, LeerOss, CerrarEntradaOss};

// A device that does not open leaves its path and the system's reason in
// allegro_error, which the library keeps in place of its own "Digital
// sound driver not found" when this driver was the one asked for.
static int DetectarOss(int entrada)
{
   if (entrada)
      return EntradaSigueSalida(&digiOss);
   rutaOss = RutaDispositivoOss();
   int fd = AbrirFd(O_WRONLY);
   if (fd < 0) {
      int error = errno;
      RechazarApertura("OSS: no se puede abrir " + rutaOss + " para reproducir: " + strerror(error), error);
      return FALSE;
   }
   close(fd);
   return TRUE;
}

static int IniciarSalidaOss(int voces)
{
   rutaOss = RutaDispositivoOss();
   canalesSalidaOss = EnteroSonido("sound_stereo", 1) ? 2 : 1;
   frecuenciaSalidaOss = FrecuenciaSonido(44100);
   fdSalida = AbrirFdSalida();
   if (fdSalida < 0)
      return RechazarInstalacion("OSS: no se puede abrir " + rutaOss);
   int formato = AFMT_S16_LE;
   if (FijarFormato(fdSalida, &formato, &canalesSalidaOss, &frecuenciaSalidaOss) != 0 ||
       (canalesSalidaOss != 1 && canalesSalidaOss != 2)) {
      CerrarFd(&fdSalida);
      return RechazarInstalacion("OSS: " + rutaOss + " no admite 16 bits");
   }
   framesPeriodoOss = frecuenciaSalidaOss / PERIODOS_POR_SEGUNDO_OSS;
   digiOss.voices = voces;
   if (IniciarMezcla(frecuenciaSalidaOss, framesPeriodoOss, &digiOss.voices) != 0) {
      CerrarFd(&fdSalida);
      return RechazarInstalacion("OSS: no se puede iniciar el mezclador");
   }
   if (ArrancarSalida(&salidaOss, frecuenciaSalidaOss, canalesSalidaOss, 16, framesPeriodoOss) != 0) {
      CerrarMezcla();
      CerrarFd(&fdSalida);
      return RechazarInstalacion("OSS: no se puede crear el hilo");
   }
   return 0;
}

// Highest rate the capture grants for a format, 0 when it has not got it.
static int FrecuenciaMaximaCapturaOss(int fd, int formato, int canales)
{
   int pedidos = canales;
   int frecuencia = FRECUENCIA_MAXIMA_CAPTURA;
   if (FijarFormato(fd, &formato, &pedidos, &frecuencia) != 0 || pedidos != canales)
      return 0;
   return std::min(frecuencia, FRECUENCIA_MAXIMA_CAPTURA);
}

static int MedirCapturaOss(FrecuenciasMaximasCaptura maxima)
{
   int fd = AbrirFd(O_RDONLY);
   if (fd < 0)
      return -errno;
   int formatos = 0;
   ioctl(fd, SNDCTL_DSP_GETFMTS, &formatos);
   for (int estereo = 0; estereo < 2; estereo++) {
      int s16 = FrecuenciaMaximaCapturaOss(fd, AFMT_S16_LE, estereo + 1);
      int u8 = (formatos & AFMT_U8) ? FrecuenciaMaximaCapturaOss(fd, AFMT_U8, estereo + 1) : 0;
      maxima[0][estereo] = std::max(u8, s16);
      maxima[1][estereo] = s16;
   }
   close(fd);
   return 0;
}

static int IniciarEntradaOss()
{
   int error = InstalarCapturaDispositivo(&digiOss, &entradaOss, MedirCapturaOss);
   if (error != 0)
      return RechazarApertura("OSS: no se puede abrir " + rutaOss + " para grabar: " + strerror(-error), -error);
   return 0;
}

static int IniciarOss(int entrada, int voces)
{
   if (entrada)
      return IniciarEntradaOss();
   return IniciarSalidaOss(voces);
}

// OSS has no standard capture source switch on /dev/dsp: accepted silently.
static int FuenteCapturaOss(int)
{
   return 0;
}

DIGI_DRIVER *ControladorOss()
{
   if (digiOss.id == 0) {
      digiOss.id = DIGI_OSS;
      digiOss.name = digiOss.desc = digiOss.ascii_name = "OSS";
      digiOss.voices = -1;
      digiOss.detect = DetectarOss;
      digiOss.init = IniciarOss;
      digiOss.exit = SalirDispositivo;
      PonerFuncionesMezcla(&digiOss);
      digiOss.rec_cap_bits = 24;
      digiOss.rec_cap_stereo = TRUE;
      digiOss.rec_cap_rate = MaximaCapturaDispositivo;
      digiOss.rec_cap_parm = ParametrosCapturaDispositivo;
      digiOss.rec_source = FuenteCapturaOss;
      digiOss.rec_start = EmpezarCapturaDispositivo;
      digiOss.rec_stop = PararCapturaDispositivo;
      digiOss.rec_read = SacarBloqueCaptura;
   }
   return &digiOss;
}

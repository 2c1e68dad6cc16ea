/* A software sound card with a clock, for the tests of the OSS back end
 * through the OSS emulation: an external ALSA PCM plugin.
 *
 * Unlike the "null" plugin, which takes and gives any amount at once, this
 * device moves frames at its rate on CLOCK_MONOTONIC: a non-blocking read or
 * write that finds nothing to do says EAGAIN, and poll waits for a period to
 * be ready. Capture plays the raw file `infile` (its bytes as they are, then
 * silence); playback appends to the raw file `file`. U8 and S16_LE, 1 or 2
 * channels, 4000 to 48000 Hz, or only the rate `frecuencia` when it is given
 * (a device that does not convert, as dsnoop or a card's own rate).
 *
 * Its poll descriptor beats every 5 ms, or, with `latido "periodo"`, once
 * per period from the start of the stream, as a real card signals the end
 * of each period.
 *
 * While the file named by `falla` exists the card is unplugged: transfers
 * fail with EIO and the card cannot be opened (ENODEV). While the file named
 * by `parada` exists its clock stands still. A full capture buffer or an
 * empty playback one stops the card where it is, without an xrun. The file
 * named by `parametros` gets a line for every set-up of the card: the
 * stream ("playback" or "capture"), the rate, the period and the buffer in
 * frames. The file named by `inicio` gets a line for every start of a
 * stream: the stream and the CLOCK_REALTIME instant its position 0 stands
 * for (frame n of a capture is on the air n / rate seconds later), as
 * "capture 1718000000.123456789": the clock of the fake serial lines'
 * events (tests/support/serie_falsa.c).
 *
 *   pcm_type.reloj { lib "/path/to/libbrisalto_tarjeta_reloj.so" }
 *   pcm.dsp0 { type reloj  infile "in.raw"  file "out.raw"
 *              falla "desenchufada"  parada "parada"  frecuencia 48000
 *              parametros "hw.txt"  inicio "inicio.txt" }
 */
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#define TICK_NANOS 5000000 /* the poll descriptor's beat */

typedef struct {
   snd_pcm_ioplug_t io;
   int datos; /* infile for capture, file for playback */
   char *falla;
   char *parada;
   long frecuencia; /* the only rate it takes; 0: any of 4000..48000 */
   char *parametros;
   char *inicio;
   int porPeriodo; /* the descriptor beats once per period */
   int marchando;
   double posicion;       /* frames moved since prepare */
   struct timespec visto; /* when posicion was last brought up to date */
} Tarjeta;

static int Existe(const char *ruta)
{
   return ruta != NULL && access(ruta, F_OK) == 0;
}

static double Segundos(struct timespec t)
{
   return t.tv_sec + t.tv_nsec / 1e9;
}

static snd_pcm_uframes_t BytesFrame(const snd_pcm_ioplug_t *io)
{
   return snd_pcm_format_physical_width(io->format) / 8 * io->channels;
}

/* Runs the clock up to now. The card stops when the capture buffer is full
 * or the playback buffer empty. */
static void Avanzar(Tarjeta *t)
{
   struct timespec ahora;
   clock_gettime(CLOCK_MONOTONIC, &ahora);
   if (t->marchando && !Existe(t->parada))
      t->posicion += (Segundos(ahora) - Segundos(t->visto)) * t->io.rate;
   t->visto = ahora;
   double tope =
      t->io.stream == SND_PCM_STREAM_CAPTURE ? (double)t->io.appl_ptr + t->io.buffer_size : (double)t->io.appl_ptr;
   if (t->posicion > tope)
      t->posicion = tope;
}

static snd_pcm_uframes_t Disponibles(Tarjeta *t)
{
   snd_pcm_uframes_t hw = (snd_pcm_uframes_t)t->posicion;
   if (t->io.stream == SND_PCM_STREAM_CAPTURE)
      return hw - t->io.appl_ptr;
   return t->io.buffer_size - (t->io.appl_ptr - hw);
}

static int Latir(int fd, long nanos)
{
   struct itimerspec latido = {{nanos / 1000000000L, nanos % 1000000000L}, {nanos / 1000000000L, nanos % 1000000000L}};
   return timerfd_settime(fd, 0, &latido, NULL);
}

static const char *Sentido(const snd_pcm_ioplug_t *io)
{
   return io->stream == SND_PCM_STREAM_PLAYBACK ? "playback" : "capture";
}

/* A line in the file named by `inicio`: the stream, and the wall-clock
 * instant `realtime` of its position 0. */
static void AnotarInicio(const Tarjeta *t, struct timespec realtime)
{
   FILE *f = t->inicio != NULL ? fopen(t->inicio, "a") : NULL;
   if (f != NULL) {
      fprintf(f, "%s %lld.%09ld\n", Sentido(&t->io), (long long)realtime.tv_sec, realtime.tv_nsec);
      fclose(f);
   }
}

static int Empezar(snd_pcm_ioplug_t *io)
{
   Tarjeta *t = io->private_data;
   struct timespec realtime;
   clock_gettime(CLOCK_MONOTONIC, &t->visto);
   clock_gettime(CLOCK_REALTIME, &realtime);
   t->marchando = 1;
   AnotarInicio(t, realtime);
   if (t->porPeriodo)
      Latir(io->poll_fd, (long)((double)io->period_size * 1e9 / io->rate));
   return 0;
}

static int Parar(snd_pcm_ioplug_t *io)
{
   Tarjeta *t = io->private_data;
   Avanzar(t);
   t->marchando = 0;
   return 0;
}

static int Preparar(snd_pcm_ioplug_t *io)
{
   Tarjeta *t = io->private_data;
   t->posicion = 0;
   t->marchando = 0;
   return 0;
}

/* The position since prepare, not wrapped at the buffer's end
 * (SND_PCM_IOPLUG_FLAG_BOUNDARY_WA): a whole buffer moved between two
 * calls is not mistaken for none. */
static snd_pcm_sframes_t Puntero(snd_pcm_ioplug_t *io)
{
   Tarjeta *t = io->private_data;
   Avanzar(t);
   return (snd_pcm_sframes_t)t->posicion;
}

static snd_pcm_sframes_t Transferir(snd_pcm_ioplug_t *io, const snd_pcm_channel_area_t *areas, snd_pcm_uframes_t offset,
                                    snd_pcm_uframes_t size)
{
   Tarjeta *t = io->private_data;
   if (Existe(t->falla))
      return -EIO;
   char *datos = (char *)areas[0].addr + (areas[0].first + areas[0].step * offset) / 8;
   size_t bytes = size * BytesFrame(io);
   if (io->stream == SND_PCM_STREAM_PLAYBACK)
      return write(t->datos, datos, bytes) == (ssize_t)bytes ? (snd_pcm_sframes_t)size : -EIO;
   ssize_t leidos = read(t->datos, datos, bytes);
   if (leidos < 0)
      return -EIO;
   memset(datos + leidos, io->format == SND_PCM_FORMAT_U8 ? 0x80 : 0, bytes - (size_t)leidos);
   return (snd_pcm_sframes_t)size;
}

/* The beat of the poll descriptor is cleared, and the descriptor reports
 * ready only when a period can be moved. */
static int Eventos(snd_pcm_ioplug_t *io, struct pollfd *pfd, unsigned int nfds, unsigned short *revents)
{
   Tarjeta *t = io->private_data;
   uint64_t vencidos;
   if (nfds != 1 || read(pfd[0].fd, &vencidos, sizeof vencidos) < 0)
      vencidos = 0;
   Avanzar(t);
   *revents = 0;
   if (Disponibles(t) >= io->period_size)
      *revents = io->stream == SND_PCM_STREAM_CAPTURE ? POLLIN : POLLOUT;
   return 0;
}

static int Parametros(snd_pcm_ioplug_t *io, snd_pcm_hw_params_t *params)
{
   (void)params;
   Tarjeta *t = io->private_data;
   FILE *f = t->parametros != NULL ? fopen(t->parametros, "a") : NULL;
   if (f != NULL) {
      fprintf(f, "%s %u %lu %lu\n", Sentido(io), io->rate, (unsigned long)io->period_size,
              (unsigned long)io->buffer_size);
      fclose(f);
   }
   return 0;
}

static void Liberar(Tarjeta *t)
{
   if (t->io.poll_fd >= 0)
      close(t->io.poll_fd);
   if (t->datos >= 0)
      close(t->datos);
   free(t->falla);
   free(t->parada);
   free(t->parametros);
   free(t->inicio);
   free(t);
}

static int Cerrar(snd_pcm_ioplug_t *io)
{
   Liberar(io->private_data);
   return 0;
}

static const snd_pcm_ioplug_callback_t llamadas = {
   .start = Empezar,
   .stop = Parar,
   .pointer = Puntero,
   .transfer = Transferir,
   .close = Cerrar,
   .prepare = Preparar,
   .poll_revents = Eventos,
   .hw_params = Parametros,
};

static int Limitar(snd_pcm_ioplug_t *io)
{
   static const unsigned int accesos[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
   static const unsigned int formatos[] = {SND_PCM_FORMAT_U8, SND_PCM_FORMAT_S16_LE};
   int err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 1, accesos);
   if (err == 0)
      err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 2, formatos);
   if (err == 0)
      err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 2);
   Tarjeta *t = io->private_data;
   if (err == 0 && t->frecuencia > 0)
      err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, t->frecuencia, t->frecuencia);
   else if (err == 0)
      err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, 4000, 48000);
   if (err == 0)
      err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 65536);
   if (err == 0)
      err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64);
   return err;
}

/* The text of key `id` of the plugin's configuration, copied. */
static int Texto(snd_config_t *n, char **destino)
{
   const char *texto;
   if (snd_config_get_string(n, &texto) < 0)
      return -EINVAL;
   *destino = strdup(texto);
   return 0;
}

/* `latido`: "5ms" (the default) or "periodo". */
static int Latido(snd_config_t *n, Tarjeta *t)
{
   const char *texto;
   if (snd_config_get_string(n, &texto) < 0)
      return -EINVAL;
   if (strcmp(texto, "periodo") == 0)
      t->porPeriodo = 1;
   else if (strcmp(texto, "5ms") != 0)
      return -EINVAL;
   return 0;
}

static int LeerConfiguracion(snd_config_t *conf, char **infile, char **file, Tarjeta *t)
{
   snd_config_iterator_t i, siguiente;
   snd_config_for_each(i, siguiente, conf)
   {
      snd_config_t *n = snd_config_iterator_entry(i);
      const char *id;
      if (snd_config_get_id(n, &id) < 0)
         continue;
      if (strcmp(id, "comment") == 0 || strcmp(id, "type") == 0 || strcmp(id, "hint") == 0)
         continue;
      int err = strcmp(id, "infile") == 0       ? Texto(n, infile)
                : strcmp(id, "file") == 0       ? Texto(n, file)
                : strcmp(id, "falla") == 0      ? Texto(n, &t->falla)
                : strcmp(id, "parada") == 0     ? Texto(n, &t->parada)
                : strcmp(id, "frecuencia") == 0 ? snd_config_get_integer(n, &t->frecuencia)
                : strcmp(id, "parametros") == 0 ? Texto(n, &t->parametros)
                : strcmp(id, "inicio") == 0     ? Texto(n, &t->inicio)
                : strcmp(id, "latido") == 0     ? Latido(n, t)
                                                : -EINVAL;
      if (err < 0) {
         SNDERR("reloj: %s", id);
         return err;
      }
   }
   return 0;
}

static int AbrirDatos(Tarjeta *t, snd_pcm_stream_t stream, const char *infile, const char *file)
{
   if (stream == SND_PCM_STREAM_CAPTURE)
      t->datos = infile != NULL ? open(infile, O_RDONLY | O_CLOEXEC) : -1;
   else
      t->datos = file != NULL ? open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
   return t->datos >= 0 ? 0 : -errno;
}

/* Beating every 5 ms from the opening; once per period only from the
 * start. */
static int AbrirLatido(int porPeriodo)
{
   int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
   if (fd >= 0 && !porPeriodo && Latir(fd, TICK_NANOS) < 0) {
      close(fd);
      return -1;
   }
   return fd;
}

SND_PCM_PLUGIN_DEFINE_FUNC(reloj)
{
   (void)root;
   Tarjeta *t = calloc(1, sizeof *t);
   if (t == NULL)
      return -ENOMEM;
   t->datos = -1;
   t->io.poll_fd = -1;
   char *infile = NULL;
   char *file = NULL;
   int err = LeerConfiguracion(conf, &infile, &file, t);
   if (err == 0 && Existe(t->falla))
      err = -ENODEV;
   if (err == 0)
      err = AbrirDatos(t, stream, infile, file);
   free(infile);
   free(file);
   if (err == 0 && (t->io.poll_fd = AbrirLatido(t->porPeriodo)) < 0)
      err = -errno;
   if (err < 0) {
      Liberar(t);
      return err;
   }
   t->io.version = SND_PCM_IOPLUG_VERSION;
   t->io.name = "Brisalto test card with a clock";
   t->io.flags = SND_PCM_IOPLUG_FLAG_BOUNDARY_WA;
   t->io.poll_events = POLLIN;
   t->io.callback = &llamadas;
   t->io.private_data = t;
   err = snd_pcm_ioplug_create(&t->io, name, stream, mode);
   if (err < 0) {
      Liberar(t);
      return err;
   }
   err = Limitar(&t->io);
   if (err < 0) {
      snd_pcm_ioplug_delete(&t->io);
      return err;
   }
   *pcmp = t->io.pcm;
   return 0;
}

SND_PCM_PLUGIN_SYMBOL(reloj);

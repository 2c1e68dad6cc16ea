/*
 * Reads and writes PCM WAV files. For input, RecorrerWav walks the chunks through a reader
 * function, so the same checks serve a buffer in memory and an open file; it yields the format,
 * the frame count and where the data begin. CargarFramesWav then keeps a window of frames in
 * memory, and MuestraWav takes samples from that window. For output, AbrirWavSalida writes a
 * header for an empty file, and each EscribirWav appends data and then updates the sizes.
 */
#include "platform/wav.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/fichero_normal.h"

constexpr int FORMATO_PCM = 1;
constexpr int FORMATO_EXTENSIBLE = 0xFFFE;
constexpr int TAM_CABECERA = 44;
// The RIFF size field counts the data plus 36 header bytes and must fit in 32 bits, hence a limit
// of 4294967259.
constexpr uint32_t MAX_DATOS_WAV = 0xFFFFFFFFu - (TAM_CABECERA - 8);

static uint32_t Leer32(const uint8_t *p)
{
   // The casts come before the shifts because a byte of 0x80 or more, promoted to int, would run
   // into the sign bit when shifted by 24.
   return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static int Leer16(const uint8_t *p)
{
   return p[0] | (p[1] << 8);
}

static void Poner32(uint8_t *p, uint32_t v)
{
   p[0] = v & 0xFF;
   p[1] = (v >> 8) & 0xFF;
   p[2] = (v >> 16) & 0xFF;
   p[3] = (v >> 24) & 0xFF;
}

static void Poner16(uint8_t *p, int v)
{
   p[0] = v & 0xFF;
   p[1] = (v >> 8) & 0xFF;
}

static int Fallo(std::string *error, const char *motivo)
{
   *error = motivo;
   return -1;
}

// Checks a "fmt " chunk and fills the format of `wav`.
static int InterpretarFormato(const uint8_t *p, uint32_t tam, AudioWav *wav, std::string *error)
{
   if (tam < 16)
      return Fallo(error, "cabecera fmt demasiado corta");
   int formato = Leer16(p);
   if (formato == FORMATO_EXTENSIBLE) {
      if (tam < 40)
         return Fallo(error, "cabecera fmt extensible demasiado corta");
      // In the extensible form the real format code is the first two bytes of the subformat
      // identifier, at offset 24.
      formato = Leer16(p + 24);
   }
   if (formato != FORMATO_PCM)
      return Fallo(error, "no es PCM");
   int canales = Leer16(p + 2);
   uint32_t frecuencia = Leer32(p + 4);
   uint32_t bytesPorSegundo = Leer32(p + 8);
   int alineacion = Leer16(p + 12);
   int bits = Leer16(p + 14);
   if (canales != 1 && canales != 2)
      return Fallo(error, "solo se admiten 1 o 2 canales");
   if (bits != 8 && bits != 16)
      return Fallo(error, "solo se admiten 8 o 16 bits");
   if (frecuencia < 1000 || frecuencia > 384000)
      return Fallo(error, "frecuencia fuera de rango");
   // Stereo at 16 bits and 44100 Hz must declare 4 bytes per frame and 176400 per second. The
   // limits above keep the product within 32 bits.
   if (alineacion != canales * bits / 8 || bytesPorSegundo != frecuencia * (uint32_t)alineacion)
      return Fallo(error, "la cabecera fmt no es coherente");
   wav->frecuencia = (int)frecuencia;
   wav->canales = canales;
   wav->bits = bits;
   return 0;
}

// Reads `n` bytes at offset `pos` of the file into `destino`; false when
// the file ends first or cannot be read.
typedef std::function<bool(uint64_t pos, size_t n, uint8_t *destino)> LectorWav;

static int BytesPorFrame(const AudioWav &wav)
{
   return wav.canales * wav.bits / 8;
}

// Walks the chunks of a file of `tam` bytes up to its data chunk: the format
// into `wav`, the data's offset into `inicio`, their frames into wav->frames.
static int RecorrerWav(const LectorWav &leer, uint64_t tam, AudioWav *wav, uint64_t *inicio, std::string *error)
{
   uint8_t riff[12];
   if (tam < 12 || !leer(0, 12, riff) || memcmp(riff, "RIFF", 4) != 0 || memcmp(riff + 8, "WAVE", 4) != 0)
      return Fallo(error, "no es un fichero WAV");
   // Added in 64 bits so that a huge declared size cannot wrap. Bytes after the declared end are
   // tolerated.
   if ((uint64_t)Leer32(riff + 4) + 8 > tam)
      return Fallo(error, "fichero truncado");
   bool hayFormato = false;
   uint64_t pos = 12;
   while (pos + 8 <= tam) {
      uint8_t trozo[8];
      if (!leer(pos, 8, trozo))
         return Fallo(error, "no se pudo leer");
      uint32_t tamTrozo = Leer32(trozo + 4);
      // The loop condition guarantees pos + 8 <= tam, so this subtraction cannot go below zero.
      if (tamTrozo > tam - pos - 8)
         return Fallo(error, "fichero truncado");
      if (memcmp(trozo, "fmt ", 4) == 0) {
         uint8_t formato[40];
         // A longer fmt chunk is read only up to the 40 bytes that InterpretarFormato may use; it
         // still gets the declared size, and rejects a short chunk before looking at bytes that
         // were not read.
         size_t leidos = tamTrozo < sizeof formato ? tamTrozo : sizeof formato;
         if (!leer(pos + 8, leidos, formato))
            return Fallo(error, "no se pudo leer");
         if (InterpretarFormato(formato, tamTrozo, wav, error) != 0)
            return -1;
         hayFormato = true;
      } else if (memcmp(trozo, "data", 4) == 0) {
         if (!hayFormato)
            return Fallo(error, "datos antes de la cabecera fmt");
         // The divisor cannot be zero: hayFormato means the channels and bits have been accepted,
         // which leaves 1, 2 or 4 bytes per frame.
         if (tamTrozo % BytesPorFrame(*wav) != 0)
            return Fallo(error, "los datos no son un numero entero de muestras");
         *inicio = pos + 8;
         wav->frames = tamTrozo / BytesPorFrame(*wav);
         return 0;
      }
      // Chunks start at even offsets, so an odd size is followed by a padding byte: a chunk of 5
      // bytes advances 14.
      pos += 8 + (uint64_t)tamTrozo + (tamTrozo & 1);
   }
   return Fallo(error, hayFormato ? "sin datos" : "sin cabecera fmt");
}

int InterpretarWav(const uint8_t *bytes, size_t tam, AudioWav *wav, std::string *error)
{
   LectorWav leer = [bytes, tam](uint64_t pos, size_t n, uint8_t *destino) {
      // Written as a subtraction so that a large pos + n cannot overflow and pass the test.
      if (pos > tam || n > tam - pos)
         return false;
      memcpy(destino, bytes + pos, n);
      return true;
   };
   uint64_t inicio = 0;
   if (RecorrerWav(leer, tam, wav, &inicio, error) != 0)
      return -1;
   // The range copied lies inside the buffer, because RecorrerWav has checked the data chunk's
   // size against tam.
   const uint8_t *datos = bytes + inicio;
   wav->datos.assign(datos, datos + wav->frames * BytesPorFrame(*wav));
   wav->primerFrame = 0;
   return 0;
}

// All of the `n` bytes at `pos`, going on after short and interrupted reads.
static bool LeerEn(int fd, uint64_t pos, size_t n, uint8_t *destino)
{
   while (n > 0) {
      ssize_t leidos = pread(fd, destino, n, (off_t)pos);
      if (leidos < 0 && errno == EINTR)
         continue;
      // Zero means the file ended before the n bytes were complete, which counts as a failure.
      if (leidos <= 0)
         return false;
      destino += leidos;
      pos += (uint64_t)leidos;
      n -= (size_t)leidos;
   }
   return true;
}

int AbrirWav(const std::string &ruta, AudioWav *wav, std::string *error)
{
   const char *causa;
   int fd = AbrirLecturaNormal(ruta.c_str(), &causa);
   if (fd < 0)
      return Fallo(error, causa);
   struct stat info;
   if (fstat(fd, &info) != 0) {
      close(fd);
      return Fallo(error, strerror(errno));
   }
   LectorWav leer = [fd](uint64_t pos, size_t n, uint8_t *destino) { return LeerEn(fd, pos, n, destino); };
   uint64_t inicio = 0;
   if (RecorrerWav(leer, (uint64_t)info.st_size, wav, &inicio, error) != 0) {
      close(fd);
      return -1;
   }
   // From here the descriptor belongs to wav, and CerrarWavEntrada or LeerWav closes it.
   wav->fd = fd;
   wav->inicioDatos = (long long)inicio;
   wav->datos.clear();
   wav->primerFrame = 0;
   return 0;
}

void CargarFramesWav(AudioWav *wav, long long desde, long long cuantos)
{
   if (wav->fd < 0)
      return;
   // The end is worked out before a negative start is raised to 0, so asking for 50 frames from
   // -10 loads frames 0 to 39 and not 50 frames.
   long long hasta = desde + cuantos < wav->frames ? desde + cuantos : wav->frames;
   if (desde < 0)
      desde = 0;
   long long tenidos = (long long)wav->datos.size() / BytesPorFrame(*wav);
   // The window already covers the request, so nothing is read.
   if (desde >= wav->primerFrame && hasta <= wav->primerFrame + tenidos)
      return;
   wav->primerFrame = desde;
   wav->datos.assign((size_t)(hasta > desde ? (hasta - desde) * BytesPorFrame(*wav) : 0), 0);
   // In 16-bit stereo, frame 100 lies 400 bytes after the start of the data.
   uint64_t pos = (uint64_t)(wav->inicioDatos + desde * BytesPorFrame(*wav));
   if (!LeerEn(wav->fd, pos, wav->datos.size(), wav->datos.data()))
      wav->datos.clear();  // the file shrank under us: silence
}

void CerrarWavEntrada(AudioWav *wav)
{
   if (wav->fd >= 0)
      close(wav->fd);
   *wav = AudioWav();
}

int LeerWav(const std::string &ruta, AudioWav *wav, std::string *error)
{
   if (AbrirWav(ruta, wav, error) != 0)
      return -1;
   CargarFramesWav(wav, 0, wav->frames);
   // CargarFramesWav returns no status; a failed read shows only as an emptied buffer, so the size
   // tells. A file with no frames passes.
   bool entero = (long long)wav->datos.size() == wav->frames * BytesPorFrame(*wav);
   close(wav->fd);
   // With no descriptor, later calls to CargarFramesWav leave the loaded data alone.
   wav->fd = -1;
   if (!entero)
      return Fallo(error, "no se pudo leer entero");
   return 0;
}

int MuestraWav(const AudioWav &wav, long long frame, int canal)
{
   long long n = frame - wav.primerFrame;
   // The whole frame must be held, not just its first byte.
   if (n < 0 || (n + 1) * BytesPorFrame(wav) > (long long)wav.datos.size())
      return 0;
   // Unsigned 8-bit samples are centred on 128: 128 gives 0, 255 gives 32512 and 0 gives -32768.
   if (wav.bits == 8)
      return ((int)wav.datos[(size_t)(n * wav.canales + canal)] - 128) * 256;
   size_t pos = (size_t)(n * wav.canales + canal) * 2;
   // The cast restores the sign: bytes FF FF give -1.
   return (int16_t)(wav.datos[pos] | (wav.datos[pos + 1] << 8));
}

static int EscribirEn(int fd, const void *datos, size_t tam, off_t pos)
{
   const uint8_t *p = (const uint8_t *)datos;
   while (tam > 0) {
      ssize_t n = pwrite(fd, p, tam, pos);
      if (n < 0 && errno == EINTR)
         continue;
      if (n <= 0)
         return -1;
      p += n;
      pos += n;
      tam -= (size_t)n;
   }
   return 0;
}

// Rewrites the RIFF and data sizes so the file is valid as it stands.
static int ActualizarTamanos(EscritorWav *w)
{
   uint8_t tam[4];
   // After 1000 bytes of data, the RIFF size at offset 4 becomes 1036 and the data size at offset
   // 40 becomes 1000.
   Poner32(tam, (uint32_t)(w->bytesDatos + TAM_CABECERA - 8));
   if (EscribirEn(w->fd, tam, 4, 4) != 0)
      return -1;
   Poner32(tam, (uint32_t)w->bytesDatos);
   return EscribirEn(w->fd, tam, 4, 40);
}

int AbrirWavSalida(EscritorWav *w, const std::string &ruta, int frecuencia, int canales, int bits, std::string *error)
{
   const char *causa;
   w->fd = AbrirEscrituraNormal(ruta.c_str(), 0644, &causa);
   if (w->fd < 0)
      return Fallo(error, causa);
   w->bytesPorFrame = canales * bits / 8;
   w->bytesDatos = 0;
   uint8_t cabecera[TAM_CABECERA];
   memcpy(cabecera, "RIFF", 4);
   // Sizes for a file without data, so it is already valid before the first append.
   Poner32(cabecera + 4, TAM_CABECERA - 8);
   memcpy(cabecera + 8, "WAVEfmt ", 8);
   Poner32(cabecera + 16, 16);
   Poner16(cabecera + 20, FORMATO_PCM);
   Poner16(cabecera + 22, canales);
   Poner32(cabecera + 24, (uint32_t)frecuencia);
   Poner32(cabecera + 28, (uint32_t)(frecuencia * w->bytesPorFrame));
   Poner16(cabecera + 32, w->bytesPorFrame);
   Poner16(cabecera + 34, bits);
   memcpy(cabecera + 36, "data", 4);
   Poner32(cabecera + 40, 0);
   if (EscribirEn(w->fd, cabecera, TAM_CABECERA, 0) != 0) {
      // The reason is taken from errno before CerrarWav closes the file, which could change it.
      Fallo(error, strerror(errno));
      CerrarWav(w);
      return -1;
   }
   return 0;
}

int EscribirWav(EscritorWav *w, const void *datos, int bytes)
{
   if (w->fd < 0)
      return -1;
   if (w->bytesDatos + bytes > MAX_DATOS_WAV)
      return -1;
   // Data go in before the sizes: if writing stops here, the header still describes the earlier
   // data. bytesDatos has not moved either, so a later append starts at the same offset.
   if (EscribirEn(w->fd, datos, (size_t)bytes, TAM_CABECERA + w->bytesDatos) != 0)
      return -1;
   w->bytesDatos += bytes;
   return ActualizarTamanos(w);
}

void CerrarWav(EscritorWav *w)
{
   if (w->fd >= 0)
      close(w->fd);
   // Makes a second close harmless and EscribirWav refuse further data.
   w->fd = -1;
}

// The simulated station: a WAV file played into the capture in real time and
// everything played, mixed, written to a WAV file in real time, so the program
// runs with no sound card. Section "sound": digi_card = SIMU, sim_input =
// <wav> (empty: silence), sim_output = <wav> (empty: played audio is dropped),
// sound_freq (22050), sound_bits (16), sound_stereo (0) for sim_output.
#include "platform/cola_captura.h"
#include "platform/config_sonido.h"
#include "platform/controladores_internos.h"
#include "platform/digi_comun.h"
#include "platform/fichero_normal.h"
#include "platform/formato_captura.h"
#include "platform/hilo.h"
#include "platform/mezcla.h"
#include "platform/reloj.h"
#include "platform/wav.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

constexpr int PERIODOS_POR_SEGUNDO = 100;
// Lateness caught up by mixing faster, as a card with this much buffered
// plays on through a stall of the machine (250 ms: a loaded virtual machine
// stalls for a tenth of a second now and then).
constexpr int PERIODOS_TOLERADOS = 25;
// Longest the thread sleeps through silence: the file keeps to the wall
// clock within this while nothing sounds.
constexpr long long NANOS_REPOSO = 50000000LL;
// Silence is written in pieces of up to this many periods: one write covers
// a whole rest.
constexpr int PERIODOS_SILENCIO = 10;

static DIGI_DRIVER digiSimu;

// Output side, fixed from init to exit.
static int frecuenciaSalida = 0;
static int canalesSalida = 1;
static int bitsSalida = 16;
static int framesPeriodo = 0;
static std::string rutaSalida;
static EscritorWav escritorSalida;
static AudioWav audioEntrada;
static pthread_t hiloSimu;
static bool hiloEnMarcha = false;
static std::atomic<bool> pararHilo(false);
static struct timespec inicioSalida;      // monotonic instant of the first output sample
static struct timespec inicioSalidaReal;  // same instant, wall clock

// The air clock of the input: runs from the first start_sound_input on.
static bool entradaEnMarcha = false;
static struct timespec inicioEntrada;
static struct timespec inicioEntradaReal;

// The capture run, shared with the thread.
static std::mutex cerrojoCaptura;
static bool capturando = false;
static int frecuenciaCaptura = 0;
static int bitsCaptura = 0;
static int estereoCaptura = 0;
static int framesBloque = 0;
static struct timespec inicioCaptura;
static long long frameInicioCaptura = 0;  // air frames (at frecuenciaCaptura) before the run
static long long bloquesEntregados = 0;
static std::vector<uint8_t> bloqueSimu;

static std::string RutaTiempos()
{
   return rutaSalida + ".times";
}

static void EscribirTiempos()
{
   if (rutaSalida.empty())
      return;
   const char *causa;
   int fd = AbrirEscrituraNormal(RutaTiempos().c_str(), 0644, &causa);
   FILE *f = (fd >= 0) ? fdopen(fd, "w") : NULL;
   if (f == NULL) {
      if (fd >= 0)
         close(fd);
      return;
   }
   fprintf(f, "output_t0 %lld.%09ld\n", (long long)inicioSalidaReal.tv_sec, inicioSalidaReal.tv_nsec);
   if (entradaEnMarcha)
      fprintf(f, "input_t0 %lld.%09ld\n", (long long)inicioEntradaReal.tv_sec, inicioEntradaReal.tv_nsec);
   fclose(f);
}

// Hands over every block of the run whose last sample has been on the air,
// all at once: after a stall those that came in meanwhile arrive together.
static void EntregarBloquesListos(struct timespec ahora)
{
   std::lock_guard<std::mutex> cerrojo(cerrojoCaptura);
   if (!capturando)
      return;
   long long transcurrido = DiferenciaNanos(inicioCaptura, ahora);
   size_t tam = (size_t)TamBloqueCaptura(frecuenciaCaptura, bitsCaptura, estereoCaptura);
   int listos = 0;
   while (NanosDeFrames((bloquesEntregados + listos + 1) * framesBloque, frecuenciaCaptura) <= transcurrido) {
      long long primerFrame = frameInicioCaptura + (bloquesEntregados + listos) * framesBloque;
      bloqueSimu.resize(tam * (listos + 1));
      ConvertirDesdeWav(&audioEntrada, primerFrame, framesBloque, frecuenciaCaptura, bitsCaptura, estereoCaptura,
                        &bloqueSimu[tam * listos]);
      listos++;
   }
   if (listos > 0)
      MeterBloquesCaptura(bloqueSimu.data(), listos);
   bloquesEntregados += listos;
}

static void EscribirSalida(const void *datos, int bytes)
{
   static bool falloAvisado = false;
   if (escritorSalida.fd >= 0 && EscribirWav(&escritorSalida, datos, bytes) != 0 && !falloAvisado) {
      fprintf(stderr, "SIMU: no se puede escribir %s\n", rutaSalida.c_str());
      falloAvisado = true;
   }
}

// The instant the next block of the run is due, if the capture runs.
static bool ProximoBloque(struct timespec *cuando)
{
   std::lock_guard<std::mutex> cerrojo(cerrojoCaptura);
   if (!capturando)
      return false;
   *cuando = SumarNanos(inicioCaptura, NanosDeFrames((bloquesEntregados + 1) * framesBloque, frecuenciaCaptura));
   return true;
}

// Frames of sim_output written so far; frame n is on the air at inicioSalida
// plus n frames.
static long long framesEscritos = 0;

static long long FramesAlAire(struct timespec ahora)
{
   return DiferenciaNanos(inicioSalida, ahora) / 1000 * frecuenciaSalida / 1000000;
}

// Silence, unmixed, from where the file is up to the instant `ahora`.
static void SilencioHasta(struct timespec ahora, const std::vector<uint8_t> &silencio)
{
   int bytesFrame = canalesSalida * bitsSalida / 8;
   long long faltan = FramesAlAire(ahora) - framesEscritos;
   while (faltan > 0) {
      long long frames = std::min(faltan, (long long)silencio.size() / bytesFrame);
      EscribirSalida(silencio.data(), (int)(frames * bytesFrame));
      framesEscritos += frames;
      faltan -= frames;
   }
}

// The thread woke up so late (a stalled machine) that the periods it missed
// go to the file as silence, unmixed, as a real card would underrun, so the
// file keeps to the wall clock; less lateness is caught up by mixing faster.
static bool MuyRetrasado(struct timespec ahora)
{
   return FramesAlAire(ahora) - framesEscritos >= (long long)PERIODOS_TOLERADOS * framesPeriodo;
}

// One period mixed from where the file is; returns when the next is due.
static struct timespec MezclarYEscribir(std::vector<uint8_t> *periodo)
{
   MezclarPeriodo(periodo->data(), canalesSalida, bitsSalida);
   EscribirSalida(periodo->data(), (int)periodo->size());
   framesEscritos += framesPeriodo;
   return SumarNanos(inicioSalida, NanosDeFrames(framesEscritos, frecuenciaSalida));
}

static struct timespec Antes(struct timespec a, struct timespec b)
{
   return DiferenciaNanos(a, b) < 0 ? b : a;
}

// While a voice sounds the thread mixes one period at the start of each
// (10 ms); through silence it only writes silence up to the moment it
// wakes. It wakes when a capture block is due, when a voice starts, and at
// least every NANOS_REPOSO.
static void *BucleSimu(void *)
{
   std::vector<uint8_t> periodo((size_t)BytesPeriodo(canalesSalida, bitsSalida));
   std::vector<uint8_t> silencio(periodo.size() * PERIODOS_SILENCIO, bitsSalida == 8 ? 0x80 : 0x00);
   bool mezclando = false;
   while (!pararHilo.load()) {
      struct timespec ahora = AhoraMonotono();
      struct timespec siguiente = SumarNanos(ahora, NANOS_REPOSO);
      bool sonando = VocesSonando();
      if (!sonando || !mezclando || MuyRetrasado(ahora))
         SilencioHasta(ahora, silencio);
      if (sonando)
         siguiente = MezclarYEscribir(&periodo);
      mezclando = sonando;
      EntregarBloquesListos(ahora);
      struct timespec bloque;
      if (ProximoBloque(&bloque))
         siguiente = Antes(siguiente, bloque);
      if (mezclando)
         DormirHasta(siguiente);
      else
         DormirMezclaHasta(siguiente);
   }
   SilencioHasta(AhoraMonotono(), silencio);  // the file ends when the station stops
   return NULL;
}

static int DetectarSimu(int entrada)
{
   if (entrada)
      return EntradaSigueSalida(&digiSimu);
   return TRUE;
}

// Only the header is read here: the data are read as the capture needs
// them, so a long file costs neither memory nor time at start.
static int AbrirEntrada()
{
   CerrarWavEntrada(&audioEntrada);
   std::string ruta = RutaAbsoluta(TextoSonido("sim_input", ""));
   if (ruta.empty())
      return 0;
   std::string error;
   if (AbrirWav(ruta, &audioEntrada, &error) != 0)
      return RechazarInstalacion("SIMU: sim_input " + ruta + ": " + error);
   if (audioEntrada.frames == 0) {
      CerrarWavEntrada(&audioEntrada);
      return RechazarInstalacion("SIMU: sim_input " + ruta + ": no contiene audio");
   }
   return 0;
}

static bool MismoFichero(const struct stat &a, const struct stat &b)
{
   return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `ruta` names the file sim_input is read from (through any link).
static bool EsLaEntrada(const std::string &ruta)
{
   struct stat entrada, salida;
   return audioEntrada.fd >= 0 && fstat(audioEntrada.fd, &entrada) == 0 && stat(ruta.c_str(), &salida) == 0 &&
          MismoFichero(entrada, salida);
}

// The files the program and the library read, which sim_output must never
// overwrite: the library's configuration and datafiles where the library
// finds them, and those of the working directory (where the setup utility
// writes allegro.cfg and the program reads its own datafiles).
constexpr const char *FICHEROS_DEL_PROGRAMA[] = {"allegro.cfg",  "datos.dat",    "voz.dat",
                                                 "keyboard.dat", "language.dat", "setup.dat"};

// The one of those `ruta` names (through any link), or NULL.
static const char *FicheroDelPrograma(const std::string &ruta)
{
   struct stat salida, otro;
   if (stat(ruta.c_str(), &salida) != 0)
      return NULL;
   for (const char *nombre : FICHEROS_DEL_PROGRAMA) {
      char encontrado[1024];
      if (stat(nombre, &otro) == 0 && MismoFichero(salida, otro))
         return nombre;
      if (find_allegro_resource(encontrado, nombre, NULL, NULL, NULL, NULL, NULL, sizeof(encontrado)) == 0 &&
          stat(encontrado, &otro) == 0 && MismoFichero(salida, otro))
         return nombre;
   }
   return NULL;
}

static int AbrirSalida()
{
   rutaSalida = RutaAbsoluta(TextoSonido("sim_output", ""));
   if (rutaSalida.empty())
      return 0;
   if (EsLaEntrada(rutaSalida))
      return RechazarInstalacion("SIMU: sim_output " + rutaSalida + ": es el mismo fichero que sim_input");
   const char *delPrograma = FicheroDelPrograma(rutaSalida);
   if (delPrograma != NULL)
      return RechazarInstalacion("SIMU: sim_output " + rutaSalida + ": es el mismo fichero que " + delPrograma);
   std::string error;
   if (AbrirWavSalida(&escritorSalida, rutaSalida, frecuenciaSalida, canalesSalida, bitsSalida, &error) != 0)
      return RechazarInstalacion("SIMU: no se puede crear sim_output " + rutaSalida + ": " + error);
   return 0;
}

static void LeerFormatoSalida()
{
   frecuenciaSalida = FrecuenciaSonido(22050);
   if (frecuenciaSalida < 4000 || frecuenciaSalida > 96000)
      frecuenciaSalida = 22050;
   bitsSalida = EnteroSonido("sound_bits", 16) == 8 ? 8 : 16;
   canalesSalida = EnteroSonido("sound_stereo", 0) ? 2 : 1;
   framesPeriodo = frecuenciaSalida / PERIODOS_POR_SEGUNDO;
}

static int IniciarSalidaSimu(int voces)
{
   LeerFormatoSalida();
   if (AbrirEntrada() != 0)
      return -1;
   if (AbrirSalida() != 0) {
      CerrarWavEntrada(&audioEntrada);
      return -1;
   }
   digiSimu.voices = voces;
   if (IniciarMezcla(frecuenciaSalida, framesPeriodo, &digiSimu.voices) != 0) {
      CerrarWav(&escritorSalida);
      CerrarWavEntrada(&audioEntrada);
      return RechazarInstalacion("SIMU: no se puede iniciar el mezclador");
   }
   entradaEnMarcha = false;
   capturando = false;
   framesEscritos = 0;
   inicioSalida = AhoraMonotono();
   inicioSalidaReal = AhoraReal();
   EscribirTiempos();
   pararHilo.store(false);
   if (CrearHilo(&hiloSimu, BucleSimu, "simu") != 0) {
      CerrarMezcla();
      CerrarWav(&escritorSalida);
      CerrarWavEntrada(&audioEntrada);
      return RechazarInstalacion("SIMU: no se puede crear el hilo");
   }
   hiloEnMarcha = true;
   return 0;
}

static void CerrarSalidaSimu()
{
   if (hiloEnMarcha) {
      pararHilo.store(true);
      DespertarMezcla();
      pthread_join(hiloSimu, NULL);
      hiloEnMarcha = false;
   }
   CerrarMezcla();
   CerrarWav(&escritorSalida);
   CerrarWavEntrada(&audioEntrada);
}

static int IniciarSimu(int entrada, int voces)
{
   if (entrada)
      return hiloEnMarcha ? 0 : -1;
   return IniciarSalidaSimu(voces);
}

static void SalirSimu(int entrada)
{
   if (entrada) {
      std::lock_guard<std::mutex> cerrojo(cerrojoCaptura);
      capturando = false;
      VaciarColaCaptura();
      return;
   }
   CerrarSalidaSimu();
}

static int FrecuenciaCapturaSimu(int bits, int)
{
   return (bits == 8 || bits == 16) ? FRECUENCIA_MAXIMA_CAPTURA : 0;
}

static int ParametrosCapturaSimu(int frecuencia, int bits, int estereo)
{
   return RespuestaParametrosCaptura(FrecuenciaCapturaSimu(bits, estereo), 2, frecuencia, bits, estereo);
}

static int FuenteCapturaSimu(int)
{
   return 0;
}

static int EmpezarCapturaSimu(int frecuencia, int bits, int estereo)
{
   int tam = TamBloqueCaptura(frecuencia, bits, estereo);
   if (tam == 0 || !hiloEnMarcha)
      return 0;
   std::lock_guard<std::mutex> cerrojo(cerrojoCaptura);
   struct timespec ahora = AhoraMonotono();
   if (!entradaEnMarcha) {
      entradaEnMarcha = true;
      inicioEntrada = ahora;
      inicioEntradaReal = AhoraReal();
      EscribirTiempos();
   }
   capturando = true;
   frecuenciaCaptura = frecuencia;
   bitsCaptura = bits;
   estereoCaptura = estereo;
   framesBloque = FramesBloqueCaptura(frecuencia);
   inicioCaptura = ahora;
   long long nanosAire = DiferenciaNanos(inicioEntrada, ahora);
   frameInicioCaptura = (nanosAire * frecuencia + 500000000LL) / 1000000000LL;
   bloquesEntregados = 0;
   bloqueSimu.assign((size_t)tam, 0);
   PrepararColaCaptura(tam);
   return tam;
}

static void PararCapturaSimu()
{
   std::lock_guard<std::mutex> cerrojo(cerrojoCaptura);
   capturando = false;
   VaciarColaCaptura();
}

DIGI_DRIVER *ControladorSimu()
{
   if (digiSimu.id == 0) {
      digiSimu.id = DIGI_SIMU;
      digiSimu.name = digiSimu.desc = digiSimu.ascii_name = "Simulated station";
      digiSimu.voices = -1;
      digiSimu.detect = DetectarSimu;
      digiSimu.init = IniciarSimu;
      digiSimu.exit = SalirSimu;
      PonerFuncionesMezcla(&digiSimu);
      digiSimu.rec_cap_bits = 24;
      digiSimu.rec_cap_stereo = TRUE;
      digiSimu.rec_cap_rate = FrecuenciaCapturaSimu;
      digiSimu.rec_cap_parm = ParametrosCapturaSimu;
      digiSimu.rec_source = FuenteCapturaSimu;
      digiSimu.rec_start = EmpezarCapturaSimu;
      digiSimu.rec_stop = PararCapturaSimu;
      digiSimu.rec_read = SacarBloqueCaptura;
   }
   return &digiSimu;
}

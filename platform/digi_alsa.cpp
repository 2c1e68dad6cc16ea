// ALSA back end (libasound): playback mixed by the library's mixer and
// capture, on the device named by section "sound": alsa_device when set,
// else "hw:alsa_card,alsa_pcmdevice" when either key is set, else "default".
// A hw: device that cannot take a format is retried through "plug".
#include <alsa/asoundlib.h>
#include <errno.h>
#include <stdio.h>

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

constexpr int PERIODOS_POR_SEGUNDO_ALSA = 100;
constexpr int PERIODOS_EN_BUFFER_ALSA = 4;
constexpr int ESPERA_MS_ALSA = 100;
constexpr int ESPERAS_HASTA_PERDIDA_ALSA = 20;  // 2 s without the device moving

static DIGI_DRIVER digiAlsa;

static std::string nombreAlsa;
static snd_pcm_t *pcmSalida = NULL;
static unsigned frecuenciaSalidaAlsa = 0;
static int canalesSalidaAlsa = 2;
static snd_pcm_uframes_t periodoSalidaAlsa = 0;

static snd_pcm_t *pcmEntrada = NULL;
static int bitsPedidosAlsa = 0;
static int canalesEntradaAlsa = 1;
static bool entradaFirmadaAlsa = false;  // captured as S16_LE (converted by us)
static std::vector<unsigned char> crudoEntradaAlsa;

static std::string NombreDispositivoAlsa()
{
   std::string dispositivo = TextoSonido("alsa_device", "");
   if (!dispositivo.empty())
      return dispositivo;
   if (get_config_string("sound", "alsa_card", NULL) == NULL &&
       get_config_string("sound", "alsa_pcmdevice", NULL) == NULL)
      return "default";
   return "hw:" + std::to_string(EnteroSonido("alsa_card", 0)) + "," +
          std::to_string(EnteroSonido("alsa_pcmdevice", 0));
}

struct PeticionPcm {
   snd_pcm_stream_t sentido;
   snd_pcm_format_t formato;
   int canales;
   unsigned frecuencia;
   bool frecuenciaExacta;
   snd_pcm_uframes_t periodo;
};

// Sets the hardware and software parameters; 0 on success. The rate and the
// period actually granted are written back into `p`.
static int Configurar(snd_pcm_t *pcm, PeticionPcm *p)
{
   snd_pcm_uframes_t pedido = p->periodo;
   snd_pcm_hw_params_t *hw;
   snd_pcm_hw_params_alloca(&hw);
   if (snd_pcm_hw_params_any(pcm, hw) < 0 || snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
       snd_pcm_hw_params_set_format(pcm, hw, p->formato) < 0 ||
       snd_pcm_hw_params_set_channels(pcm, hw, (unsigned)p->canales) < 0)
      return -1;
   if (p->frecuenciaExacta) {
      if (snd_pcm_hw_params_set_rate(pcm, hw, p->frecuencia, 0) < 0)
         return -1;
   } else if (snd_pcm_hw_params_set_rate_near(pcm, hw, &p->frecuencia, NULL) < 0) {
      return -1;
   }
   snd_pcm_uframes_t buffer = p->periodo * PERIODOS_EN_BUFFER_ALSA;
   snd_pcm_hw_params_set_period_size_near(pcm, hw, &p->periodo, NULL);
   snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer);
   if (snd_pcm_hw_params(pcm, hw) < 0)
      return -1;
   snd_pcm_hw_params_get_period_size(hw, &p->periodo, NULL);
   snd_pcm_sw_params_t *sw;
   snd_pcm_sw_params_alloca(&sw);
   snd_pcm_sw_params_current(pcm, sw);
   // The capture wakes when a whole block is there, whatever period the
   // device granted; the output when a period has room.
   snd_pcm_sw_params_set_avail_min(pcm, sw, p->sentido == SND_PCM_STREAM_CAPTURE ? pedido : p->periodo);
   if (p->sentido == SND_PCM_STREAM_PLAYBACK)
      snd_pcm_sw_params_set_start_threshold(pcm, sw, p->periodo);
   if (snd_pcm_sw_params(pcm, sw) < 0)
      return -1;
   return snd_pcm_prepare(pcm) < 0 ? -1 : 0;
}

// What an opening that failed says: the device opened but refused the
// format (FORMATO_RECHAZADO), or ALSA's negative error code of the opening.
constexpr int FORMATO_RECHAZADO = 1;

static int AbrirConNombre(snd_pcm_t **pcm, const std::string &nombre, PeticionPcm *p)
{
   int error = snd_pcm_open(pcm, nombre.c_str(), p->sentido, SND_PCM_NONBLOCK);
   if (error < 0)
      return error;
   if (Configurar(*pcm, p) == 0)
      return 0;
   snd_pcm_close(*pcm);
   *pcm = NULL;
   return FORMATO_RECHAZADO;
}

// Opens the configured device; a hw: device that refuses the format is
// opened again through the plug layer, which converts. 0, or what the last
// try says (above).
static int AbrirPcm(snd_pcm_t **pcm, PeticionPcm *p)
{
   PeticionPcm pedida = *p;
   int resultado = AbrirConNombre(pcm, nombreAlsa, p);
   if (resultado == 0 || nombreAlsa.compare(0, 3, "hw:") != 0)
      return resultado;
   *p = pedida;
   return AbrirConNombre(pcm, "plug" + nombreAlsa, p);
}

// Waits for the device; DISPOSITIVO_PERDIDO after too long or on an error
// that cannot be recovered.
// Underruns and overruns (EPIPE) and suspends are recovered; anything that
// cannot be recovered means the device is gone.
static int Recuperar(snd_pcm_t *pcm, int error, bool captura)
{
   if (snd_pcm_recover(pcm, error, 1) < 0)
      return DISPOSITIVO_PERDIDO;
   if (captura && snd_pcm_start(pcm) < 0 && snd_pcm_state(pcm) != SND_PCM_STATE_RUNNING)
      return DISPOSITIVO_PERDIDO;
   return DISPOSITIVO_LIBRE;
}

// Waits for the device; DISPOSITIVO_PERDIDO after too long or on an error
// that cannot be recovered.
static int EsperarPcm(snd_pcm_t *pcm, int *esperas, bool captura)
{
   int r = snd_pcm_wait(pcm, ESPERA_MS_ALSA);
   if (r < 0)
      return Recuperar(pcm, r, captura) == DISPOSITIVO_PERDIDO ? DISPOSITIVO_PERDIDO : DISPOSITIVO_ESPERO;
   if (r == 0 && ++*esperas >= ESPERAS_HASTA_PERDIDA_ALSA)
      return DISPOSITIVO_PERDIDO;
   return DISPOSITIVO_ESPERO;
}

// The capture reads a block only once it is whole: a part read before
// would leave less than a block in the device, whose next signal then
// comes a period later, and two blocks would come together. (A device in
// error reads as complete: the read then reports and recovers it.)
static bool BloqueIncompleto(snd_pcm_t *pcm, int frames)
{
   snd_pcm_sframes_t disponibles = snd_pcm_avail_update(pcm);
   return disponibles >= 0 && disponibles < frames;
}

// Moves `frames` frames of `bytesFrame` bytes through the device (readi for
// the capture, writei for the output), waiting and recovering on the way;
// DISPOSITIVO_ESPERO when the device made us wait.
static int TransferirPcm(snd_pcm_t *pcm, unsigned char *datos, int frames, int bytesFrame, bool captura)
{
   int resultado = DISPOSITIVO_LIBRE;
   int esperas = 0;
   while (frames > 0) {
      if (captura && BloqueIncompleto(pcm, frames)) {
         resultado = EsperarPcm(pcm, &esperas, captura);
         if (resultado == DISPOSITIVO_PERDIDO)
            return resultado;
         continue;
      }
      snd_pcm_sframes_t n = captura ? snd_pcm_readi(pcm, datos, (snd_pcm_uframes_t)frames)
                                    : snd_pcm_writei(pcm, datos, (snd_pcm_uframes_t)frames);
      if (n == -EAGAIN) {
         resultado = EsperarPcm(pcm, &esperas, captura);
         if (resultado == DISPOSITIVO_PERDIDO)
            return resultado;
      } else if (n < 0) {
         if (Recuperar(pcm, (int)n, captura) == DISPOSITIVO_PERDIDO)
            return DISPOSITIVO_PERDIDO;
      } else {
         datos += n * bytesFrame;
         frames -= (int)n;
         esperas = 0;
      }
   }
   return resultado;
}

static int AbrirSalidaAlsa()
{
   PeticionPcm p = {SND_PCM_STREAM_PLAYBACK, SND_PCM_FORMAT_S16_LE, canalesSalidaAlsa, frecuenciaSalidaAlsa, true,
                    periodoSalidaAlsa};
   return AbrirPcm(&pcmSalida, &p);
}

static int EscribirAlsa(const void *datos, int frames)
{
   return TransferirPcm(pcmSalida, (unsigned char *)datos, frames, canalesSalidaAlsa * 2, false);
}

static void CerrarSalidaAlsa()
{
   if (pcmSalida != NULL)
      snd_pcm_close(pcmSalida);
   pcmSalida = NULL;
}

// At rest the stream is dropped (it held only silence); it is prepared again
// before the next write, which starts it.
static void ReposarAlsa(int reposo)
{
   if (pcmSalida == NULL)
      return;
   if (reposo)
      snd_pcm_drop(pcmSalida);
   else
      snd_pcm_prepare(pcmSalida);
}

constexpr OperacionesSalida salidaAlsa = {"ALSA", AbrirSalidaAlsa, EscribirAlsa, CerrarSalidaAlsa, ReposarAlsa};

// The capture refused: the device and why, into `motivo` when given.
static int RechazarEntradaAlsa(int error, int frecuencia, std::string *motivo)
{
   errorAperturaSonido = error == FORMATO_RECHAZADO ? 0 : -error;
   if (motivo != NULL) {
      std::string causa = error == FORMATO_RECHAZADO ? "no admite " + std::to_string(frecuencia) + " Hz en " +
                                                          (canalesEntradaAlsa == 2 ? "estereo" : "mono")
                                                     : snd_strerror(error);
      *motivo = "ALSA: no se puede abrir " + nombreAlsa + " para grabar: " + causa;
   }
   return -1;
}

static int AbrirEntradaAlsa(int frecuencia, int bits, int estereo, std::string *motivo)
{
   bitsPedidosAlsa = bits;
   canalesEntradaAlsa = estereo ? 2 : 1;
   int framesBloque = FramesBloqueCaptura(frecuencia);
   PeticionPcm p = {SND_PCM_STREAM_CAPTURE,         SND_PCM_FORMAT_U8, canalesEntradaAlsa, (unsigned)frecuencia, true,
                    (snd_pcm_uframes_t)framesBloque};
   entradaFirmadaAlsa = false;
   if (bits != 8 || AbrirPcm(&pcmEntrada, &p) != 0) {
      p = {SND_PCM_STREAM_CAPTURE,         SND_PCM_FORMAT_S16_LE, canalesEntradaAlsa, (unsigned)frecuencia, true,
           (snd_pcm_uframes_t)framesBloque};
      int error = AbrirPcm(&pcmEntrada, &p);
      if (error != 0)
         return RechazarEntradaAlsa(error, frecuencia, motivo);
      entradaFirmadaAlsa = true;
   }
   crudoEntradaAlsa.assign((size_t)framesBloque * canalesEntradaAlsa * (entradaFirmadaAlsa ? 2 : 1), 0);
   int error = snd_pcm_start(pcmEntrada);
   if (error < 0) {
      snd_pcm_close(pcmEntrada);
      pcmEntrada = NULL;
      return RechazarEntradaAlsa(error, frecuencia, motivo);
   }
   return 0;
}

static int LeerAlsa(void *bloque, int frames)
{
   int bytesFrame = canalesEntradaAlsa * (entradaFirmadaAlsa ? 2 : 1);
   int resultado = TransferirPcm(pcmEntrada, crudoEntradaAlsa.data(), frames, bytesFrame, true);
   if (resultado == DISPOSITIVO_PERDIDO)
      return resultado;
   CrudoASinSigno(crudoEntradaAlsa.data(), entradaFirmadaAlsa, bitsPedidosAlsa, frames * canalesEntradaAlsa, bloque);
   return resultado;
}

static void CerrarEntradaAlsa()
{
   if (pcmEntrada != NULL)
      snd_pcm_close(pcmEntrada);
   pcmEntrada = NULL;
}

constexpr OperacionesEntrada entradaAlsa = {"ALSA", AbrirEntradaAlsa, LeerAlsa, CerrarEntradaAlsa};

// A device that does not open leaves its name and ALSA's reason in
// allegro_error, which the library keeps in place of its own "Digital sound
// driver not found" when this driver was the one asked for.
static int DetectarAlsa(int entrada)
{
   if (entrada)
      return EntradaSigueSalida(&digiAlsa);
   std::string nombre = NombreDispositivoAlsa();
   snd_pcm_t *pcm;
   int error = snd_pcm_open(&pcm, nombre.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
   if (error < 0) {
      RechazarApertura("ALSA: no se puede abrir " + nombre + " para reproducir: " + snd_strerror(error), -error);
      return FALSE;
   }
   snd_pcm_close(pcm);
   return TRUE;
}

static int IniciarSalidaAlsa(int voces)
{
   nombreAlsa = NombreDispositivoAlsa();
   PeticionPcm p = {SND_PCM_STREAM_PLAYBACK,
                    SND_PCM_FORMAT_S16_LE,
                    EnteroSonido("sound_stereo", 1) ? 2 : 1,
                    (unsigned)FrecuenciaSonido(44100),
                    false,
                    0};
   p.periodo = p.frecuencia / PERIODOS_POR_SEGUNDO_ALSA;
   if (AbrirPcm(&pcmSalida, &p) != 0) {
      p.canales = 3 - p.canales;
      if (AbrirPcm(&pcmSalida, &p) != 0)
         return RechazarInstalacion("ALSA: no se puede abrir " + nombreAlsa + " para reproducir");
   }
   canalesSalidaAlsa = p.canales;
   frecuenciaSalidaAlsa = p.frecuencia;
   periodoSalidaAlsa = p.periodo;
   digiAlsa.voices = voces;
   if (IniciarMezcla((int)frecuenciaSalidaAlsa, (int)periodoSalidaAlsa, &digiAlsa.voices) != 0) {
      CerrarSalidaAlsa();
      return RechazarInstalacion("ALSA: no se puede iniciar el mezclador");
   }
   if (ArrancarSalida(&salidaAlsa, (int)frecuenciaSalidaAlsa, canalesSalidaAlsa, 16, (int)periodoSalidaAlsa) != 0) {
      CerrarMezcla();
      CerrarSalidaAlsa();
      return RechazarInstalacion("ALSA: no se puede crear el hilo");
   }
   return 0;
}

// Highest rate of a capture format, 0 when the device cannot record it.
static int FrecuenciaMaximaCaptura(snd_pcm_t *pcm, snd_pcm_format_t formato, int canales)
{
   snd_pcm_hw_params_t *hw;
   snd_pcm_hw_params_alloca(&hw);
   unsigned maxima = 0;
   if (snd_pcm_hw_params_any(pcm, hw) < 0 || snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
       snd_pcm_hw_params_set_format(pcm, hw, formato) < 0 ||
       snd_pcm_hw_params_set_channels(pcm, hw, (unsigned)canales) < 0 ||
       snd_pcm_hw_params_get_rate_max(hw, &maxima, NULL) < 0)
      return 0;
   return (int)std::min(maxima, (unsigned)FRECUENCIA_MAXIMA_CAPTURA);
}

// Opens the capture side once to learn what it records; with plug in
// front of a hw: device every format converts, as the capture will.
static int MedirCaptura(FrecuenciasMaximasCaptura maxima)
{
   snd_pcm_t *pcm;
   std::string nombre = nombreAlsa.compare(0, 3, "hw:") == 0 ? "plug" + nombreAlsa : nombreAlsa;
   int error = snd_pcm_open(&pcm, nombre.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
   if (error < 0)
      return error;
   for (int estereo = 0; estereo < 2; estereo++) {
      int u8 = FrecuenciaMaximaCaptura(pcm, SND_PCM_FORMAT_U8, estereo + 1);
      int s16 = FrecuenciaMaximaCaptura(pcm, SND_PCM_FORMAT_S16_LE, estereo + 1);
      maxima[0][estereo] = std::max(u8, s16);
      maxima[1][estereo] = s16;
   }
   snd_pcm_close(pcm);
   return 0;
}

static int IniciarEntradaAlsa()
{
   int error = InstalarCapturaDispositivo(&digiAlsa, &entradaAlsa, MedirCaptura);
   if (error != 0)
      return RechazarApertura("ALSA: no se puede abrir " + nombreAlsa + " para grabar: " + snd_strerror(error), -error);
   return 0;
}

static int IniciarAlsa(int entrada, int voces)
{
   if (entrada)
      return IniciarEntradaAlsa();
   return IniciarSalidaAlsa(voces);
}

// The mixer's control for a capture source (see FuenteCapturaAlsa).
static const char *NombreFuente(int fuente)
{
   switch (fuente) {
   case SOUND_INPUT_MIC:
      return "Mic";
   case SOUND_INPUT_LINE:
      return "Line";
   case SOUND_INPUT_CD:
      return "CD";
   default:
      return NULL;
   }
}

static std::string NombreTarjeta()
{
   if (nombreAlsa.compare(0, 3, "hw:") != 0)
      return nombreAlsa;
   return nombreAlsa.substr(0, nombreAlsa.find(','));
}

// Turns on the capture switch of the chosen source and off those of the
// other two, on cards whose mixer has them; accepted silently elsewhere.
static int FuenteCapturaAlsa(int fuente)
{
   const char *elegida = NombreFuente(fuente);
   snd_mixer_t *mezclador;
   if (elegida == NULL || snd_mixer_open(&mezclador, 0) < 0)
      return 0;
   if (snd_mixer_attach(mezclador, NombreTarjeta().c_str()) == 0 &&
       snd_mixer_selem_register(mezclador, NULL, NULL) == 0 && snd_mixer_load(mezclador) == 0) {
      for (int f = SOUND_INPUT_MIC; f <= SOUND_INPUT_CD; f++) {
         snd_mixer_selem_id_t *id;
         snd_mixer_selem_id_alloca(&id);
         snd_mixer_selem_id_set_name(id, NombreFuente(f));
         snd_mixer_elem_t *elemento = snd_mixer_find_selem(mezclador, id);
         if (elemento != NULL && snd_mixer_selem_has_capture_switch(elemento))
            snd_mixer_selem_set_capture_switch_all(elemento, f == fuente);
      }
   }
   snd_mixer_close(mezclador);
   return 0;
}

DIGI_DRIVER *ControladorAlsa()
{
   if (digiAlsa.id == 0) {
      digiAlsa.id = DIGI_ALSA;
      digiAlsa.name = digiAlsa.desc = digiAlsa.ascii_name = "ALSA";
      digiAlsa.voices = -1;
      digiAlsa.detect = DetectarAlsa;
      digiAlsa.init = IniciarAlsa;
      digiAlsa.exit = SalirDispositivo;
      PonerFuncionesMezcla(&digiAlsa);
      digiAlsa.rec_cap_bits = 24;
      digiAlsa.rec_cap_stereo = TRUE;
      digiAlsa.rec_cap_rate = MaximaCapturaDispositivo;
      digiAlsa.rec_cap_parm = ParametrosCapturaDispositivo;
      digiAlsa.rec_source = FuenteCapturaAlsa;
      digiAlsa.rec_start = EmpezarCapturaDispositivo;
      digiAlsa.rec_stop = PararCapturaDispositivo;
      digiAlsa.rec_read = SacarBloqueCaptura;
   }
   return &digiAlsa;
}

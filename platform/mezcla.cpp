/*
 * Adapts Allegro's software mixer to a sound driver: voice calls arrive through the table that
 * PonerFuncionesMezcla fills, and MezclarPeriodo produces the output one period at a time.
 * IniciarMezcla has to run first, since it sets the period length and the stereo buffer that
 * mixing fills. Starts, stops and releases keep one flag per voice under a lock; VocesSonando
 * clears the flags of voices that have ended, and DormirMezclaHasta waits on those same flags. The
 * master volume is held here as a ceiling on voice volumes.
 */
#include "platform/mezcla.h"

#include <allegro/internal/aintern.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

static std::vector<short> bufferMezcla;
static int framesMezcla = 0;
// -1 means no master volume has been taken over yet, so VolumenEfectivo applies no limit.
static int volumenMaestro = -1;

// Voices started and not yet seen to end; a start wakes a thread that rests
// through silence. The flags change only under the lock, with the mixer's
// own call, so a start and a check never cross.
static std::mutex cerrojoVoces;
static std::condition_variable vozEmpezada;
static bool vozSonando[MIXER_MAX_SFX];
static bool despertarPedido = false;

// Takes the library's master volume over (see mezcla.h): remembered here and
// reset in the library, so voice volumes reach us unscaled.
static void TomarVolumenMaestro()
{
   if (_digi_volume >= 0) {
      volumenMaestro = _digi_volume;
      _digi_volume = -1;
   }
}

static int VolumenEfectivo(int volumen)
{
   // With a master of 100, a voice at 200 plays at 100 and a voice at 50 stays at 50.
   if (volumenMaestro >= 0 && volumen > volumenMaestro)
      return volumenMaestro;
   return volumen;
}

static void IniciarVoz(int voz, AL_CONST SAMPLE *muestra)
{
   TomarVolumenMaestro();
   _mixer_init_voice(voz, muestra);
}

static void PonerVolumenVoz(int voz, int volumen)
{
   TomarVolumenMaestro();
   int efectivo = VolumenEfectivo(volumen);
   // The library's own record of the voice is fixed point with 12 fraction bits: 100 is stored as
   // 409600.
   _phys_voice[voz].vol = efectivo << 12;
   _mixer_set_volume(voz, efectivo);
}

static void RampaVolumenVoz(int voz, int tiempo, int volumenFinal)
{
   TomarVolumenMaestro();
   _mixer_ramp_volume(voz, tiempo, VolumenEfectivo(volumenFinal));
}

int VolumenMaestroMezcla()
{
   return volumenMaestro;
}

int IniciarMezcla(int frecuencia, int framesPeriodo, int *voces)
{
   framesMezcla = framesPeriodo;
   // Two shorts per frame, left and right: 512 frames need 1024, the same count _mixer_init gets
   // as its buffer size.
   bufferMezcla.assign((size_t)framesPeriodo * 2, 0);
   volumenMaestro = -1;
   {
      std::lock_guard<std::mutex> cerrojo(cerrojoVoces);
      std::fill(std::begin(vozSonando), std::end(vozSonando), false);
      despertarPedido = false;
   }
   return _mixer_init(framesPeriodo * 2, frecuencia, TRUE, TRUE, voces);
}

void CerrarMezcla()
{
   _mixer_exit();
   // Gives the volume back only if the library still holds the -1 put there; a value set since
   // then wins.
   if (volumenMaestro >= 0 && _digi_volume < 0)
      _digi_volume = volumenMaestro;
   volumenMaestro = -1;
}

int BytesPeriodo(int canales, int bits)
{
   return framesMezcla * canales * bits / 8;
}

static short Recortar(int valor)
{
   return (short)std::min(32767, std::max(-32768, valor));
}

void MezclarPeriodo(void *destino, int canales, int bits)
{
   _mix_some_samples((uintptr_t)bufferMezcla.data(), 0, TRUE);
   short *s16 = (short *)destino;
   unsigned char *u8 = (unsigned char *)destino;
   for (int f = 0; f < framesMezcla; f++) {
      int izquierda = bufferMezcla[2 * f];
      int derecha = bufferMezcla[2 * f + 1];
      for (int c = 0; c < canales; c++) {
         // The sum is made in int, so 20000 + 20000 reaches Recortar as 40000 and becomes 32767
         // instead of wrapping to a negative sample.
         short valor = canales == 1 ? Recortar(izquierda + derecha) : (short)(c == 0 ? izquierda : derecha);
         int i = f * canales + c;
         // For 8 bits the high byte is kept and shifted to unsigned: -32768 gives 0, silence gives
         // 128, 32767 gives 255.
         if (bits == 16)
            s16[i] = valor;
         else
            u8[i] = (unsigned char)((valor >> 8) + 128);
      }
   }
}

static void EmpezarVoz(int voz)
{
   {
      std::lock_guard<std::mutex> cerrojo(cerrojoVoces);
      _mixer_start_voice(voz);
      vozSonando[voz] = true;
   }
   vozEmpezada.notify_all();
}

static void PararVoz(int voz)
{
   std::lock_guard<std::mutex> cerrojo(cerrojoVoces);
   _mixer_stop_voice(voz);
   vozSonando[voz] = false;
}

static void LiberarVoz(int voz)
{
   std::lock_guard<std::mutex> cerrojo(cerrojoVoces);
   _mixer_release_voice(voz);
   vozSonando[voz] = false;
}

static bool AlgunaVozMarcada()
{
   for (bool sonando : vozSonando)
      if (sonando)
         return true;
   return false;
}

bool VocesSonando()
{
   std::lock_guard<std::mutex> cerrojo(cerrojoVoces);
   // The mixer reports a negative position once a voice has run to its end. Nothing else clears
   // the flag of such a voice, so without this check DormirMezclaHasta would keep returning at
   // once.
   for (int voz = 0; voz < MIXER_MAX_SFX; voz++)
      if (vozSonando[voz] && _mixer_get_position(voz) < 0)
         vozSonando[voz] = false;
   return AlgunaVozMarcada();
}

void DormirMezclaHasta(struct timespec hasta)
{
   std::chrono::steady_clock::time_point limite(std::chrono::seconds(hasta.tv_sec) +
                                                std::chrono::nanoseconds(hasta.tv_nsec));
   std::unique_lock<std::mutex> cerrojo(cerrojoVoces);
   // The condition is tested before the first wait as well, so a voice or a request that came just
   // before the call is not missed.
   vozEmpezada.wait_until(cerrojo, limite, [] { return despertarPedido || AlgunaVozMarcada(); });
   // Cleared under the lock, so one request ends one sleep.
   despertarPedido = false;
}

void DespertarMezcla()
{
   {
      std::lock_guard<std::mutex> cerrojo(cerrojoVoces);
      despertarPedido = true;
   }
   vozEmpezada.notify_all();
}

void PonerFuncionesMezcla(DIGI_DRIVER *controlador)
{
   controlador->max_voices = MIXER_MAX_SFX;
   controlador->def_voices = MIXER_DEF_SFX;
   controlador->init_voice = IniciarVoz;
   controlador->release_voice = LiberarVoz;
   controlador->start_voice = EmpezarVoz;
   controlador->stop_voice = PararVoz;
   controlador->loop_voice = _mixer_loop_voice;
   controlador->get_position = _mixer_get_position;
   controlador->set_position = _mixer_set_position;
   controlador->get_volume = _mixer_get_volume;
   controlador->set_volume = PonerVolumenVoz;
   controlador->ramp_volume = RampaVolumenVoz;
   controlador->stop_volume_ramp = _mixer_stop_volume_ramp;
   controlador->get_frequency = _mixer_get_frequency;
   controlador->set_frequency = _mixer_set_frequency;
   controlador->sweep_frequency = _mixer_sweep_frequency;
   controlador->stop_frequency_sweep = _mixer_stop_frequency_sweep;
   controlador->get_pan = _mixer_get_pan;
   controlador->set_pan = _mixer_set_pan;
   controlador->sweep_pan = _mixer_sweep_pan;
   controlador->stop_pan_sweep = _mixer_stop_pan_sweep;
   controlador->set_echo = _mixer_set_echo;
   controlador->set_tremolo = _mixer_set_tremolo;
   controlador->set_vibrato = _mixer_set_vibrato;
}

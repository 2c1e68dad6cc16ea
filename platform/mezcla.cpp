#include "platform/mezcla.h"

#include <allegro/internal/aintern.h>

#include <algorithm>
#include <vector>

static std::vector<short> bufferMezcla;
static int framesMezcla = 0;
static int volumenMaestro = -1;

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
   bufferMezcla.assign((size_t)framesPeriodo * 2, 0);
   volumenMaestro = -1;
   return _mixer_init(framesPeriodo * 2, frecuencia, TRUE, TRUE, voces);
}

void CerrarMezcla()
{
   _mixer_exit();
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
         short valor = canales == 1 ? Recortar(izquierda + derecha) : (short)(c == 0 ? izquierda : derecha);
         int i = f * canales + c;
         if (bits == 16)
            s16[i] = valor;
         else
            u8[i] = (unsigned char)((valor >> 8) + 128);
      }
   }
}

void PonerFuncionesMezcla(DIGI_DRIVER *controlador)
{
   controlador->max_voices = MIXER_MAX_SFX;
   controlador->def_voices = MIXER_DEF_SFX;
   controlador->init_voice = IniciarVoz;
   controlador->release_voice = _mixer_release_voice;
   controlador->start_voice = _mixer_start_voice;
   controlador->stop_voice = _mixer_stop_voice;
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

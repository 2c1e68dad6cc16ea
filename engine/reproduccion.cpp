#include "engine/reproduccion.h"

#include <allegro.h>

#include "comun/salidas_estado.h"
#include "engine/buffers.h"
#include "engine/captura.h"
#include "engine/cortesia.h"
#include "engine/ciclo.h"
#include "engine/espera.h"
#include "engine/espera_teclado.h"
#include "engine/estado_estacion.h"
#include "engine/identificacion.h"
#include "engine/sonidos_identificacion.h"
#include "engine/tono_ctcss_tx.h"
#include "comun/llave_transmisor.h"
#include "comun/guardian.h"
#include "comun/parametros.h"
#include "comun/segundos.h"
#include "comun/senales.h"
#include "platform/reloj.h"

int vozRepe = -1;
SAMPLE *sonidoAuxBaliza = NULL;
DATAFILE *datos_voz = NULL;

// Objects of voz.dat.
constexpr int VOZ_CERO = 0;
constexpr int VOZ_UNO = 1;
constexpr int VOZ_CIEN = 3;
constexpr int VOZ_SEGUNDO_AVISO = 37;
constexpr int VOZ_MAS_DE_CIEN = 38;
constexpr int VOZ_PRIMER_AVISO = 39;

// 10 to 20, each a word of its own.
constexpr int vozDiezAVeinte[] = {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14};

// The unit k (2..9), the tens k*10 spoken alone and the prefix of k*10+1 to
// k*10+9 come in groups of three from object 13 on.
static int VozUnidad(int k)
{
   return (k == 1) ? VOZ_UNO : 13 + 3 * (k - 2);
}

static int VozDecena(int k)
{
   return 14 + 3 * (k - 2);
}

static int VozPrefijoDecena(int k)
{
   return 15 + 3 * (k - 2);
}

int PrimeraPalabraNumero(int n)
{
   if (n == 0)
      return VOZ_CERO;
   if (n >= 21 && n <= 99 && n % 10 != 0)
      return VozPrefijoDecena(n / 10);
   return -1;
}

int SegundaPalabraNumero(int n)
{
   if (n >= 10 && n <= 20)
      return vozDiezAVeinte[n - 10];

   int palabra = (n > 0 && n % 10 != 0) ? VozUnidad(n % 10) : -1;
   if (n >= 30 && n <= 90 && n % 10 == 0)
      palabra = VozDecena(n / 10);
   if (n == 100)
      palabra = VOZ_CIEN;
   if (n > 100)
      palabra = VOZ_MAS_DE_CIEN;
   return palabra;
}

// Object `indice` of voz.dat when it exists and is a sample, else none: a
// short or odd voz.dat is never read past its end.
static SAMPLE *MuestraVoz(int indice)
{
   if (datos_voz == NULL || indice < 0)
      return NULL;
   for (int i = 0; i < indice; i++)
      if (datos_voz[i].type == DAT_END)
         return NULL;
   if (datos_voz[indice].type != DAT_SAMPLE)
      return NULL;
   return (SAMPLE *)datos_voz[indice].dat;
}

// How long a voice may take, by the seconds counter, before its wait gives
// up: its own duration, rounded up, and 2 s more. A stalled sound device
// must never leave the transmitter keyed.
static int SegundosMaximosVoz(long longitud, int frecuencia)
{
   if (frecuencia <= 0)
      return 2;
   return (int)((longitud + frecuencia - 1) / frecuencia) + 2;
}

void ReproducirSonidoVoz(SAMPLE *sonido, int volumen)
{
   if (sonido == NULL)
      return;
   int voz = allocate_voice(sonido);
   if (voz == -1)
      return;

   voice_set_volume(voz, volumen);
   voice_start(voz);
   int inicio = segundos;
   int maximo = SegundosMaximosVoz((long)sonido->len, sonido->freq);
   for (;;) {
      Latido("aviso de voz");
      if (voice_get_position(voz) < 0 || TeclaPulsada() || segundos - inicio >= maximo)
         break;
      PausaEntreSondeos();
   }
   voice_stop(voz);
   deallocate_voice(voz);
}

// Until the voice ends, reaches the recorded length, a key is waiting or
// its time is up.
static void EsperarGrabacion()
{
   int longitud = LongitudGrabadaRepe();
   int inicio = segundos;
   int maximo = SegundosMaximosVoz(longitud, radioSample);
   for (;;) {
      Latido("reproduccion de la grabacion");
      int posicion = voice_get_position(vozRepe);
      if (posicion < 0 || posicion >= longitud || TeclaPulsada() || segundos - inicio >= maximo)
         return;
      PausaEntreSondeos();
   }
}

// The PTT delay after keying, before anything sounds on the air. A key or an
// end request ends it at once, as every other wait of a transmission: the
// transmitter is released without waiting out the delay.
static void EsperarRetardoPtt()
{
   long long fin = MilisegundosMonotonos() + parametroEsperaPTT;
   for (;;) {
      Latido("retardo de PTT");
      if (TeclaPulsada() || MilisegundosMonotonos() >= fin)
         return;
      PausaEntreSondeos();
   }
}

// Release, TX-RX pause, standby picture and, with full duplex off, the
// capture back on.
static void TerminarEmision()
{
   AnunciarImagen(IMAGEN_ESTADO_FIN);
   Llavear(FALSE);
   PararTonoCtcssTx();
   VolverAReposo();
   TransmisionTerminada(segundos);
   EsperaActivaTeclado(parametroTXRX);
   AnunciarImagen(IMAGEN_ESTADO_ESPERA);
   if (!modoFullDuplex)
      ReiniciarCaptura();
}

static void Identificar()
{
   IdentificacionEmpezada(segundos);
   PonerEstado(ESTADO_IDENTIFICACION);
   SonarIdentificacion();
}

// The end of a playback or of a direct keying: the identification, when it
// is due, goes before the release.
static void IdentificarSiToca()
{
   if (IdentificarAlFinal(segundos))
      Identificar();
   else
      TransmisionSinIdentificacion();
}

void ReproducirGrabacion()
{
   if (!modoFullDuplex)
      stop_sound_input();

   vozRepe = allocate_voice(sonidoRepe);
   if (vozRepe != -1) {
      Llavear(TRUE);
      EmpezarTonoCtcssTx();
      AnunciarImagen(IMAGEN_ESTADO_TRANSMISION);
      PonerEstado(ESTADO_TRANSMISION);
      EsperarRetardoPtt();
      Latido("reproduccion de la grabacion");
      voice_set_volume(vozRepe, volumenMaestro);
      voice_start(vozRepe);
      EsperarGrabacion();
      voice_stop(vozRepe);
      deallocate_voice(vozRepe);
      RellenarSilencioRepe();
      IdentificarSiToca();
      SonarCortesia(sancionTope);
   }
   TerminarEmision();
}

void EnviarBaliza()
{
   if (!modoFullDuplex)
      stop_sound_input();

   Llavear(TRUE);
   EmpezarTonoCtcssTx();
   sonidoAuxBaliza = MuestraVoz(PrimeraPalabraNumero(numeroIncidencias));
   AnunciarImagen(IMAGEN_ESTADO_BALIZA);
   PonerEstado(ESTADO_BALIZA);
   EsperarRetardoPtt();
   ReproducirSonidoVoz(MuestraVoz(VOZ_PRIMER_AVISO), volumenMaestro);
   ReproducirSonidoVoz(MuestraVoz(VOZ_SEGUNDO_AVISO), volumenMaestro);
   ReproducirSonidoVoz(sonidoAuxBaliza, volumenMaestro);
   sonidoAuxBaliza = MuestraVoz(SegundaPalabraNumero(numeroIncidencias));
   ReproducirSonidoVoz(sonidoAuxBaliza, volumenMaestro);
   if (HayIdentificacion())
      Identificar();
   TerminarEmision();
   sonidoAuxBaliza = NULL;
}

// A transmission of the station's own: the capture stopped with full duplex
// off, keyed, the PTT delay.
static void EmpezarEmisionPropia()
{
   if (!modoFullDuplex)
      stop_sound_input();

   Llavear(TRUE);
   EmpezarTonoCtcssTx();
   AnunciarImagen(IMAGEN_ESTADO_TRANSMISION);
   EsperarRetardoPtt();
}

void EnviarIdentificacion()
{
   EmpezarEmisionPropia();
   Identificar();
   TerminarEmision();
}

void EnviarSonidoPropio(SAMPLE *sonido)
{
   EmpezarEmisionPropia();
   PonerEstado(ESTADO_TRANSMISION);
   ReproducirSonidoVoz(sonido, volumenMaestro);
   TerminarEmision();
}

void TerminarLlaveDirecta(int imagen)
{
   int conIdentificacion = IdentificarAlFinal(segundos);
   if (conIdentificacion) {
      if (!modoFullDuplex)
         stop_sound_input();
      AnunciarImagen(IMAGEN_ESTADO_TRANSMISION);
      Identificar();
      AnunciarImagen(imagen);
   } else {
      TransmisionSinIdentificacion();
   }
   Llavear(FALSE);
   PararTonoCtcssTx();
   TransmisionTerminada(segundos);
   if (conIdentificacion && !modoFullDuplex)
      ReiniciarCaptura();
}

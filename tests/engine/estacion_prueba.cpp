/*
 * Runs the sound library on a driver made of the functions below and holds, in globals, the
 * scripts a test writes and the records it reads back. IniciarEstacionPrueba fills the driver's
 * table and installs it once per process; after that the library calls the voice and capture
 * functions, which answer from the scripts and add their events to the timeline. Times are noted
 * from msPrueba, which AvanzarReloj moves. ReiniciarEstacionPrueba clears what one test left
 * before the next begins.
 */
#include "estacion_prueba.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/buffers.h"
#include "comun/segundos.h"
#include "engine/ciclo.h"
#include "platform/despertador.h"
#include "comun/senales.h"
#include "tests/support/sistema_prueba.h"

std::string eventos;
long long msPrueba = 0;
std::function<void()> alAvanzarReloj;
std::function<void(int n)> alMostrarVideo;
std::function<void()> alDetenerProceso;
long long msAlEmpezar = -1;
long long msAlParar = -1;
long long msRtsArriba = -1;
long long msRtsAbajo = -1;
std::vector<std::vector<unsigned char>> bloquesPendientes;
int tamBloqueCaptura = 0;
bool teclaAlAcabarBloques = false;
std::function<int(const SAMPLE *, int)> posicionVoz;
int segundosAlParar = -1;
int volumenUltimaVoz = -1;
std::vector<unsigned char> grabacionReproducida;

constexpr int VOCES = 8;
static const SAMPLE *muestraDeVoz[VOCES];
static int llamadasVoz[VOCES];
static int vozSonando[VOCES];
static int volumenVoz[VOCES];
static std::map<const SAMPLE *, std::string> nombresMuestra;

void AnotarEvento(const std::string &evento)
{
   // The space goes only between events, so "RTS+" and then "V4" read "RTS+ V4" and tests can
   // compare the whole text exactly.
   if (!eventos.empty())
      eventos += ' ';
   eventos += evento;
}

std::string TomarEventos()
{
   std::string tomados = eventos;
   eventos.clear();
   return tomados;
}

void AvanzarReloj(int ms)
{
   // The clock moves before the hook runs, so the hook already sees the new time.
   msPrueba += ms;
   if (alAvanzarReloj)
      alAvanzarReloj();
}

void NombrarMuestra(const SAMPLE *muestra, const std::string &nombre)
{
   nombresMuestra[muestra] = nombre;
}

static int PosicionPorDefecto(const SAMPLE *, int)
{
   return -1;
}

void ReiniciarEstacionPrueba()
{
   eventos.clear();
   msPrueba = 0;
   // A hook may hold references to a finished test's local variables, so none may stay set.
   alAvanzarReloj = nullptr;
   alMostrarVideo = nullptr;
   alDetenerProceso = nullptr;
   // 0 is a real time on this clock, so -1 stands for "has not happened".
   msAlEmpezar = msAlParar = msRtsArriba = msRtsAbajo = -1;
   bloquesPendientes.clear();
   teclaAlAcabarBloques = false;
   // PosicionVoz calls this without a check, and an empty std::function would throw.
   posicionVoz = PosicionPorDefecto;
   segundosAlParar = -1;
   volumenUltimaVoz = -1;
   grabacionReproducida.clear();
   llamadasSerie.clear();
   errorAbrirSerie = 0;
   guionIoctl.clear();
   lineasEstadoPrueba = 0;
   guionEscrituraLlave.clear();
   guionEscritura.clear();
   escriturasRaw.clear();
   guionEscrituraLog.clear();
   escriturasLog.clear();
   llamadasPlugin = 0;
   lineasConsola.clear();
   clear_keybuf();
   DormirHastaDespertar(despertadorCiclo, 0);
}

std::vector<unsigned char> BloqueNivel(int tam, int nivel, int marca)
{
   std::vector<unsigned char> bloque(tam);
   for (int i = 0; i < tam; i++) {
      // Each group of four bytes is all high or all low, one group in three being low. With nivel
      // 10 and marca 0, bytes 0-3 are 118 and bytes 4-11 are 138; marca 1 moves the first low
      // group to bytes 8-11. Every byte stays nivel away from 128, and marks three apart give the
      // same block.
      bool arriba = ((i / 4 + marca) % 3) != 0;
      bloque[i] = (unsigned char)(arriba ? 128 + nivel : 128 - nivel);
   }
   return bloque;
}

// The driver: voices keep no audio, they only answer positions.

static int Detectar(int)
{
   return TRUE;
}

static int Iniciar(int, int)
{
   return 0;
}

static void Salir(int)
{
}

static void IniciarVoz(int voz, const SAMPLE *muestra)
{
   muestraDeVoz[voz] = muestra;
   // A voice given a sample is not yet playing: until EmpezarVoz its position is 0 and stopping it
   // records nothing.
   vozSonando[voz] = FALSE;
}

static void LiberarVoz(int voz)
{
   muestraDeVoz[voz] = NULL;
}

static std::string NombreMuestra(const SAMPLE *muestra)
{
   auto it = nombresMuestra.find(muestra);
   return (it == nombresMuestra.end()) ? "?" : it->second;
}

static void EmpezarVoz(int voz)
{
   const SAMPLE *muestra = muestraDeVoz[voz];
   vozSonando[voz] = TRUE;
   // Polls count from 0 again at each start, so a posicionVoz script replays from its beginning.
   llamadasVoz[voz] = 0;
   volumenUltimaVoz = volumenVoz[voz];
   msAlEmpezar = msPrueba;
   if (muestra == sonidoRepe) {
      const unsigned char *datos = (const unsigned char *)sonidoRepe->data;
      // Copied now, and only the contBufferRepe bytes recorded, so later changes to the buffer do
      // not alter what the test compares.
      grabacionReproducida.assign(datos, datos + contBufferRepe);
   }
   AnotarEvento("voz:" + NombreMuestra(muestra));
}

static void PararVoz(int voz)
{
   // Only the first stop after a start is recorded. A voice whose script has answered -1 still
   // counts as playing here until it is stopped.
   if (vozSonando[voz]) {
      segundosAlParar = segundos;
      msAlParar = msPrueba;
   }
   vozSonando[voz] = FALSE;
}

static void RepetirVoz(int, int)
{
}

static int PosicionVoz(int voz)
{
   if (!vozSonando[voz])
      return 0;
   return posicionVoz(muestraDeVoz[voz], llamadasVoz[voz]++);
}

static void FijarPosicion(int, int)
{
}

static int LeerVolumen(int voz)
{
   return volumenVoz[voz];
}

static void FijarVolumen(int voz, int volumen)
{
   volumenVoz[voz] = volumen;
}

static int FrecuenciasCaptura(int, int)
{
   return 44100;
}

static int ParametrosCaptura(int, int, int)
{
   return 2;
}

static int FuenteCaptura(int)
{
   return 0;
}

static int EmpezarCaptura(int, int, int)
{
   AnotarEvento("capt+");
   // A size of 0 is how a failed start looks to the caller, so a test that captures sets
   // tamBloqueCaptura first.
   return tamBloqueCaptura;
}

static void PararCaptura()
{
   AnotarEvento("capt-");
}

static int LeerCaptura(void *destino)
{
   if (bloquesPendientes.empty()) {
      if (teclaAlAcabarBloques)
         simulate_keypress('q');
      return 0;
   }
   std::vector<unsigned char> &bloque = bloquesPendientes.front();
   // The whole block is copied, so it must fit the caller's buffer. The copy comes before the
   // erase, which ends the life of `bloque`.
   memcpy(destino, bloque.data(), bloque.size());
   bloquesPendientes.erase(bloquesPendientes.begin());
   return 1;
}

constexpr int ID_PRUEBA = AL_ID('P', 'R', 'U', 'E');
static DIGI_DRIVER controladorPrueba;

static void PrepararControlador()
{
   // The driver has static storage, so the entries not filled in here stay null.
   DIGI_DRIVER &d = controladorPrueba;
   d.id = ID_PRUEBA;
   d.name = d.desc = d.ascii_name = "Prueba";
   d.voices = d.max_voices = d.def_voices = VOCES;
   d.detect = Detectar;
   d.init = Iniciar;
   d.exit = Salir;
   d.init_voice = IniciarVoz;
   d.release_voice = LiberarVoz;
   d.start_voice = EmpezarVoz;
   d.stop_voice = PararVoz;
   d.loop_voice = RepetirVoz;
   d.get_position = PosicionVoz;
   d.set_position = FijarPosicion;
   d.get_volume = LeerVolumen;
   d.set_volume = FijarVolumen;
   d.rec_cap_bits = 8 | 16;
   d.rec_cap_stereo = 0;
   d.rec_cap_rate = FrecuenciasCaptura;
   d.rec_cap_parm = ParametrosCaptura;
   d.rec_source = FuenteCaptura;
   d.rec_start = EmpezarCaptura;
   d.rec_stop = PararCaptura;
   d.rec_read = LeerCaptura;
}

void IniciarEstacionPrueba()
{
   static bool iniciada = false;
   if (iniciada)
      return;
   iniciada = true;

   PrepararControlador();
   // The system goes in first because it brings the driver that ID_PRUEBA names. The chain ends at
   // the first failure, so no later step runs before the message is printed.
   if (InstalarSistemaPrueba(&controladorPrueba) != 0 || install_sound(ID_PRUEBA, MIDI_NONE, NULL) != 0 ||
       install_sound_input(ID_PRUEBA, MIDI_NONE) != 0) {
      fprintf(stderr, "estacion de prueba: %s\n", allegro_error);
      abort();
   }
   DespertarConTeclas();
   posicionVoz = PosicionPorDefecto;
}

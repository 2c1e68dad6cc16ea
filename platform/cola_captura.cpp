/*
 * Keeps captured blocks in one flat byte ring, where primeroCola is the oldest slot and cuentaCola
 * the number in use, both guarded by cerrojoCola. PrepararColaCaptura must come first, since
 * blocks put in before it are discarded. When the ring is full the writer moves primeroCola
 * itself, so the reader simply finds a later block next.
 */
#include "platform/cola_captura.h"

#include "platform/despertador.h"
#include "platform/formato_captura.h"
#include "platform/diario.h"

#include <stdio.h>
#include <string.h>

#include <mutex>
#include <vector>

constexpr int BLOQUES_EN_COLA = 20;

static std::mutex cerrojoCola;
static std::vector<uint8_t> almacenCola;
static int tamBloqueCola = 0;
static int primeroCola = 0;
static int cuentaCola = 0;
static long long perdidosCola = 0;
static long long perdidosSinAvisar = 0;  // dropped in the episode going on

// An overflow episode is over once the reader has caught up (it finds the
// queue empty) or the capture stops: the operator is told once what was
// lost, in blocks and in seconds.
static void AvisarPerdidas()
{
   // Callers already hold cerrojoCola, which is not recursive: locking it here would deadlock.
   if (perdidosSinAvisar == 0)
      return;
   fprintf(stderr, "%sCaptura: se han perdido %lld bloques de sonido (%.1f s): el programa no los leyo a tiempo\n",
           PrefijoDiario(PRIORIDAD_AVISO), perdidosSinAvisar, (double)perdidosSinAvisar / BLOQUES_POR_SEGUNDO);
   perdidosSinAvisar = 0;
}

void PrepararColaCaptura(int tamBloque)
{
   std::lock_guard<std::mutex> cerrojo(cerrojoCola);
   // Reported before the reset, so losses of the previous capture are not added to the next
   // episode.
   AvisarPerdidas();
   tamBloqueCola = tamBloque;
   almacenCola.assign((size_t)tamBloque * BLOQUES_EN_COLA, 0);
   primeroCola = 0;
   cuentaCola = 0;
}

void MeterBloqueCaptura(const uint8_t *bloque)
{
   MeterBloquesCaptura(bloque, 1);
}

void MeterBloquesCaptura(const uint8_t *bloques, int n)
{
   std::lock_guard<std::mutex> cerrojo(cerrojoCola);
   if (tamBloqueCola == 0)
      return;
   for (int k = 0; k < n; k++) {
      // With primeroCola at 19 and 20 blocks queued, primeroCola wraps to 0 and the new block goes
      // to (0 + 19) % 20 = 19, the slot just freed.
      if (cuentaCola == BLOQUES_EN_COLA) {
         primeroCola = (primeroCola + 1) % BLOQUES_EN_COLA;
         cuentaCola--;
         perdidosCola++;
         perdidosSinAvisar++;
      }
      int hueco = (primeroCola + cuentaCola) % BLOQUES_EN_COLA;
      memcpy(&almacenCola[(size_t)hueco * tamBloqueCola], bloques + (size_t)k * tamBloqueCola, (size_t)tamBloqueCola);
      cuentaCola++;
   }
   Despertar(despertadorCiclo);
}

int SacarBloqueCaptura(void *destino)
{
   std::lock_guard<std::mutex> cerrojo(cerrojoCola);
   if (cuentaCola == 0) {
      AvisarPerdidas();
      return 0;
   }
   // `destino` must have room for tamBloqueCola bytes; no size is checked.
   memcpy(destino, &almacenCola[(size_t)primeroCola * tamBloqueCola], (size_t)tamBloqueCola);
   primeroCola = (primeroCola + 1) % BLOQUES_EN_COLA;
   cuentaCola--;
   return tamBloqueCola;
}

int EsperarBloqueCaptura(int milisegundos)
{
   // The lock is released before sleeping, or the writer could not queue the block awaited.
   if (BloquesEnColaCaptura() == 0)
      DormirHastaDespertar(despertadorCiclo, milisegundos);
   return BloquesEnColaCaptura();
}

void VaciarColaCaptura()
{
   std::lock_guard<std::mutex> cerrojo(cerrojoCola);
   AvisarPerdidas();
   primeroCola = 0;
   cuentaCola = 0;
}

long long BloquesPerdidosCaptura()
{
   std::lock_guard<std::mutex> cerrojo(cerrojoCola);
   return perdidosCola;
}

int BloquesEnColaCaptura()
{
   std::lock_guard<std::mutex> cerrojo(cerrojoCola);
   return cuentaCola;
}

int CapacidadColaCaptura()
{
   return BLOQUES_EN_COLA;
}

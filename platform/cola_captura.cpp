#include "platform/cola_captura.h"

#include <string.h>

#include <mutex>
#include <vector>

static const int BLOQUES_EN_COLA = 20;

static std::mutex cerrojoCola;
static std::vector<uint8_t> almacenCola;
static int tamBloqueCola = 0;
static int primeroCola = 0;
static int cuentaCola = 0;
static long long perdidosCola = 0;

void PrepararColaCaptura(int tamBloque)
{
   std::lock_guard<std::mutex> cerrojo(cerrojoCola);
   tamBloqueCola = tamBloque;
   almacenCola.assign((size_t)tamBloque * BLOQUES_EN_COLA, 0);
   primeroCola = 0;
   cuentaCola = 0;
}

void MeterBloqueCaptura(const uint8_t *bloque)
{
   std::lock_guard<std::mutex> cerrojo(cerrojoCola);
   if (tamBloqueCola == 0)
      return;
   if (cuentaCola == BLOQUES_EN_COLA) {
      primeroCola = (primeroCola + 1) % BLOQUES_EN_COLA;
      cuentaCola--;
      perdidosCola++;
   }
   int hueco = (primeroCola + cuentaCola) % BLOQUES_EN_COLA;
   memcpy(&almacenCola[(size_t)hueco * tamBloqueCola], bloque, (size_t)tamBloqueCola);
   cuentaCola++;
}

int SacarBloqueCaptura(void *destino)
{
   std::lock_guard<std::mutex> cerrojo(cerrojoCola);
   if (cuentaCola == 0)
      return 0;
   memcpy(destino, &almacenCola[(size_t)primeroCola * tamBloqueCola], (size_t)tamBloqueCola);
   primeroCola = (primeroCola + 1) % BLOQUES_EN_COLA;
   cuentaCola--;
   return tamBloqueCola;
}

void VaciarColaCaptura()
{
   std::lock_guard<std::mutex> cerrojo(cerrojoCola);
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

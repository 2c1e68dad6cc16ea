/*
 * Fans each engine announcement out to a fixed table of subscribed outputs, in subscription order,
 * on the caller's thread.
 */
#include "comun/salidas_estado.h"

#include <cstddef>

#include "comun/guardian.h"

// More than the run ever has: the screen or the console, systemd, the file.
constexpr int MAX_SALIDAS_ESTADO = 8;

// Indexed by IMAGEN_ESTADO_*, so the order must match that enum.
constexpr const char *nombresImagen[IMAGENES_ESTADO] = {"recepcion", "espera",      "sancion",
                                                        "fin",       "transmision", "baliza"};

// Only the pointers are kept, so each output must outlive its subscription.
static const SalidaEstado *salidas[MAX_SALIDAS_ESTADO];
static int numeroSalidas = 0;

void SuscribirSalidaEstado(const SalidaEstado *salida)
{
   for (int i = 0; i < numeroSalidas; i++)
      if (salidas[i] == salida)
         return;
   if (numeroSalidas < MAX_SALIDAS_ESTADO)
      salidas[numeroSalidas++] = salida;
}

void QuitarSalidasEstado()
{
   numeroSalidas = 0;
}

const char *NombreImagenEstado(int n)
{
   // n must already be 0 to 5.
   return nombresImagen[n];
}

void AnunciarImagen(int n)
{
   // Comes before the range check, so even a rejected n counts as a heartbeat.
   Latido("imagen de estado");
   if (n < 0 || n >= IMAGENES_ESTADO)
      return;
   for (int i = 0; i < numeroSalidas; i++)
      if (salidas[i]->imagen != NULL)
         salidas[i]->imagen(n);
}

void AnunciarCambioEstado()
{
   for (int i = 0; i < numeroSalidas; i++)
      if (salidas[i]->cambio != NULL)
         salidas[i]->cambio();
}

#include "engine/rotacion.h"

#include <allegro.h>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "comun/errores.h"
#include "engine/estado_estacion.h"
#include "engine/historial.h"
#include "engine/registro.h"

int rotacionDiaria = FALSE;
int limiteHistorialMb = HISTORIAL_SIN_LIMITE;

// The local day the files were opened on.
static int diaAbiertos = -1;

static int DiaLocal(time_t instante)
{
   struct tm partes;
   localtime_r(&instante, &partes);
   return partes.tm_year * 1000 + partes.tm_yday;
}

void PrepararRotacion()
{
   diaAbiertos = DiaLocal(relojPared());
}

static void AbrirDeNuevo()
{
   char aviso[256];
   if (!AbrirGrabacionRaw()) {
      snprintf(aviso, sizeof(aviso), "No se puede abrir grabar.raw: %s\n", causaApertura);
      RutinaError(aviso);
   }
   if (!AbrirLog()) {
      snprintf(aviso, sizeof(aviso), "No se puede abrir log.txt: %s\n", causaApertura);
      RutinaError(aviso);
   }
}

// The blocks still waiting go into grabar.raw first; the files are kept
// while still open (a rename leaves them open), then closed.
static void Rotar()
{
   VolcarPendientes();
   std::vector<std::string> guardados;
   char aviso[512];
   if (!GuardarHistorial(&guardados, aviso, sizeof(aviso))) {
      fputs(aviso, stderr);
      return;
   }
   CerrarLog();
   CerrarGrabacionRaw();
   RecortarHistorial(limiteHistorialMb, guardados, relojPared());
   AbrirDeNuevo();
}

void ComprobarRotacion(int quieto)
{
   if (!rotacionDiaria || !quieto)
      return;
   int hoy = DiaLocal(relojPared());
   if (hoy == diaAbiertos)
      return;
   diaAbiertos = hoy;
   Rotar();
}

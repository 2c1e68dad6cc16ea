#include "engine/datos_voz.h"

#include <allegro.h>

#include "base/datafile_entero.h"
#include "comun/datos_instalados.h"

constexpr int OBJETOS_VOZ = 40;

// A short file ends in DAT_END, which is not a sample, so the loop never
// reads past the end.
static int SonTodoVoces(DATAFILE *datos)
{
   for (int i = 0; i < OBJETOS_VOZ; i++) {
      if (datos[i].type != DAT_SAMPLE)
         return FALSE;
   }
   return TRUE;
}

DATAFILE *CargarDatosVoz(const char *nombre)
{
   std::string ruta = RutaDatafile(nombre);
   if (!DatafileEntero(ruta.c_str()))
      return NULL;
   DATAFILE *datos = load_datafile(ruta.c_str());
   if (datos != NULL && !SonTodoVoces(datos)) {
      unload_datafile(datos);
      datos = NULL;
   }
   return datos;
}

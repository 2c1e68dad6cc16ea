// Loading datos.dat: the file must be whole and hold the objects the
// program reaches by index, with their types and the backdrops' sizes.
#include "display/datos_graficos.h"

#include <allegro.h>

#include "base/datafile_entero.h"
#include "comun/datos_instalados.h"

DATAFILE *datos_graficos = NULL;

constexpr int tiposDatos[NUMERO_OBJETOS] = {DAT_BITMAP,  DAT_BITMAP,  DAT_BITMAP,  DAT_BITMAP, DAT_BITMAP,
                                            DAT_BITMAP,  DAT_BITMAP,  DAT_BITMAP,  DAT_BITMAP, DAT_PALETTE,
                                            DAT_PALETTE, DAT_PALETTE, DAT_PALETTE, DAT_SAMPLE};

static int BitmapMinimo(DATAFILE *datos, int indice, int ancho, int alto)
{
   BITMAP *imagen = (BITMAP *)datos[indice].dat;
   return imagen->w >= ancho && imagen->h >= alto;
}

static int DisposicionCorrecta(DATAFILE *datos)
{
   int i;

   // A short file ends in DAT_END, which matches no expected type, so the
   // loop never reads past the end.
   for (i = 0; i < NUMERO_OBJETOS; i++) {
      if (datos[i].type != tiposDatos[i])
         return FALSE;
   }
   return BitmapMinimo(datos, FONDO_VIDEO, 320, 200) && BitmapMinimo(datos, FONDO_REPETIDOR, 640, 480);
}

DATAFILE *CargarDatosGraficos(const char *nombre)
{
   DATAFILE *datos;
   std::string ruta = RutaDatafile(nombre);

   if (!DatafileEntero(ruta.c_str()))
      return NULL;
   datos = load_datafile(ruta.c_str());
   if (datos != NULL && !DisposicionCorrecta(datos)) {
      unload_datafile(datos);
      datos = NULL;
   }
   return datos;
}

// Loading datos.dat: the file must be whole and hold the objects the
// program reaches by index, with their types and the backdrops' sizes.
#include "display/tablero.h"

#include <allegro.h>

#define NUMERO_OBJETOS 14
#define FONDO_VIDEO 0
#define FONDO_REPETIDOR 1

static const int tiposDatos[NUMERO_OBJETOS] = {
   DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP,
   DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP,
   DAT_PALETTE, DAT_PALETTE, DAT_PALETTE, DAT_PALETTE,
   DAT_SAMPLE
};

// A big-endian 32-bit number; FALSE when the file ends first.
static int LeerLargo(PACKFILE *f, int *valor)
{
   unsigned char b[4];

   if (pack_fread(b, 4, f) != 4)
      return FALSE;
   *valor = (int)((unsigned)b[0] << 24 | (unsigned)b[1] << 16 | (unsigned)b[2] << 8 | b[3]);
   return TRUE;
}

// Reads past n bytes; FALSE when the file ends first.
static int Saltar(PACKFILE *f, int n)
{
   char basura[4096];
   int parte;

   if (n < 0)
      return FALSE;
   while (n > 0) {
      parte = n < (int)sizeof basura ? n : (int)sizeof basura;
      if (pack_fread(basura, parte, f) != parte)
         return FALSE;
      n -= parte;
   }
   return TRUE;
}

// One object: its properties, its type and the data its size announces.
static int SaltarObjeto(PACKFILE *f)
{
   int tipo, propiedad, tamano, expandido;

   if (!LeerLargo(f, &tipo))
      return FALSE;
   while (tipo == DAT_PROPERTY) {
      if (!LeerLargo(f, &propiedad) || !LeerLargo(f, &tamano) || !Saltar(f, tamano)
          || !LeerLargo(f, &tipo))
         return FALSE;
   }
   return tipo != DAT_END && LeerLargo(f, &tamano) && LeerLargo(f, &expandido) && Saltar(f, tamano);
}

// The library's loader reads a cut file's end as an object type it calls
// through a null pointer, so the whole file is walked before loading it.
static int DatafileEntero(const char *nombre)
{
   PACKFILE *f = pack_fopen(nombre, F_READ_PACKED);
   int magia, numero, i;
   int entero;

   if (f == NULL)
      return FALSE;
   entero = LeerLargo(f, &magia) && magia == DAT_MAGIC && LeerLargo(f, &numero) && numero >= 0;
   for (i = 0; entero && i < numero; i++)
      entero = SaltarObjeto(f);
   pack_fclose(f);
   return entero;
}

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
   return BitmapMinimo(datos, FONDO_VIDEO, 320, 200)
       && BitmapMinimo(datos, FONDO_REPETIDOR, 640, 480);
}

DATAFILE *CargarDatosGraficos(const char *nombre)
{
   DATAFILE *datos;

   if (!DatafileEntero(nombre))
      return NULL;
   datos = load_datafile(nombre);
   if (datos != NULL && !DisposicionCorrecta(datos)) {
      unload_datafile(datos);
      datos = NULL;
   }
   return datos;
}

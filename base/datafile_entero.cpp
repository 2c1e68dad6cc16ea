#include "base/datafile_entero.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <fcntl.h>

#include "base/fichero_normal.h"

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
      if (!LeerLargo(f, &propiedad) || !LeerLargo(f, &tamano) || !Saltar(f, tamano) || !LeerLargo(f, &tipo))
         return FALSE;
   }
   return tipo != DAT_END && LeerLargo(f, &tamano) && LeerLargo(f, &expandido) && Saltar(f, tamano);
}

// The datafile as a packfile: a regular file opened without waiting, the
// packfile owning the descriptor from then on (it closes it itself when it
// cannot open); NULL when it does not open.
static PACKFILE *AbrirDatafile(const char *nombre)
{
   if (ustrcmp(nombre, "#") == 0)
      return pack_fopen(nombre, F_READ_PACKED);
   char ruta[1024];
   int error = 0;
   int fd = AbrirFicheroNormal(uconvert_tofilename(nombre, ruta), O_RDONLY, 0, &error);
   return fd == -1 ? NULL : _pack_fdopen(fd, F_READ_PACKED);
}

int DatafileEntero(const char *nombre)
{
   PACKFILE *f = AbrirDatafile(nombre);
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

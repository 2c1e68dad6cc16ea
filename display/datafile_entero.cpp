#include "display/datafile_entero.h"

#include <allegro.h>
#include <unistd.h>

#include "platform/fichero_normal.h"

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

// A regular file, or the open below could wait for ever on a FIFO.
static int FicheroNormal(const char *nombre)
{
   const char *causa;
   int fd = AbrirLecturaNormal(nombre, &causa);

   if (fd == -1)
      return FALSE;
   close(fd);
   return TRUE;
}

int DatafileEntero(const char *nombre)
{
   PACKFILE *f;
   int magia, numero, i;
   int entero;

   if (!FicheroNormal(nombre))
      return FALSE;
   f = pack_fopen(nombre, F_READ_PACKED);
   if (f == NULL)
      return FALSE;
   entero = LeerLargo(f, &magia) && magia == DAT_MAGIC && LeerLargo(f, &numero) && numero >= 0;
   for (i = 0; entero && i < numero; i++)
      entero = SaltarObjeto(f);
   pack_fclose(f);
   return entero;
}

/*
 * Matches a descriptor's device and inode against JOURNAL_STREAM to decide whether stderr lines
 * carry a priority.
 */
#include "platform/diario.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

int EnDiario(int fd)
{
   const char *flujo = getenv("JOURNAL_STREAM");
   unsigned long long dispositivo, nodo;
   if (flujo == NULL || sscanf(flujo, "%llu:%llu", &dispositivo, &nodo) != 2)
      return FALSE;
   struct stat datos;
   if (fstat(fd, &datos) != 0)
      return FALSE;
   // A redirected stream still inherits the variable, so its presence alone proves nothing.
   return (datos.st_dev == dispositivo && datos.st_ino == nodo) ? TRUE : FALSE;
}

const char *PrefijoDiario(int prioridad)
{
   if (!EnDiario(STDERR_FILENO))
      return "";
   return (prioridad == PRIORIDAD_ERROR) ? "<3>" : "<4>";
}

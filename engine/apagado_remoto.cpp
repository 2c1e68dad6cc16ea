#include "engine/apagado_remoto.h"

#include <allegro.h>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "base/fichero_entero.h"
#include "platform/fichero_normal.h"

int transmisorApagado = FALSE;

// The file is one short line; more is not one of ours.
constexpr size_t LARGO_MAX_TRANSMISOR = 64;

int LeerTransmisorApagado(std::string *causa)
{
   transmisorApagado = FALSE;
   const char *motivo = "";
   // One that opens but is not a regular file leaves errno as it was.
   errno = 0;
   int fd = AbrirLecturaNormal(FICHERO_TRANSMISOR, &motivo);
   if (fd == -1 && errno == ENOENT)
      return TRUE;
   std::string texto;
   int leido = fd != -1 && LeerTodo(fd, &texto, LARGO_MAX_TRANSMISOR, &motivo);
   if (fd != -1)
      close(fd);
   if (leido && (texto == TEXTO_APAGADO || texto == TEXTO_ENCENDIDO)) {
      transmisorApagado = (texto == TEXTO_APAGADO) ? TRUE : FALSE;
      return TRUE;
   }
   transmisorApagado = TRUE;
   *causa = leido ? "no dice \"apagado\" ni \"encendido\"" : motivo;
   return FALSE;
}

int GuardarTransmisorApagado(int apagado, std::string *causa)
{
   transmisorApagado = apagado;
   int fallo = EscribirFicheroEntero(FICHERO_TRANSMISOR, apagado ? TEXTO_APAGADO : TEXTO_ENCENDIDO, 0644);
   if (fallo == 0)
      return TRUE;
   *causa = CausaFichero(fallo, O_WRONLY);
   return FALSE;
}

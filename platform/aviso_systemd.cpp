/*
 * Wraps two libsystemd calls; a failed watchdog query counts as no watchdog, giving 0.
 */
#include "platform/aviso_systemd.h"

#include <systemd/sd-daemon.h>

void AvisarSystemd(const char *texto)
{
   sd_notify(0, texto);
}

long long MsVigilanciaSystemd()
{
   uint64_t microsegundos = 0;
   if (sd_watchdog_enabled(0, &microsegundos) <= 0)
      return 0;
   return (long long)(microsegundos / 1000);
}

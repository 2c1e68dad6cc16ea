#include "tests/support/parada_x.h"

#include "tests/support/corrida.h"
#include "tests/support/pantalla.h"

#include <csignal>
#include <cstdlib>
#include <string>

namespace e2e {

ParadaX::ParadaX()
{
   const char *pid = getenv("BRISALTO_XVFB_PID");
   if (pid != nullptr && *pid != '\0') {
      char *fin = nullptr;
      long n = std::strtol(pid, &fin, 10);
      if (*fin == '\0' && n > 1)
         pid_ = static_cast<pid_t>(n);
   }
}

ParadaX::~ParadaX()
{
   Seguir();
}

bool ParadaX::Parar()
{
   if (pid_ <= 0 || kill(pid_, SIGSTOP) != 0)
      return false;
   return Adoptar(Ahora());
}

bool ParadaX::Adoptar(double t)
{
   if (pid_ <= 0)
      return false;
   parada = t;
   parado_ = true;
   // Stopped once the server has taken the signal.
   for (double limite = Ahora() + 1; Ahora() < limite; Dormir(0.0005))
      if (EstadoProceso(pid_) == 'T')
         return true;
   return false;
}

void ParadaX::Seguir()
{
   if (!parado_)
      return;
   // Timed before the signal: the server, and the program waiting on it, may
   // run on before this process gets the processor back.
   continuacion = Ahora();
   kill(pid_, SIGCONT);
   parado_ = false;
}

char EstadoProceso(pid_t pid)
{
   // "pid (comm) S ...": the state follows the last parenthesis.
   std::string stat = LeerFichero("/proc/" + std::to_string(pid) + "/stat");
   size_t cierre = stat.rfind(')');
   if (cierre == std::string::npos || cierre + 2 >= stat.size())
      return 0;
   return stat[cierre + 2];
}

}  // namespace e2e

// The X server of the run stopped, as a display that hangs: every client's
// request that needs the server (a drawing the library pushes out, a reply
// it waits for) stays unanswered until the server goes on. The server is the
// Xvfb that tests/support/con_xvfb.sh started, whose pid it exports as
// BRISALTO_XVFB_PID.
#pragma once

#include <sys/types.h>

namespace e2e {

// Holds the server stopped from Parar until Seguir or its own end, so that no
// path out of a test (a failed assertion, an exception) leaves the display
// hung for what comes after.
class ParadaX {
public:
   ParadaX();
   ~ParadaX();  // Seguir
   ParadaX(const ParadaX &) = delete;
   ParadaX &operator=(const ParadaX &) = delete;

   pid_t Pid() const { return pid_; }  // -1 without BRISALTO_XVFB_PID
   // SIGSTOP to the server, and waits (up to 1 s) until it shows stopped;
   // false without its pid, if the signal failed or it did not stop.
   bool Parar();
   // The server was stopped by another at `t` (the fake serial line,
   // BRISALTO_SERIE_PARAR): taken as stopped here from then on, and waited
   // for (up to 1 s) until it shows stopped; false if it does not.
   bool Adoptar(double t);
   // SIGCONT, if stopped here.
   void Seguir();
   bool Parado() const { return parado_; }
   // CLOCK_REALTIME of the last stop (once signalled) and the last continue
   // (just before the signal); -1 before them.
   double parada = -1, continuacion = -1;

private:
   pid_t pid_ = -1;
   bool parado_ = false;
};

// The state letter of /proc/<pid>/stat ('T' stopped, 'S' sleeping...), or 0.
char EstadoProceso(pid_t pid);

}  // namespace e2e

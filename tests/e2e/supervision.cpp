// A station run as systemd runs it: what systemd hears on its notify socket,
// and the journal as its stdout or stderr.
//
// - "supervision": `--estacion` with NOTIFY_SOCKET (a datagram socket the
//   test binds, as systemd does) and WATCHDOG_USEC of 2 s. One call, 3 .. 5
//   s on the air, recorded and played back on COM1 (the fake serial line).
//   READY=1 comes with the standby state and the PTT device open; a STATUS=
//   at each change of state, with the call counted; WATCHDOG=1 every 1 .. 2
//   s throughout, the playback included, and none while the process is
//   stopped (SIGSTOP: the main loop held); STOPPING=1 last, after SIGTERM.
// - "supervision_recarga": the same run told by SIGHUP to read its file
//   again, good then bad: RELOADING=1 (with MONOTONIC_USEC), then READY=1.
// - "diario_*": JOURNAL_STREAM naming the run's stdout or stderr (their
//   files' device:inode, as systemd names the stream it connected), or
//   nothing: status lines without a date of their own on the journal;
//   failures on it with their syslog priority, a warning ("<4>": the PTT
//   device that does not open) or a fatal error ("<3>", and its reason:
//   the sound's input file missing); without it, nothing changes.
#include "tests/support/corrida.h"
#include "tests/support/pantalla.h"
#include "tests/support/senal.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace e2e;

namespace {

constexpr const char *kEstacion = "[estacion]\npuerto_tx = COM1\nrepetidor = si\numbral_tx_off = 0''\n";

struct Mensaje {
   double t;  // when the test read it (Ahora)
   std::string texto;
};

// systemd's end of the notify protocol: a datagram socket of its own.
class SocketServicio {
public:
   SocketServicio()
   {
      char plantilla[] = "/tmp/brisalto_notifyXXXXXX";
      if (mkdtemp(plantilla) != nullptr)
         dir_ = plantilla;
      ruta_ = dir_ + "/notify";
      fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      sockaddr_un direccion = {};
      direccion.sun_family = AF_UNIX;
      snprintf(direccion.sun_path, sizeof direccion.sun_path, "%s", ruta_.c_str());
      ligado_ = bind(fd_, reinterpret_cast<sockaddr *>(&direccion), sizeof direccion) == 0;
   }
   ~SocketServicio()
   {
      close(fd_);
      unlink(ruta_.c_str());
      rmdir(dir_.c_str());
   }
   bool Ligado() const { return ligado_; }
   const std::string &Ruta() const { return ruta_; }

   // Reads messages into `mensajes` until `hecho` holds for the last one or
   // `segundos` have gone by; whether it held.
   bool Recibir(std::vector<Mensaje> *mensajes, double segundos, const std::function<bool(const std::string &)> &hecho)
   {
      double limite = Ahora() + segundos;
      while (Ahora() < limite) {
         pollfd p = {fd_, POLLIN, 0};
         if (poll(&p, 1, 50) <= 0)
            continue;
         char dato[1024];
         ssize_t n = recv(fd_, dato, sizeof dato, MSG_DONTWAIT);
         if (n <= 0)
            continue;
         mensajes->push_back({Ahora(), std::string(dato, static_cast<size_t>(n))});
         if (hecho(mensajes->back().texto))
            return true;
      }
      return false;
   }

private:
   std::string dir_, ruta_;
   int fd_ = -1;
   bool ligado_ = false;
};

bool Nunca(const std::string &)
{
   return false;
}

// The STATUS= texts of `mensajes`, in order.
std::vector<std::string> Estados(const std::vector<Mensaje> &mensajes)
{
   std::vector<std::string> estados;
   for (const Mensaje &m : mensajes)
      if (m.texto.rfind("STATUS=", 0) == 0)
         estados.push_back(m.texto.substr(7));
   return estados;
}

std::vector<double> Pings(const std::vector<Mensaje> &mensajes)
{
   std::vector<double> pings;
   for (const Mensaje &m : mensajes)
      if (m.texto == "WATCHDOG=1")
         pings.push_back(m.t);
   return pings;
}

TEST(Supervision, SystemdOyeElEstadoElVigilanteYElFin)
{
   SocketServicio servicio;
   ASSERT_TRUE(servicio.Ligado());
   Brisalto b("supervision");
   Entrada entrada;
   entrada.Silencio(3).Ruido(2.0, 40, 7).Silencio(240);
   b.PonerEntrada(entrada.wav);
   std::ofstream(b.Trabajo() + "/estacion.ini") << kEstacion;
   b.entorno = {{"DISPLAY", ""}, {"NOTIFY_SOCKET", servicio.Ruta()}, {"WATCHDOG_USEC", "2000000"}};
   b.Arrancar({"--estacion", "estacion.ini"});

   std::vector<Mensaje> mensajes;
   ASSERT_TRUE(servicio.Recibir(&mensajes, 30, [](const std::string &t) { return t.rfind("READY=1", 0) == 0; }))
      << b.Stderr();
   EXPECT_EQ(mensajes.back().texto, "READY=1\nSTATUS=espera, recepciones: 0, PTT /dev/ttyS0 abierto");
   size_t listo = mensajes.size() - 1;
   const std::string fin = "STATUS=espera, recepciones: 1, PTT /dev/ttyS0 abierto";
   ASSERT_TRUE(servicio.Recibir(&mensajes, 60, [&](const std::string &t) { return t == fin; })) << b.Stderr();
   std::vector<Mensaje> tras(mensajes.begin() + static_cast<long>(listo) + 1, mensajes.end());
   EXPECT_EQ(Estados(tras), (std::vector<std::string>{
                               "recepcion, recepciones: 1, PTT /dev/ttyS0 abierto",
                               "fin, recepciones: 1, PTT /dev/ttyS0 abierto",
                               "transmision, recepciones: 1, PTT /dev/ttyS0 abierto",
                               "fin, recepciones: 1, PTT /dev/ttyS0 abierto",
                               "espera, recepciones: 1, PTT /dev/ttyS0 abierto",
                            }));
   EXPECT_EQ(PulsosRts(b.Serie()).size(), 1u);
   // A few seconds more of standby, then the pings from READY on: half the
   // period apart at least (less the reading's own delay), never a period.
   servicio.Recibir(&mensajes, 4, Nunca);
   std::vector<double> pings = Pings(mensajes);
   ASSERT_GE(pings.size(), 5u);
   for (size_t i = 1; i < pings.size(); i++) {
      EXPECT_GE(pings[i] - pings[i - 1], 0.9) << "ping " << i;
      EXPECT_LT(pings[i] - pings[i - 1], 2.0) << "ping " << i;
   }

   // Stopped: no ping for longer than a period; continued: pings again.
   b.Senal(SIGSTOP);
   double limite = Ahora() + 10;
   while (b.Estado() != 'T' && Ahora() < limite)
      Dormir(0.001);
   ASSERT_EQ(b.Estado(), 'T');
   std::vector<Mensaje> parado;
   servicio.Recibir(&parado, 0.2, Nunca);  // sent before the stop
   parado.clear();
   servicio.Recibir(&parado, 3, Nunca);
   EXPECT_TRUE(Pings(parado).empty()) << Pings(parado).size() << " pings while stopped";
   b.Senal(SIGCONT);
   EXPECT_TRUE(servicio.Recibir(&mensajes, 3, [](const std::string &t) { return t == "WATCHDOG=1"; }));

   b.Senal(SIGTERM);
   EXPECT_TRUE(servicio.Recibir(&mensajes, 20, [](const std::string &t) { return t == "STOPPING=1"; }));
   EXPECT_EQ(b.EsperarFin(20), 0) << b.Stderr();
   servicio.Recibir(&mensajes, 0.2, Nunca);
   EXPECT_EQ(mensajes.back().texto, "STOPPING=1");
}

// A reload (SIGHUP) of a good file, then of one that does not read: each
// time "RELOADING=1" with the monotonic clock's time, then "READY=1" with
// the state once the file was taken or refused; the run goes on.
TEST(Supervision, LaRecargaDiceRecargandoYListo)
{
   SocketServicio servicio;
   ASSERT_TRUE(servicio.Ligado());
   Brisalto b("supervision_recarga");
   std::ofstream(b.Trabajo() + "/estacion.ini") << kEstacion;
   b.entorno = {{"DISPLAY", ""}, {"NOTIFY_SOCKET", servicio.Ruta()}};
   b.Arrancar({"--estacion", "estacion.ini"});
   std::vector<Mensaje> mensajes;
   auto listo = [](const std::string &t) { return t.rfind("READY=1", 0) == 0; };
   ASSERT_TRUE(servicio.Recibir(&mensajes, 30, listo)) << b.Stderr();

   const std::regex recargando(R"(RELOADING=1\nMONOTONIC_USEC=[1-9][0-9]*)");
   for (const char *claves : {"log_txt = no\n", "clave_rara = 1\n"}) {
      SCOPED_TRACE(claves);
      std::ofstream(b.Trabajo() + "/estacion.ini") << kEstacion << claves;
      mensajes.clear();
      b.Senal(SIGHUP);
      ASSERT_TRUE(servicio.Recibir(&mensajes, 10, listo)) << b.Stderr();
      ASSERT_EQ(mensajes.size(), 2u) << mensajes[0].texto;
      EXPECT_TRUE(std::regex_match(mensajes[0].texto, recargando)) << mensajes[0].texto;
      EXPECT_EQ(mensajes[1].texto, "READY=1\nSTATUS=espera, recepciones: 0, PTT /dev/ttyS0 abierto");
   }
   EXPECT_TRUE(b.Vivo());
   b.Senal(SIGTERM);
   EXPECT_TRUE(servicio.Recibir(&mensajes, 20, [](const std::string &t) { return t == "STOPPING=1"; }));
   EXPECT_EQ(b.EsperarFin(20), 0) << b.Stderr();
}

// "device:inode" of the file at `ruta`, created empty.
std::string NombreFlujo(const std::string &ruta)
{
   std::ofstream(ruta).close();
   struct stat datos = {};
   stat(ruta.c_str(), &datos);
   return std::to_string(datos.st_dev) + ":" + std::to_string(datos.st_ino);
}

std::vector<std::string> Lineas(const std::string &texto)
{
   std::vector<std::string> lineas;
   std::istringstream entrada(texto);
   std::string linea;
   while (std::getline(entrada, linea))
      lineas.push_back(linea);
   return lineas;
}

struct CasoDiario {
   const char *nombre;
   const char *diario;   // "stdout", "stderr" or nullptr
   bool pttAusente;      // dispositivo_com1 a path that does not exist
   bool sinEntrada;      // sim_input a file that does not exist: fatal
   bool conFecha;        // the status lines begin with a date
   const char *prefijo;  // of the failures' lines
};

const CasoDiario kCasosDiario[] = {
   {"diario_stdout", "stdout", true, false, false, ""},
   {"diario_stderr", "stderr", true, false, true, "<4>"},
   {"diario_ninguno", nullptr, true, false, true, ""},
   {"diario_fatal", "stderr", false, true, true, "<3>"},
};

TEST(Supervision, ElDiarioFechaLasLineasYLeeLaPrioridad)
{
   const std::regex conFecha(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \d+:\d\d:\d\d [a-z].*)");
   const std::regex sinFecha(R"(\d+:\d\d:\d\d [a-z].*)");
   for (const CasoDiario &caso : kCasosDiario) {
      SCOPED_TRACE(caso.nombre);
      Brisalto b(caso.nombre);
      std::string estacion = kEstacion;
      if (caso.pttAusente)
         estacion += "dispositivo_com1 = /no/existe/ttyS0\n";
      std::ofstream(b.Trabajo() + "/estacion.ini") << estacion;
      if (caso.sinEntrada)
         b.cfgExtra = {"sim_input = " + b.Trabajo() + "/no_existe.wav"};
      b.entorno = {{"DISPLAY", ""}, {"JOURNAL_STREAM", ""}};
      if (caso.diario != nullptr)
         b.entorno[1].second = NombreFlujo(b.Artefactos() + "/" + caso.diario + ".txt");
      b.Arrancar({"--estacion", "estacion.ini"});
      if (caso.sinEntrada) {
         EXPECT_EQ(b.EsperarFin(30), 255);
      } else {
         double limite = Ahora() + 30;
         while (b.Stdout().empty() && b.Vivo() && Ahora() < limite)
            Dormir(0.01);
         b.Senal(SIGTERM);
         EXPECT_EQ(b.EsperarFin(20), 0) << b.Stderr();
      }
      std::vector<std::string> salida = Lineas(b.Stdout());
      ASSERT_FALSE(salida.empty());
      for (const std::string &l : salida)
         EXPECT_TRUE(std::regex_match(l, caso.conFecha ? conFecha : sinFecha)) << l;
      std::vector<std::string> fallos;
      for (const std::string &l : Lineas(b.Stderr())) {
         if (l.find("en modo consola") != std::string::npos)
            EXPECT_EQ(l.rfind("Brisalto", 0), 0u) << "an information line with a priority: " << l;
         else
            fallos.push_back(l);
      }
      if (caso.pttAusente) {
         EXPECT_EQ(fallos, std::vector<std::string>{std::string(caso.prefijo) +
                                                    "No se puede abrir /no/existe/ttyS0: No such file or directory; "
                                                    "se transmite sin PTT y se reintenta cada 3 s"});
      }
      if (caso.sinEntrada) {
         ASSERT_GE(fallos.size(), 2u) << b.Stderr();  // the message and its reason
         for (const std::string &l : fallos)
            EXPECT_EQ(l.rfind(caso.prefijo, 0), 0u) << l;
      }
   }
}

}  // namespace

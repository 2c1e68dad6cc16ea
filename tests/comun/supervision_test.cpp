// What systemd hears: the messages read from a datagram socket bound as
// systemd binds the service's NOTIFY_SOCKET; the watchdog's pings paced on
// times the test gives (a controlled clock).
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "comun/parametros.h"
#include "comun/llave_transmisor.h"
#include "comun/supervision.h"
#include "platform/reloj.h"

namespace {

class Supervision : public ::testing::Test {
protected:
   int socketServicio = -1;
   std::string ruta;

   void SetUp() override
   {
      char plantilla[] = "/tmp/brisalto_notifyXXXXXX";
      ASSERT_NE(mkdtemp(plantilla), nullptr);
      ruta = std::string(plantilla) + "/notify";
      socketServicio = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      ASSERT_GE(socketServicio, 0);
      sockaddr_un direccion = {};
      direccion.sun_family = AF_UNIX;
      snprintf(direccion.sun_path, sizeof direccion.sun_path, "%s", ruta.c_str());
      ASSERT_EQ(bind(socketServicio, reinterpret_cast<sockaddr *>(&direccion), sizeof direccion), 0);
      setenv("NOTIFY_SOCKET", ruta.c_str(), 1);
      unsetenv("WATCHDOG_USEC");
      unsetenv("WATCHDOG_PID");
      puerto_com = PUERTO_VOX;
      // The state a test before left behind.
      RecepcionesServicio(0);
      EstadoServicio("prueba");
      Mensajes();
   }

   void TearDown() override
   {
      unsetenv("NOTIFY_SOCKET");
      unsetenv("WATCHDOG_USEC");
      unsetenv("WATCHDOG_PID");
      close(socketServicio);
      unlink(ruta.c_str());
      rmdir(ruta.substr(0, ruta.rfind('/')).c_str());
   }

   // Every message waiting on the socket, oldest first.
   std::vector<std::string> Mensajes()
   {
      std::vector<std::string> mensajes;
      char dato[1024];
      ssize_t n;
      while ((n = recv(socketServicio, dato, sizeof dato, MSG_DONTWAIT)) > 0)
         mensajes.emplace_back(dato, static_cast<size_t>(n));
      return mensajes;
   }

   void Vigilancia(const char *microsegundos, const char *pid)
   {
      setenv("WATCHDOG_USEC", microsegundos, 1);
      if (pid != nullptr)
         setenv("WATCHDOG_PID", pid, 1);
      IniciarSupervision();
   }
};

struct CasoPing {
   const char *nombre;
   std::vector<long long> latidos;  // milliseconds of the monotonic clock
   std::vector<long long> pings;    // the heartbeats that carry a ping
};

// A period of 1 s: a ping at the first heartbeat, then at the first one
// half a period (500 ms) or more after the last ping; none in between,
// however many heartbeats come.
const CasoPing kCasosPing[] = {
   {"seguidos", {1000, 1100, 1200, 1499, 1500, 1501, 1999, 2000}, {1000, 1500, 2000}},
   {"espaciados", {1000, 1700, 2150, 2200, 2700}, {1000, 1700, 2200, 2700}},
   {"tras una parada", {1000, 1500, 9000, 9100, 9500}, {1000, 1500, 9000, 9500}},
};

TEST_F(Supervision, ElPingDelVigilanteVaCadaMedioPeriodoComoMucho)
{
   for (const CasoPing &caso : kCasosPing) {
      SCOPED_TRACE(caso.nombre);
      Vigilancia("1000000", std::to_string(getpid()).c_str());
      std::vector<long long> pings;
      for (long long t : caso.latidos) {
         LatidoServicio(t);
         std::vector<std::string> m = Mensajes();
         if (!m.empty())
            pings.push_back(t);
         for (const std::string &texto : m)
            EXPECT_EQ(texto, "WATCHDOG=1");
      }
      EXPECT_EQ(pings, caso.pings);
   }
}

TEST_F(Supervision, SinVigilanciaParaEsteProcesoNoHayPing)
{
   const char *casos[][2] = {{nullptr, nullptr}, {"1000000", "1"}, {"0", nullptr}};
   for (const auto &caso : casos) {
      unsetenv("WATCHDOG_USEC");
      unsetenv("WATCHDOG_PID");
      if (caso[0] != nullptr)
         Vigilancia(caso[0], caso[1]);
      else
         IniciarSupervision();
      for (long long t = 0; t < 5000; t += 100)
         LatidoServicio(t);
      EXPECT_TRUE(Mensajes().empty()) << (caso[0] ? caso[0] : "-") << " " << (caso[1] ? caso[1] : "-");
   }
}

TEST_F(Supervision, ElEstadoSeDiceAlCambiar)
{
   EstadoServicio("espera");
   EXPECT_EQ(Mensajes(), std::vector<std::string>{"STATUS=espera, recepciones: 0, PTT VOX"});
   EstadoServicio("espera");
   RevisarServicio();
   EXPECT_TRUE(Mensajes().empty());
   ServicioListo();
   EXPECT_EQ(Mensajes(), std::vector<std::string>{"READY=1\nSTATUS=espera, recepciones: 0, PTT VOX"});
   // The count goes with the next state.
   RecepcionesServicio(1);
   EXPECT_TRUE(Mensajes().empty());
   EstadoServicio("recepcion");
   EstadoServicio("fin");
   EXPECT_EQ(Mensajes(), (std::vector<std::string>{"STATUS=recepcion, recepciones: 1, PTT VOX",
                                                   "STATUS=fin, recepciones: 1, PTT VOX"}));
   // Turned off and on over the air: told at once.
   TransmisorServicio(TRUE);
   TransmisorServicio(FALSE);
   EXPECT_EQ(Mensajes(), (std::vector<std::string>{"STATUS=fin, recepciones: 1, PTT VOX, transmisor apagado",
                                                   "STATUS=fin, recepciones: 1, PTT VOX"}));
   ServicioParando();
   EXPECT_EQ(Mensajes(), (std::vector<std::string>{"STOPPING=1"}));
}

// As a state output: the status pictures' names, the beacon's its own.
TEST_F(Supervision, ComoSalidaDeEstadoDiceElNombreDeLaImagen)
{
   salidaServicio.imagen(IMAGEN_ESTADO_BALIZA);
   salidaServicio.imagen(IMAGEN_ESTADO_ESPERA);
   EXPECT_EQ(Mensajes(), (std::vector<std::string>{"STATUS=baliza, recepciones: 0, PTT VOX",
                                                   "STATUS=espera, recepciones: 0, PTT VOX"}));
   EXPECT_EQ(salidaServicio.cambio, nullptr);
}

// A reload's start carries the monotonic clock's time in microseconds, as
// systemd asks: between the clock read before and after.
TEST_F(Supervision, LaRecargaLlevaElRelojMonotono)
{
   long long antes = MilisegundosMonotonos() * 1000;
   ServicioRecargando();
   long long despues = (MilisegundosMonotonos() + 1) * 1000;
   std::vector<std::string> mensajes = Mensajes();
   ASSERT_EQ(mensajes.size(), 1u);
   const std::string prefijo = "RELOADING=1\nMONOTONIC_USEC=";
   ASSERT_EQ(mensajes[0].rfind(prefijo, 0), 0u) << mensajes[0];
   long long usec = std::stoll(mensajes[0].substr(prefijo.size()));
   EXPECT_GE(usec, antes);
   EXPECT_LE(usec, despues);
}

// A device that does not open is told as such, with its path.
TEST_F(Supervision, ElEstadoNombraElDispositivoPtt)
{
   snprintf(dispositivoCom[1], sizeof dispositivoCom[1], "/no/existe/ttyS1");
   puerto_com = 2;
   AbrirLlave();
   EstadoServicio("espera");
   CerrarLlave();
   EXPECT_EQ(Mensajes(), std::vector<std::string>{"STATUS=espera, recepciones: 0, PTT /no/existe/ttyS1 sin abrir"});
}

TEST_F(Supervision, SinNotifySocketNadaSeEnvia)
{
   unsetenv("NOTIFY_SOCKET");
   setenv("WATCHDOG_USEC", "1000000", 1);
   IniciarSupervision();
   LatidoServicio(1000);
   ServicioListo();
   EstadoServicio("transmision");
   ServicioParando();
   EXPECT_TRUE(Mensajes().empty());
}

}  // namespace

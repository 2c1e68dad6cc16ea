// A station run's reload, pass by pass: the file rewritten, the request
// taken after a pass that is quiet or not (as the cycle's hook gives it),
// the parameters, the engine's copies and state, the status lines (wrapped)
// and what systemd hears (a datagram socket bound as systemd binds it).
// The library headless, for its configuration routines.
#include <gtest/gtest.h>

#include <allegro.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "comun/parametros.h"
#include "comun/parametros_identificacion.h"
#include "comun/llave_transmisor.h"
#include "comun/senales.h"
#include "display/consola.h"
#include "engine/ciclo.h"
#include "platform/controladores.h"
#include "platform/despertador.h"
#include "shell/claves_estacion.h"
#include "shell/dialogos.h"
#include "shell/leer_estacion.h"
#include "shell/recarga_estacion.h"
#include "tests/support/envoltura.h"

ENVOLTURA(EscribirLineaConsola);

namespace {

std::vector<std::string> lineas;

}  // namespace

extern "C" void __wrap_EscribirLineaConsola(const char *texto)
{
   lineas.push_back(texto);
}

namespace {

class Biblioteca : public ::testing::Environment {
public:
   void SetUp() override { ASSERT_EQ(IniciarSistemaSinPantalla(), 0); }
};
::testing::Environment *const biblioteca = ::testing::AddGlobalTestEnvironment(new Biblioteca);

const std::vector<DIALOG> videoInicial(dialogoOpcionesVideo, dialogoOpcionesVideo + VID_OBJETOS + 1);
const std::vector<DIALOG> repeInicial(dialogo, dialogo + REP_OBJETOS + 1);

const OpcionDialogo &Opcion(const char *clave)
{
   for (const OpcionDialogo &opcion : opcionesDialogos)
      if (strcmp(opcion.clave, clave) == 0)
         return opcion;
   abort();
}

// "clave = valor" for a value of the option other than `seleccion`.
std::string OtroValor(const char *clave, int seleccion)
{
   const OpcionDialogo &opcion = Opcion(clave);
   int otro = (seleccion == 0) ? 1 : 0;
   return std::string(clave) + " = " + TextoSeleccion(&opcion, SeleccionOpcion(&opcion, otro)) + "\n";
}

constexpr const char *kPtt = "[estacion]\npuerto_tx = COM1\n";
constexpr const char *kCom1 = "dispositivo_com1 = /no/existe/ttyS0\n";

class Recarga : public ::testing::Test {
protected:
   void SetUp() override
   {
      std::copy(videoInicial.begin(), videoInicial.end(), dialogoOpcionesVideo);
      std::copy(repeInicial.begin(), repeInicial.end(), dialogo);
      RestablecerParametros();
      char plantilla[] = "/tmp/brisalto_recarga_XXXXXX";
      ASSERT_NE(mkdtemp(plantilla), nullptr);
      dir = plantilla;
      ruta = dir + "/estacion.ini";
      AbrirSocket();
      lineas.clear();
   }

   void TearDown() override
   {
      trasPaso = nullptr;
      recargaPedida = 0;
      CerrarLlave();
      unsetenv("NOTIFY_SOCKET");
      close(socketServicio);
      std::copy(videoInicial.begin(), videoInicial.end(), dialogoOpcionesVideo);
      std::copy(repeInicial.begin(), repeInicial.end(), dialogo);
      RestablecerParametros();
      std::string orden = "rm -rf '" + dir + "'";
      ASSERT_EQ(system(orden.c_str()), 0);
   }

   // systemd's end of the notify protocol.
   void AbrirSocket()
   {
      socketServicio = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      ASSERT_GE(socketServicio, 0);
      sockaddr_un direccion = {};
      direccion.sun_family = AF_UNIX;
      snprintf(direccion.sun_path, sizeof direccion.sun_path, "%s/notify", dir.c_str());
      ASSERT_EQ(bind(socketServicio, reinterpret_cast<sockaddr *>(&direccion), sizeof direccion), 0);
      setenv("NOTIFY_SOCKET", direccion.sun_path, 1);
   }

   // Every message waiting on the socket, each cut to its first line.
   std::vector<std::string> Mensajes()
   {
      std::vector<std::string> mensajes;
      char dato[1024];
      ssize_t n;
      while ((n = recv(socketServicio, dato, sizeof dato, MSG_DONTWAIT)) > 0) {
         std::string texto(dato, static_cast<size_t>(n));
         mensajes.push_back(texto.substr(0, texto.find('\n')));
      }
      return mensajes;
   }

   // The run's start on `texto`, as a station run makes it.
   void Arrancar(const std::string &texto)
   {
      std::ofstream(ruta) << texto;
      Estacion base;
      EstacionInicial(&base);
      Estacion estacion = base;
      char error[LARGO_ERROR_ESTACION];
      ASSERT_TRUE(LeerEstacion(ruta.c_str(), &estacion, error, sizeof error)) << error;
      PrepararRecarga(ruta.c_str(), &base, &estacion);
      AplicarEstacion(&estacion);
      parametroPortada = FALSE;
      CopiarParametrosMotor();
   }

   // The file rewritten, SIGHUP's request, and a pass.
   void Recargar(const std::string &texto, int quieto)
   {
      std::ofstream(ruta) << texto;
      recargaPedida = 1;
      trasPaso(quieto);
   }

   std::string dir, ruta;
   int socketServicio = -1;
};

// What a good file changes when the pass is quiet: the parameters the cycle
// reads, the engine's working copies, the PTT device when its line or its
// device changed; nothing of the engine's state or counts.
struct Caso {
   const char *nombre;
   std::string antes;                   // the file at the start, after kPtt
   std::string despues;                 // the file of the reload, after kPtt
   bool (*cambiado)();                  // what the reload set
   std::vector<std::string> lineasPtt;  // after "recargado <ruta>"
};

bool LogTxtYSilencio()
{
   return parametroLogTX == TRUE && parametroLogRAW == FALSE && segSilencio == parametroTxOff;
}

bool LineaDtr()
{
   return lineaPtt == LINEA_PTT_DTR && pttInvertido == TRUE;
}

bool OtraLinea()
{
   return strcmp(dispositivoCom[0], "/no/existe/ttyUSB0") == 0;
}

bool OtraSinUso()
{
   return strcmp(dispositivoCom[1], "/no/existe/ttyS1") == 0;
}

bool SinClaves()
{
   return lineaPtt == LINEA_PTT_RTS && parametroLogTX == FALSE;
}

const std::string C1 = kCom1;

const Caso kCasos[] = {
   {"LogTxtLogRawYSilencio",
    C1 + "log_txt = no\nlog_raw = si\n",
    C1 + "log_txt = si\nlog_raw = no\numbral_tx_off = 0''\n",
    LogTxtYSilencio,
    {}},
   {"LineaEInversion",
    C1,
    C1 + "linea_ptt = DTR\nptt_invertido = si\n",
    LineaDtr,
    {"PTT ahora: /no/existe/ttyS0 DTR invertido"}},
   // Another device for COM1 opens it; one for COM2, not in use, opens nothing.
   {"OtroDispositivo", C1, "dispositivo_com1 = /no/existe/ttyUSB0\n", OtraLinea, {"PTT ahora: /no/existe/ttyUSB0 RTS"}},
   {"OtroDispositivoSinUso", C1, C1 + "dispositivo_com2 = /no/existe/ttyS1\n", OtraSinUso, {}},
   // A key taken out goes back to what it is without it, not to the run's.
   {"ClavesQuitadas", C1 + "linea_ptt = DTR\nlog_txt = si\n", C1, SinClaves, {"PTT ahora: /no/existe/ttyS0 RTS"}},
};

void PrintTo(const Caso &caso, std::ostream *os)
{
   *os << caso.nombre;
}

class RecargaBuena : public Recarga, public ::testing::WithParamInterface<Caso> {};

TEST_P(RecargaBuena, CambiaLoQueElCicloLeeYGuardaLaCuenta)
{
   const Caso &caso = GetParam();
   Arrancar(std::string(kPtt) + caso.antes);
   numeroIncidencias = 7;
   segBaliza = 123;
   sancionTope = TRUE;
   Mensajes();
   lineas.clear();
   Recargar(std::string(kPtt) + caso.despues, TRUE);
   EXPECT_TRUE(caso.cambiado());
   std::vector<std::string> esperadas = {"recargado " + ruta};
   esperadas.insert(esperadas.end(), caso.lineasPtt.begin(), caso.lineasPtt.end());
   EXPECT_EQ(lineas, esperadas);
   EXPECT_EQ(numeroIncidencias, 7);
   EXPECT_EQ(segBaliza, 123);
   EXPECT_EQ(sancionTope, TRUE);
   EXPECT_EQ(recargaPedida, 0);
   std::vector<std::string> mensajes = Mensajes();
   ASSERT_EQ(mensajes.size(), 2u);
   EXPECT_EQ(mensajes[0], "RELOADING=1");
   EXPECT_EQ(mensajes[1], "READY=1");
}

INSTANTIATE_TEST_SUITE_P(Casos, RecargaBuena, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &info) { return std::string(info.param.nombre); });

// Made at the start (the sound's rate, the identification's sounds): kept,
// and named on a status line; what can change does.
TEST_F(Recarga, LoQueSeHizoAlArrancarEsperaAlReinicio)
{
   Arrancar(std::string(kPtt) + kCom1 + "log_txt = no\n");
   int khz = parametroKhz;
   std::string frecuencia = OtroValor("frec_hz", dialogoOpcionesVideo[VID_KHZ].d1);
   lineas.clear();
   Recargar(std::string(kPtt) + kCom1 + "log_txt = si\n" + frecuencia + "indicativo = EA1ZZZ\ncw_ppm = 25\n", TRUE);
   EXPECT_EQ(parametroKhz, khz);
   EXPECT_STREQ(indicativo, "");
   EXPECT_EQ(parametroLogTX, TRUE);
   EXPECT_EQ(lineas,
             (std::vector<std::string>{"recargado " + ruta, "se aplica al reiniciar: frec_hz, indicativo, cw_ppm"}));
   // The next reload compares with what runs: still named.
   lineas.clear();
   Recargar(std::string(kPtt) + kCom1 + frecuencia, TRUE);
   EXPECT_EQ(lineas, (std::vector<std::string>{"recargado " + ruta, "se aplica al reiniciar: frec_hz"}));
}

// During a call the reload waits: read at once (systemd hears it begin),
// applied at the first quiet pass (and only then "READY=1").
TEST_F(Recarga, EnUnaLlamadaEsperaAlPrimerPasoQuieto)
{
   Arrancar(std::string(kPtt) + kCom1 + "log_txt = no\n");
   Mensajes();
   lineas.clear();
   Recargar(std::string(kPtt) + kCom1 + "log_txt = si\nlinea_ptt = DTR\n", FALSE);
   EXPECT_EQ(parametroLogTX, FALSE);
   EXPECT_EQ(lineaPtt, LINEA_PTT_RTS);
   EXPECT_EQ(lineas, std::vector<std::string>{"recarga de " + ruta + " en espera: se aplica al acabar la llamada"});
   EXPECT_EQ(Mensajes(), std::vector<std::string>{"RELOADING=1"});
   lineas.clear();
   trasPaso(FALSE);
   EXPECT_TRUE(lineas.empty());
   EXPECT_TRUE(Mensajes().empty());
   trasPaso(TRUE);
   EXPECT_EQ(parametroLogTX, TRUE);
   EXPECT_EQ(lineaPtt, LINEA_PTT_DTR);
   EXPECT_EQ(lineas, (std::vector<std::string>{"recargado " + ruta, "PTT ahora: /no/existe/ttyS0 DTR"}));
   EXPECT_EQ(Mensajes(), std::vector<std::string>{"READY=1"});
   // Nothing more until the next request.
   lineas.clear();
   trasPaso(TRUE);
   EXPECT_TRUE(lineas.empty());
   EXPECT_TRUE(Mensajes().empty());
}

// A file that does not read changes nothing, not even a reload that was
// waiting: the message of the start on stderr, a status line, and systemd
// hears the reload end.
TEST_F(Recarga, UnFicheroQueNoSeLeeNoCambiaNada)
{
   Arrancar(std::string(kPtt) + kCom1 + "log_txt = no\n");
   Recargar(std::string(kPtt) + kCom1 + "log_txt = si\n", FALSE);
   Mensajes();
   lineas.clear();
   testing::internal::CaptureStderr();
   Recargar(std::string(kPtt) + kCom1 + "log_txt = si\nclave_rara = 1\n", FALSE);
   std::string error = testing::internal::GetCapturedStderr();
   Estacion otra;
   EstacionInicial(&otra);
   char mensaje[LARGO_ERROR_ESTACION];
   ASSERT_FALSE(LeerEstacion(ruta.c_str(), &otra, mensaje, sizeof mensaje));
   EXPECT_EQ(error, std::string(mensaje) + "\n");
   EXPECT_EQ(lineas, std::vector<std::string>{"recarga de " + ruta + " rechazada: sigue la configuracion de antes"});
   EXPECT_EQ(Mensajes(), (std::vector<std::string>{"RELOADING=1", "READY=1"}));
   trasPaso(TRUE);
   EXPECT_EQ(parametroLogTX, FALSE);
   EXPECT_TRUE(Mensajes().empty());
}

// In a station run SIGHUP asks for the reload and wakes the cycle's sleep;
// SIGINT and SIGTERM still ask for the end.
TEST_F(Recarga, SighupPideLaRecargaYNoElFin)
{
   SighupPideRecarga();
   InstalarSenales();
   DormirHastaDespertar(despertadorCiclo, 0);
   raise(SIGHUP);
   EXPECT_EQ(recargaPedida, 1);
   EXPECT_EQ(finPedido, 0);
   EXPECT_EQ(DormirHastaDespertar(despertadorCiclo, 0), TRUE);
   for (int senal : {SIGINT, SIGTERM}) {
      finPedido = 0;
      raise(senal);
      EXPECT_EQ(finPedido, 1) << senal;
   }
   finPedido = 0;
   senalFin = 0;
}

}  // namespace

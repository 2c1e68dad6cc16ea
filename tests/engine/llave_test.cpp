// The kinds of PTT device behind the keying: a serial line keyed on RTS or
// DTR, high or low, at any path; the GPIO pin of a CM108-family chip,
// through a file standing in for its hidraw device.
#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <termios.h>
#include <vector>

#include "comun/guardian.h"
#include "comun/parametros.h"
#include "comun/llave_transmisor.h"
#include "directorio_temporal.h"
#include "estacion_prueba.h"

namespace {

class Llave : public ::testing::Test {
protected:
   void SetUp() override
   {
      ReiniciarEstacionPrueba();
      RestablecerParametros();
   }

   void TearDown() override
   {
      CerrarLlave();
      RestablecerParametros();
   }

   // Opens `puerto` as the start does, its messages on stderr into *aviso.
   static void Abrir(int puerto, std::string *aviso = nullptr)
   {
      testing::internal::CaptureStderr();
      puerto_com = puerto;
      AbrirLlave();
      std::string dicho = testing::internal::GetCapturedStderr();
      if (aviso != nullptr)
         *aviso = dicho;
   }

   static std::string Pedir(int llave)
   {
      testing::internal::CaptureStderr();
      Llavear(llave);
      return testing::internal::GetCapturedStderr();
   }
};

typedef std::vector<unsigned char> Bytes;

std::string Lineas(int bits)
{
   std::string texto;
   if (bits & TIOCM_RTS)
      texto += "rts";
   if (bits & TIOCM_DTR)
      texto += texto.empty() ? "dtr" : "+dtr";
   return texto;
}

// The calls on the fake serial line: "open", "GET", "EXCL", "BIS rts",
// "BIC rts+dtr", "BIS! dtr" (failed), "-hupcl" (its settings written with
// HUPCL off), "close".
std::string Llamadas()
{
   std::string texto;
   for (const LlamadaSerie &l : llamadasSerie) {
      std::string que = l.que.substr(0, l.que.find(' '));
      std::string lineas = Lineas(l.bits);
      if (que == "ioctl" || que == "ioctl-fallo")
         que = NombreIoctl(l.peticion) + (que == "ioctl" ? "" : "!") + (lineas.empty() ? "" : " " + lineas);
      else if (que == "tcsetattr")
         que = (l.flags & HUPCL) ? "+hupcl" : "-hupcl";
      texto += (texto.empty() ? "" : " | ") + que;
   }
   return texto;
}

// Each line and sense at the open, keying and releasing. Every open checks
// that the device is a serial line (GET) and holds it against any other
// program's open (EXCL). Keying high on RTS is the line as it always was:
// only RTS is touched. Any other choice puts both lines in the released
// state at the open, before anything else; a line that keys low also keeps
// its state through the close (HUPCL off), or the close would key the
// transmitter.
TEST_F(Llave, LineaYSentidoDeUnaLineaSerie)
{
   struct {
      int linea;
      int invertido;
      const char *llamadas;
   } casos[] = {
      {LINEA_PTT_RTS, FALSE, "open | GET | EXCL | BIC rts | BIS rts | BIC rts | close"},
      {LINEA_PTT_RTS, TRUE, "open | GET | EXCL | BIS rts+dtr | -hupcl | BIS rts | BIC rts | BIS rts | close"},
      {LINEA_PTT_DTR, FALSE, "open | GET | EXCL | BIC rts+dtr | BIC dtr | BIS dtr | BIC dtr | close"},
      {LINEA_PTT_DTR, TRUE, "open | GET | EXCL | BIS rts+dtr | -hupcl | BIS dtr | BIC dtr | BIS dtr | close"},
   };
   for (const auto &caso : casos) {
      SCOPED_TRACE(Lineas(caso.linea == LINEA_PTT_DTR ? TIOCM_DTR : TIOCM_RTS) + (caso.invertido ? " invertido" : ""));
      ReiniciarEstacionPrueba();
      lineaPtt = caso.linea;
      pttInvertido = caso.invertido;
      std::string aviso;
      Abrir(3, &aviso);
      // The start's order: open, then release at once.
      Llavear(FALSE);
      Llavear(TRUE);
      Llavear(FALSE);
      CerrarLlave();
      EXPECT_EQ(aviso, "");
      EXPECT_EQ(Llamadas(), caso.llamadas);
      EXPECT_EQ(llamadasSerie[0].que, "open /dev/ttyS2");
   }
}

// A COM entry mapped to another device opens that path, and every message
// names it, with the line and what was asked of it (subir keys a line that
// keys high, bajar one that keys low): a failing request, the recovery, and
// the watchdog's release, done and refused.
TEST_F(Llave, UnaRutaElegidaYSusMensajes)
{
   const std::string porId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0";
   struct {
      int linea;
      int invertido;
      const char *nombre;
      const char *alLlavear;
      const char *alSoltar;
      const char *suelta;
   } casos[] = {
      {LINEA_PTT_RTS, FALSE, "RTS", "subir RTS", "bajar RTS", "RTS bajado"},
      {LINEA_PTT_RTS, TRUE, "RTS", "bajar RTS", "subir RTS", "RTS subido"},
      {LINEA_PTT_DTR, FALSE, "DTR", "subir DTR", "bajar DTR", "DTR bajado"},
      {LINEA_PTT_DTR, TRUE, "DTR", "bajar DTR", "subir DTR", "DTR subido"},
   };
   for (const auto &caso : casos) {
      SCOPED_TRACE(caso.suelta);
      ReiniciarEstacionPrueba();
      snprintf(dispositivoCom[1], LARGO_DISPOSITIVO, "%s", porId.c_str());
      lineaPtt = caso.linea;
      pttInvertido = caso.invertido;
      Abrir(2);
      ASSERT_TRUE(LlaveAbierta());
      EXPECT_EQ(llamadasSerie[0].que, "open " + porId);

      guionIoctl = {ENOTTY, 0, EPERM};
      std::string alLlavear = Pedir(TRUE);
      std::string vuelta = Pedir(FALSE);
      std::string alSoltar = Pedir(FALSE);
      EXPECT_EQ(alLlavear, std::string("Fallo al ") + caso.alLlavear + " en " + porId + ": " + strerror(ENOTTY) + "\n");
      EXPECT_EQ(vuelta, std::string(caso.nombre) + " de nuevo bajo control en " + porId + "\n");
      EXPECT_EQ(alSoltar, std::string("Fallo al ") + caso.alSoltar + " en " + porId + ": " + strerror(EPERM) + "\n");

      // The watchdog's release, refused and then done.
      char hecho[320] = "";
      msPrueba = 0;
      Pedir(TRUE);
      msPrueba = MS_LIMITE_GUARDIAN;
      guionIoctl = {EPERM};
      testing::internal::CaptureStderr();
      EXPECT_EQ(SoltarLlaveVencida(hecho, sizeof hecho), GUARDIAN_FALLO);
      EXPECT_EQ(std::string(hecho), std::string("no se pudo ") + caso.alSoltar + " en " + porId);
      EXPECT_EQ(SoltarLlaveVencida(hecho, sizeof hecho), GUARDIAN_SOLTADO);
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(std::string(hecho), std::string(caso.suelta) + " en " + porId);
      CerrarLlave();
   }
}

// Where the released state cannot be set at the open, the device is
// refused as one that does not open: the station transmits without PTT
// and looks for it again.
TEST_F(Llave, UnaLineaQueNoSePuedeSoltarAlAbrirNoSeUsa)
{
   snprintf(dispositivoCom[0], LARGO_DISPOSITIVO, "/dev/ttyUSB0");
   lineaPtt = LINEA_PTT_DTR;
   guionIoctl = {0, 0, EPERM};
   std::string aviso;
   Abrir(1, &aviso);
   EXPECT_EQ(aviso, std::string("No se puede abrir /dev/ttyUSB0: ") + strerror(EPERM) +
                       "; se transmite sin PTT y se reintenta cada 3 s\n");
   EXPECT_FALSE(LlaveAbierta());
   EXPECT_EQ(Llamadas(), "open | GET | EXCL | BIC! rts+dtr | close");
}

// A path that is no serial line (a regular file) is refused at the open,
// whatever the line and its sense, rather than failing at every keying; the
// reason says what it is not. The requests then look for a serial line
// there again, without a word.
TEST_F(Llave, UnaRutaQueNoEsLineaSerieSeRechazaAlAbrir)
{
   DirectorioTemporal directorio;
   const std::string ruta = directorio.Ruta() + "/puerto";
   EscribirFichero(ruta, "");
   snprintf(dispositivoCom[0], LARGO_DISPOSITIVO, "%s", ruta.c_str());
   struct {
      int linea;
      int invertido;
   } casos[] = {{LINEA_PTT_RTS, FALSE}, {LINEA_PTT_RTS, TRUE}, {LINEA_PTT_DTR, FALSE}, {LINEA_PTT_DTR, TRUE}};
   for (const auto &caso : casos) {
      SCOPED_TRACE(Lineas(caso.linea == LINEA_PTT_DTR ? TIOCM_DTR : TIOCM_RTS) + (caso.invertido ? " invertido" : ""));
      lineaPtt = caso.linea;
      pttInvertido = caso.invertido;
      std::string aviso;
      Abrir(1, &aviso);
      EXPECT_EQ(aviso, "No se puede abrir " + ruta +
                          ": no es una linea serie; se transmite sin PTT y se reintenta cada 3 s\n");
      EXPECT_FALSE(LlaveAbierta());
      EXPECT_EQ(Pedir(TRUE) + Pedir(FALSE), "");
      EXPECT_FALSE(LlaveAbierta());
      EXPECT_EQ(LeerBytes(ruta), Bytes());
      CerrarLlave();
   }
}

Bytes Unir(std::initializer_list<Bytes> partes)
{
   Bytes todo;
   for (const Bytes &parte : partes)
      todo.insert(todo.end(), parte.begin(), parte.end());
   return todo;
}

class Cm108 : public Llave {
protected:
   DirectorioTemporal directorio;
   std::string ruta;

   void SetUp() override
   {
      Llave::SetUp();
      ruta = directorio.Ruta() + "/hidraw3";
      snprintf(dispositivoCm108, LARGO_DISPOSITIVO, "%s", ruta.c_str());
   }
};

// The chip's output report as a hidraw write: report number 0; HID_OR0 0
// (the next two bytes drive the GPIO pins); the pins' levels; the pins'
// modes (the keying pin an output); HID_OR3 0. The pin is released at the
// open, keyed, released.
TEST_F(Cm108, EscribeElInformeDeSuPatilla)
{
   struct {
      int gpio;
      int invertido;
      Bytes llave;
      Bytes suelta;
   } casos[] = {
      {3, FALSE, {0x00, 0x00, 0x04, 0x04, 0x00}, {0x00, 0x00, 0x00, 0x04, 0x00}},
      {1, FALSE, {0x00, 0x00, 0x01, 0x01, 0x00}, {0x00, 0x00, 0x00, 0x01, 0x00}},
      {8, FALSE, {0x00, 0x00, 0x80, 0x80, 0x00}, {0x00, 0x00, 0x00, 0x80, 0x00}},
      {3, TRUE, {0x00, 0x00, 0x00, 0x04, 0x00}, {0x00, 0x00, 0x04, 0x04, 0x00}},
   };
   for (const auto &caso : casos) {
      SCOPED_TRACE(std::to_string(caso.gpio) + (caso.invertido ? " invertido" : ""));
      EscribirFichero(ruta, "");
      gpioCm108 = caso.gpio;
      pttInvertido = caso.invertido;
      std::string aviso;
      Abrir(PUERTO_CM108, &aviso);
      EXPECT_EQ(aviso, "");
      EXPECT_EQ(LeerBytes(ruta), caso.suelta);
      EXPECT_EQ(Pedir(TRUE), "");
      EXPECT_EQ(LeerBytes(ruta), Unir({caso.suelta, caso.llave}));
      EXPECT_EQ(Pedir(FALSE), "");
      EXPECT_EQ(LeerBytes(ruta), Unir({caso.suelta, caso.llave, caso.suelta}));
      CerrarLlave();
      std::remove(ruta.c_str());
   }
}

const Bytes kLlave3 = {0x00, 0x00, 0x04, 0x04, 0x00};
const Bytes kSuelta3 = {0x00, 0x00, 0x00, 0x04, 0x00};

// A chip that is unplugged (the write fails with EIO or ENODEV, the device
// file goes) is told once and closed; each request tries to open it again,
// and once it is back the pin is released at once (by the open, and by the
// reopening as for every kind), then the request is carried out, and the
// recovery told.
TEST_F(Cm108, DesenchufadoSeAvisaYSeReabreAlVolver)
{
   for (int error : {EIO, ENODEV}) {
      SCOPED_TRACE(error);
      EscribirFichero(ruta, "");
      Abrir(PUERTO_CM108);
      guionEscrituraLlave = {error};
      std::string fallo = Pedir(TRUE);
      std::remove(ruta.c_str());
      std::string mientras = Pedir(FALSE) + Pedir(TRUE);
      EXPECT_FALSE(LlaveAbierta());
      EscribirFichero(ruta, "");
      std::string vuelta = Pedir(TRUE);

      EXPECT_EQ(fallo, "Fallo al subir GPIO3 en " + ruta + ": " + strerror(error) + "\n");
      EXPECT_EQ(mientras, "");
      EXPECT_EQ(vuelta, "GPIO3 de nuevo bajo control en " + ruta + "\n");
      EXPECT_EQ(LeerBytes(ruta), Unir({kSuelta3, kSuelta3, kLlave3}));
      EXPECT_TRUE(LlaveAbierta());
      CerrarLlave();
   }
}

// A device that does not open is told once with its reason; the station
// transmits without PTT and looks for it again before every request.
TEST_F(Cm108, UnDispositivoQueNoSeAbreSeAvisa)
{
   struct {
      const char *que;
      int error;
   } casos[] = {{"no existe", ENOENT}, {"es un directorio", EISDIR}};
   for (const auto &caso : casos) {
      SCOPED_TRACE(caso.que);
      if (caso.error == EISDIR) {
         ASSERT_EQ(mkdir(ruta.c_str(), 0755), 0);
      }
      std::string aviso;
      Abrir(PUERTO_CM108, &aviso);
      EXPECT_EQ(aviso, "No se puede abrir " + ruta + ": " + strerror(caso.error) +
                          "; se transmite sin PTT y se reintenta cada 3 s\n");
      EXPECT_FALSE(LlaveAbierta());
      EXPECT_EQ(Pedir(TRUE), "");
      EXPECT_TRUE(PttAusente());
   }
   rmdir(ruta.c_str());
}

// The chip is this program's alone while open (an advisory lock on its
// device, which another program keying through it takes too): held by
// another, it is refused with that reason and looked for again; once the
// other lets it go, it is taken, released and told, and held against the
// other in turn.
TEST_F(Cm108, UnChipEnUsoPorOtroProgramaSeEsperaHastaQueQuedaLibre)
{
   EscribirFichero(ruta, "");
   int otro = open(ruta.c_str(), O_WRONLY | O_CLOEXEC);
   ASSERT_GE(otro, 0);
   ASSERT_EQ(flock(otro, LOCK_EX | LOCK_NB), 0);
   std::string aviso;
   Abrir(PUERTO_CM108, &aviso);
   EXPECT_EQ(aviso, "No se puede abrir " + ruta +
                       ": en uso por otro programa; se transmite sin PTT y se reintenta cada 3 s\n");
   EXPECT_EQ(Pedir(TRUE), "");
   EXPECT_EQ(LeerBytes(ruta), Bytes());

   ASSERT_EQ(flock(otro, LOCK_UN), 0);
   testing::internal::CaptureStderr();
   ReabrirLlave();
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Ya se puede abrir " + ruta + ": GPIO3 bajo control\n");
   EXPECT_EQ(LeerBytes(ruta), Unir({kSuelta3, kSuelta3}));
   EXPECT_FALSE(PttAusente());
   EXPECT_EQ(flock(otro, LOCK_EX | LOCK_NB), -1);
   EXPECT_EQ(errno, EWOULDBLOCK);
   close(otro);
}

// The watchdog releases the chip's pin as it releases a serial line.
TEST_F(Cm108, ElVigilanteSueltaLaPatilla)
{
   EscribirFichero(ruta, "");
   Abrir(PUERTO_CM108);
   msPrueba = 0;
   Pedir(TRUE);
   char hecho[320] = "";
   msPrueba = MS_LIMITE_GUARDIAN - 1;
   EXPECT_EQ(SoltarLlaveVencida(hecho, sizeof hecho), GUARDIAN_NADA);
   msPrueba = MS_LIMITE_GUARDIAN;
   EXPECT_EQ(SoltarLlaveVencida(hecho, sizeof hecho), GUARDIAN_SOLTADO);
   EXPECT_EQ(std::string(hecho), "GPIO3 bajado en " + ruta);
   EXPECT_EQ(LeerBytes(ruta), Unir({kSuelta3, kLlave3, kSuelta3}));
}

}  // namespace

#include <allegro.h>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "directorio_temporal.h"
#include "engine/buffers.h"
#include "engine/captura.h"
#include "comun/segundos.h"
#include "engine/ciclo.h"
#include "engine/registro.h"
#include "estacion_prueba.h"
#include "comun/parametros.h"

namespace {

class Registro : public ::testing::Test {
protected:
   DirectorioTemporal directorio;
   std::vector<unsigned char> buffer;

   void SetUp() override
   {
      ReiniciarEstacionPrueba();
      RestablecerParametros();
   }

   void TearDown() override
   {
      CerrarLog();
      CerrarGrabacionRaw();
      EliminaArrayBuffer();
      bufferSonido = NULL;
   }

   void PrepararRaw(int tam)
   {
      tamBuffer = tam;
      InicializaArrayBuffer(tam);
      ASSERT_EQ(AbrirGrabacionRaw(), TRUE);
   }

   // `n` raw steps, block k filled with the byte k.
   std::vector<unsigned char> PasosRaw(int n)
   {
      std::vector<unsigned char> todo;
      for (int k = 0; k < n; k++) {
         buffer.assign(tamBuffer, (unsigned char)k);
         bufferSonido = buffer.data();
         PasoGrabacionRaw();
         todo.insert(todo.end(), buffer.begin(), buffer.end());
      }
      return todo;
   }
};

TEST_F(Registro, CabeceraYEntradasSeVenAlMomento)
{
   ASSERT_EQ(AbrirLog(), TRUE);
   EXPECT_EQ(LeerFichero("log.txt"), "Inicio de grabacion\n");

   struct {
      int segundos;
      const char *inicio;
   } tiempos[] = {
      {3725, "ON 1:2:5 "}, {59, "ON 0:0:59 "}, {3600, "ON 1:0:0 "}, {0, "ON 0:0:0 "}, {90061, "ON 25:1:1 "}};
   std::string esperado = "Inicio de grabacion\n";
   for (auto t : tiempos) {
      segundos = t.segundos;
      EntradaInicio();
      esperado += t.inicio;
      EXPECT_EQ(LeerFichero("log.txt"), esperado);
      EntradaFin();
      esperado += std::string("OFF ") + (t.inicio + 3) + "\n";
      EXPECT_EQ(LeerFichero("log.txt"), esperado);
   }
   segundos = 61;
   EntradaInicio();
   EntradaSancion();
   esperado += "ON 0:1:1 SANCION OFF 0:1:1 \n";
   EXPECT_EQ(LeerFichero("log.txt"), esperado);
   CerrarLog();
   EXPECT_EQ(ficheroLog, nullptr);
   CerrarLog();
   EXPECT_EQ(LeerFichero("log.txt"), esperado);
}

TEST_F(Registro, LogSeEmpiezaDeNuevo)
{
   EscribirFichero("log.txt", "viejo\nviejo\n");
   ASSERT_EQ(AbrirLog(), TRUE);
   CerrarLog();
   EXPECT_EQ(LeerFichero("log.txt"), "Inicio de grabacion\n");
}

TEST_F(Registro, RawSeTruncaConPermisosSegunUmask)
{
   EscribirFichero("grabar.raw", "datos de antes");
   ASSERT_EQ(AbrirGrabacionRaw(), TRUE);
   CerrarGrabacionRaw();
   EXPECT_EQ(fichero, -1);
   EXPECT_EQ(LeerFichero("grabar.raw"), "");

   for (mode_t mascara : {022, 0, 077}) {
      unlink("grabar.raw");
      mode_t anterior = umask(mascara);
      int abierto = AbrirGrabacionRaw();
      umask(anterior);
      ASSERT_EQ(abierto, TRUE);
      CerrarGrabacionRaw();
      struct stat st;
      ASSERT_EQ(stat("grabar.raw", &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0666 & ~mascara) << mascara;
   }
}

TEST_F(Registro, FicherosQueNoSePuedenAbrir)
{
   ASSERT_EQ(mkdir("grabar.raw", 0755), 0);
   ASSERT_EQ(mkdir("log.txt", 0755), 0);
   errno = 0;
   EXPECT_EQ(AbrirGrabacionRaw(), FALSE);
   EXPECT_EQ(errno, EISDIR);
   EXPECT_STREQ(causaApertura, strerror(EISDIR));
   errno = 0;
   EXPECT_EQ(AbrirLog(), FALSE);
   EXPECT_EQ(errno, EISDIR);
   EXPECT_STREQ(causaApertura, strerror(EISDIR));
   EXPECT_EQ(ficheroLog, nullptr);
}

// A FIFO (with or without a reader) in place of a file would block the start
// or swallow the records: refused at once, with the reason.
TEST_F(Registro, LoQueNoEsUnFicheroNormalSeRechazaSinEsperar)
{
   for (bool conLector : {false, true}) {
      for (const char *nombre : {"grabar.raw", "log.txt"}) {
         SCOPED_TRACE(std::string(conLector ? "con lector " : "sin lector ") + nombre);
         unlink(nombre);
         ASSERT_EQ(mkfifo(nombre, 0644), 0);
         int lector = conLector ? open(nombre, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
         int abierto = (std::string(nombre) == "log.txt") ? AbrirLog() : AbrirGrabacionRaw();
         if (lector != -1)
            close(lector);
         EXPECT_EQ(abierto, FALSE);
         EXPECT_STREQ(causaApertura, "no es un fichero normal");
         EXPECT_EQ(ficheroLog, nullptr);
         EXPECT_EQ(fichero, -1);
      }
   }
}

// A symbolic link in place of a file is refused, never followed: the file
// it points to (one the operator keeps elsewhere, a device) keeps what it
// held, and a link to nothing creates nothing.
TEST_F(Registro, UnEnlaceSimbolicoSeRechazaSinTocarAdondeApunta)
{
   ASSERT_EQ(mkdir("mio", 0755), 0);
   for (const char *destino : {"mio/del_operador", "/dev/null", "mio/no_existe"}) {
      for (const char *nombre : {"grabar.raw", "log.txt"}) {
         SCOPED_TRACE(std::string(nombre) + " -> " + destino);
         EscribirFichero("mio/del_operador", "lo que guarda el operador\n");
         unlink(nombre);
         ASSERT_EQ(symlink(destino, nombre), 0);
         int abierto = (std::string(nombre) == "log.txt") ? AbrirLog() : AbrirGrabacionRaw();
         EXPECT_EQ(abierto, FALSE);
         EXPECT_STREQ(causaApertura, "es un enlace simbolico");
         EXPECT_EQ(ficheroLog, nullptr);
         EXPECT_EQ(fichero, -1);
         EXPECT_EQ(LeerFichero("mio/del_operador"), "lo que guarda el operador\n");
         EXPECT_NE(access("mio/no_existe", F_OK), 0);
      }
   }
}

TEST_F(Registro, RawDeDiezEnDiezYElRestoAlFinal)
{
   parametroLogRAW = TRUE;
   PrepararRaw(50);
   std::vector<unsigned char> esperado = PasosRaw(24);
   EXPECT_EQ(escriturasRaw, (std::vector<size_t>{500, 500}));
   EXPECT_EQ(arrayBuffer.contador, 4);

   VolcarPendientes();
   EXPECT_EQ(escriturasRaw, (std::vector<size_t>{500, 500, 200}));
   EXPECT_EQ(arrayBuffer.contador, 0);
   VolcarPendientes();
   EXPECT_EQ(escriturasRaw.size(), 3u);
   CerrarGrabacionRaw();
   EXPECT_EQ(LeerBytes("grabar.raw"), esperado);
}

TEST_F(Registro, SinLogRawNoSeVuelcanLosPendientes)
{
   parametroLogRAW = FALSE;
   PrepararRaw(50);
   PasosRaw(3);
   VolcarPendientes();
   EXPECT_TRUE(escriturasRaw.empty());
   EXPECT_EQ(arrayBuffer.contador, 3);
}

TEST_F(Registro, EscriturasCortasEInterrumpidasSeCompletan)
{
   parametroLogRAW = TRUE;
   PrepararRaw(50);
   guionEscritura = {-1, 123, 0, 149, 0};
   std::vector<unsigned char> esperado = PasosRaw(13);
   VolcarPendientes();
   EXPECT_EQ(escriturasRaw, (std::vector<size_t>{500, 500, 377, 150, 1}));
   CerrarGrabacionRaw();
   EXPECT_EQ(LeerBytes("grabar.raw"), esperado);
}

TEST_F(Registro, ErrorDeEscrituraSeAvisaUnaVezYSeSigue)
{
   parametroLogRAW = TRUE;
   PrepararRaw(10);
   guionEscritura = {-2, -2, 0};
   testing::internal::CaptureStderr();
   PasosRaw(30);
   std::string avisos = testing::internal::GetCapturedStderr();
   EXPECT_EQ(avisos,
             std::string("Error al escribir grabar.raw: ") + strerror(ENOSPC) + "\ngrabar.raw se escribe de nuevo\n");
   EXPECT_EQ(escriturasRaw, (std::vector<size_t>{100, 100, 100}));
   EXPECT_EQ(arrayBuffer.contador, 0);
   CerrarGrabacionRaw();
   EXPECT_EQ(LeerBytes("grabar.raw").size(), 100u);
}

// The disk fills up in the middle of a write: the part of a block it took
// is cut off, the operator is told, and once there is room again the file
// goes on with whole blocks and the operator is told that too; the next
// time the disk fills up is told again.
TEST_F(Registro, DiscoLlenoDejaSoloBloquesEnterosYSeSigueAlHaberSitio)
{
   parametroLogRAW = TRUE;
   PrepararRaw(50);
   guionEscritura = {0, 123, -2, -2, 0, 77, -2};
   testing::internal::CaptureStderr();
   std::vector<unsigned char> enviado = PasosRaw(44);
   VolcarPendientes();
   std::string avisos = testing::internal::GetCapturedStderr();
   const std::string error = std::string("Error al escribir grabar.raw: ") + strerror(ENOSPC) + "\n";
   EXPECT_EQ(avisos, error + "grabar.raw se escribe de nuevo\n" + error);
   EXPECT_EQ(escriturasRaw, (std::vector<size_t>{500, 500, 377, 500, 500, 200, 123}));
   CerrarGrabacionRaw();

   // Blocks 0 to 11 (two whole ones of the 123 bytes), 30 to 39, then 40 of
   // the four left at the end.
   std::vector<unsigned char> esperado(enviado.begin(), enviado.begin() + 12 * 50);
   esperado.insert(esperado.end(), enviado.begin() + 30 * 50, enviado.begin() + 41 * 50);
   EXPECT_EQ(LeerBytes("grabar.raw"), esperado);
}

// log.txt on a disk that fills up and has room again, each write scripted
// (-2 the disk is full, n > 0 only n bytes go in, -1 interrupted). Steps:
// A opens it (the header), I<s> / F<s> / S<s> the start, end and penalty
// entries at second s, C closes it. The log keeps whole lines only, a
// reception whose start entry was lost is left out whole (not picked up
// mid-way), the header comes first whenever it gets in, and the operator
// is told of the first failure and of the recovery.
struct CasoLogLleno {
   const char *nombre;
   std::vector<int> guion;
   const char *pasos;
   const char *log;
   int avisos;  // 0 none, 1 the failure, 2 the failure and the recovery
};

TEST_F(Registro, LogEnUnDiscoLlenoGuardaSoloLineasEnteras)
{
   const CasoLogLleno casos[] = {
      {"sin fallos",
       {},
       "A I5 F9 I12 S20 C",
       "Inicio de grabacion\nON 0:0:5 OFF 0:0:9 \nON 0:0:12 SANCION OFF 0:0:20 \n",
       0},
      {"cabecera perdida al abrir, escrita antes de la primera entrada",
       {-2},
       "A I5 F9 C",
       "Inicio de grabacion\nON 0:0:5 OFF 0:0:9 \n",
       2},
      {"cabecera perdida al abrir, escrita al cerrar", {-2}, "A C", "Inicio de grabacion\n", 2},
      {"cabecera cortada y sin sitio hasta el final", {7, -2, -2, -2}, "A I5 F9 C", "", 1},
      {"inicio perdido: la recepcion entera fuera",
       {0, -2},
       "A I5 F9 I12 F15 C",
       "Inicio de grabacion\nON 0:0:12 OFF 0:0:15 \n",
       2},
      {"inicio cortado", {0, 4, -2}, "A I5 F9 I12 F15 C", "Inicio de grabacion\nON 0:0:12 OFF 0:0:15 \n", 2},
      {"fin perdido: la linea se quita",
       {0, 0, -2},
       "A I5 F9 I12 S15 C",
       "Inicio de grabacion\nON 0:0:12 SANCION OFF 0:0:15 \n",
       2},
      {"fin cortado", {0, 0, 3, -2}, "A I5 F9 C", "Inicio de grabacion\n", 1},
      {"interrumpidas y cortas se completan",
       {-1, 5, 0, -1, 2, 0},
       "A I5 F9 C",
       "Inicio de grabacion\nON 0:0:5 OFF 0:0:9 \n",
       0},
      {"tecla durante la recepcion", {}, "A I5 C", "Inicio de grabacion\nON 0:0:5 ", 0},
   };
   const std::string fallo = std::string("Error al escribir log.txt: ") + strerror(ENOSPC) + "\n";
   for (const CasoLogLleno &caso : casos) {
      SCOPED_TRACE(caso.nombre);
      ReiniciarEstacionPrueba();
      guionEscrituraLog = caso.guion;
      testing::internal::CaptureStderr();
      std::istringstream pasos(caso.pasos);
      std::string paso;
      while (pasos >> paso) {
         if (paso.size() > 1)
            segundos = std::stoi(paso.substr(1));
         if (paso[0] == 'A')
            ASSERT_EQ(AbrirLog(), TRUE);
         else if (paso[0] == 'I')
            EntradaInicio();
         else if (paso[0] == 'F')
            EntradaFin();
         else if (paso[0] == 'S')
            EntradaSancion();
         else
            CerrarLog();
      }
      std::string avisos = testing::internal::GetCapturedStderr();
      EXPECT_EQ(LeerFichero("log.txt"), caso.log);
      EXPECT_EQ(avisos, caso.avisos == 0 ? "" : fallo + (caso.avisos == 2 ? "log.txt se escribe de nuevo\n" : ""));
   }
}

// The disk really full (the log's descriptor turned into /dev/full) when a
// reception starts, then room again before it ends: nothing of that
// reception, the next one whole, and the operator told both times.
TEST_F(Registro, LogEnDevFull)
{
   ASSERT_EQ(AbrirLog(), TRUE);
   int log = fileno(ficheroLog);
   int guardado = dup(log);
   int lleno = open("/dev/full", O_WRONLY | O_CLOEXEC);
   ASSERT_GE(lleno, 0);
   testing::internal::CaptureStderr();
   segundos = 5;
   EntradaInicio();
   segundos = 7;
   EntradaFin();
   ASSERT_EQ(dup2(lleno, log), log);
   segundos = 9;
   EntradaInicio();
   ASSERT_EQ(dup2(guardado, log), log);
   segundos = 14;
   EntradaFin();
   segundos = 20;
   EntradaInicio();
   segundos = 25;
   EntradaFin();
   CerrarLog();
   close(guardado);
   close(lleno);
   EXPECT_EQ(LeerFichero("log.txt"), "Inicio de grabacion\nON 0:0:5 OFF 0:0:7 \nON 0:0:20 OFF 0:0:25 \n");
   EXPECT_EQ(testing::internal::GetCapturedStderr(),
             std::string("Error al escribir log.txt: ") + strerror(ENOSPC) + "\nlog.txt se escribe de nuevo\n");
}

}  // namespace

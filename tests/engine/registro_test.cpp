#include <allegro.h>
#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "directorio_temporal.h"
#include "engine/buffers.h"
#include "engine/captura.h"
#include "engine/ciclo.h"
#include "engine/registro.h"
#include "estacion_prueba.h"
#include "shell/parametros.h"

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
   } tiempos[] = {{3725, "ON 1:2:5 "}, {59, "ON 0:0:59 "}, {3600, "ON 1:0:0 "}, {0, "ON 0:0:0 "},
                  {90061, "ON 25:1:1 "}};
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
   errno = 0;
   EXPECT_EQ(AbrirLog(), FALSE);
   EXPECT_EQ(errno, EISDIR);
   EXPECT_EQ(ficheroLog, nullptr);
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
   EXPECT_EQ(avisos, std::string("Error al escribir grabar.raw: ") + strerror(ENOSPC) + "\n");
   EXPECT_EQ(escriturasRaw, (std::vector<size_t>{100, 100, 100}));
   EXPECT_EQ(arrayBuffer.contador, 0);
   CerrarGrabacionRaw();
   EXPECT_EQ(LeerBytes("grabar.raw").size(), 100u);
}

}  // namespace

// The road of one transmission in repeater mode, with its recording, raw
// file and effect frames, and the ways the cycle ends.
#include <allegro.h>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/buffers.h"
#include "engine/captura.h"
#include "comun/segundos.h"
#include "engine/ciclo.h"
#include "engine/espera.h"
#include "engine/registro.h"
#include "estacion_prueba.h"
#include "motor_prueba.h"
#include "comun/parametros.h"
#include "comun/senales.h"

namespace {

class Recorrido : public CicloPrueba {
protected:
   void SetUp() override
   {
      CicloPrueba::SetUp();
      parametroUmbralRX = 20;
      parametroTxOff = 2;
      parametroLogTX = TRUE;
      parametroLogRAW = TRUE;
      parametroEfecto = 1;
   }

   void Terminar()
   {
      VolcarPendientes();
      CerrarLog();
      CerrarGrabacionRaw();
   }

   // A captured block of `nivel` as the capture delivers it: at 16 bits the
   // high bytes carry the level and the low bytes are noise.
   std::vector<unsigned char> Capturado(int nivel, int k)
   {
      std::vector<unsigned char> alto = BloqueNivel(TAM, nivel, k);
      if (bitsSample == 8)
         return alto;
      std::vector<unsigned char> bloque;
      for (int i = 0; i < TAM; i++) {
         bloque.push_back((unsigned char)(i * 7 + k));
         bloque.push_back(alto[i]);
      }
      return bloque;
   }

   // The same block as the engine keeps it: 16-bit samples folded.
   std::vector<unsigned char> Plegado(std::vector<unsigned char> bloque)
   {
      if (bitsSample == 16)
         for (size_t i = 0; i + 1 < bloque.size(); i += 2)
            bloque[i] = bloque[i + 1];
      return bloque;
   }
};

// 25 blocks, the last of which ends the reception: all 25 are played back,
// the first 24 reach grabar.raw, ten at a time, and four wait for the
// tear-down.
TEST_F(Recorrido, UnaTransmisionDeVeinticincoBloques)
{
   for (int bits : {8, 16}) {
      SCOPED_TRACE(bits);
      bitsSample = bits;
      Arrancar();
      std::vector<unsigned char> grabado, raw;
      for (int k = 0; k < 25; k++) {
         int nivel = (k < 20) ? 30 : 5;
         segundos = (k < 20) ? 100 + k / 5 : (k < 24 ? 104 : 106);
         bloquesPendientes.push_back(Capturado(nivel, k));
         std::vector<unsigned char> guardado = Plegado(Capturado(nivel, k));
         grabado.insert(grabado.end(), guardado.begin(), guardado.end());
         if (k < 24)
            raw.insert(raw.end(), guardado.begin(), guardado.end());
         ASSERT_EQ(PasoCiclo(), TRUE);
         if (k == 0) {
            EXPECT_EQ(TomarEventos(), "V0");
         }
      }
      EXPECT_EQ(TomarEventos(), "V3 capt- RTS+ V4 voz:grabacion V3 RTS- espera1 V1 capt+");
      EXPECT_EQ(grabacionReproducida, grabado);
      EXPECT_EQ(escriturasRaw, (std::vector<size_t>{10u * tamBuffer, 10u * tamBuffer}));
      EXPECT_EQ(arrayBuffer.contador, 4);
      EXPECT_EQ(llamadasPlugin, 25);

      Terminar();
      EXPECT_EQ(escriturasRaw.back(), 4u * tamBuffer);
      EXPECT_EQ(LeerBytes("grabar.raw"), raw);
      EXPECT_EQ(LeerFichero("log.txt"), "Inicio de grabacion\nON 0:1:40 OFF 0:1:46 \n");
      EliminaArrayBuffer();
      ReiniciarEstacionPrueba();
   }
}

TEST_F(Recorrido, SinLogRawElFicheroQuedaVacio)
{
   parametroLogRAW = FALSE;
   Arrancar();
   for (int k = 0; k < 15; k++) {
      segundos = (k < 14) ? 0 : 2;
      bloquesPendientes.push_back(Capturado(k < 10 ? 30 : 5, k));
      PasoCiclo();
   }
   Terminar();
   EXPECT_TRUE(escriturasRaw.empty());
   EXPECT_EQ(LeerBytes("grabar.raw").size(), 0u);
}

TEST_F(Recorrido, PasoSinBloqueNoTocaNada)
{
   parametroEfecto = 0;
   Arrancar();
   media = 77;
   capturaBuffer[0] = 9;
   EXPECT_EQ(PasoCiclo(), TRUE);
   EXPECT_EQ(media, 77);
   EXPECT_EQ(capturaBuffer[0], 9);
   EXPECT_EQ(llamadasPlugin, 0);
   EXPECT_EQ(TomarEventos(), "cola1000");
}

TEST_F(Recorrido, ElCicloAcabaConUnaTeclaQueSeQuedaEnElBuffer)
{
   Arrancar();
   for (int k = 0; k < 3; k++)
      bloquesPendientes.push_back(Capturado(30, k));
   teclaAlAcabarBloques = true;
   CicloRepetidor();
   EXPECT_TRUE(bloquesPendientes.empty());
   EXPECT_EQ(estado, 0);
   EXPECT_TRUE(keypressed());
   EXPECT_EQ(TomarEventos(), "V0 cola1000");
}

// A device that stops delivering: every pass finds no block and sleeps.
// The seconds counter ticks (inc_segundos) with the clock those sleeps
// move. The beacon still goes out as soon as it is due and a key still ends
// the cycle, each within 20 ms.
TEST_F(Recorrido, SinBloquesSeSigueMirandoLaBalizaYLaTecla)
{
   balizaActiva = TRUE;
   segundosBaliza = 60;
   CargarVozDat(40);
   Arrancar();
   const long long MS_TECLA = 61500;
   alAvanzarReloj = [&] {
      while (segundos < msPrueba / 1000)
         inc_segundos();
      if (msPrueba >= MS_TECLA && !keypressed())
         simulate_keypress('q');
   };
   CicloRepetidor();
   std::string hecho = TomarEventos();
   size_t baliza = hecho.find("voz:p39");
   ASSERT_NE(baliza, std::string::npos);
   EXPECT_EQ(hecho.find("voz:p39", baliza + 1), std::string::npos);
   EXPECT_GE(msRtsArriba, 60000);
   EXPECT_LE(msRtsArriba - 60000, 20);
   EXPECT_GE(msPrueba, MS_TECLA);
   EXPECT_LE(msPrueba - MS_TECLA, 20);
   EXPECT_TRUE(keypressed());
}

// A pass without a block sleeps until something can have changed: a tick
// of the seconds counter, a key or an end request, each through the
// program's own path (inc_segundos, the keyboard callback, the signal
// handler), ends the sleep at the millisecond it comes; with none of them
// it lasts its whole timeout. A tick is followed by the beacon check of the
// same pass, a key or an end request by the end of the cycle at the head of
// the next one.
struct Despertador {
   const char *nombre;
   void (*llega)();
   int sigueElCiclo;  // what the pass after the sleep returns
};

void Tic()
{
   inc_segundos();
}

void Tecla()
{
   simulate_keypress('q');
}

void PeticionDeFin()
{
   raise(SIGTERM);
}

TEST_F(Recorrido, UnTicUnaTeclaOUnaPeticionDeFinDespiertanElPasoSinBloqueEnElActo)
{
   const Despertador casos[] = {
      {"tic", Tic, TRUE},
      {"tecla", Tecla, FALSE},
      {"peticion de fin", PeticionDeFin, FALSE},
   };
   const long long MS_LLEGADA = 437;
   struct sigaction antes[3];
   const int senales[3] = {SIGINT, SIGTERM, SIGHUP};
   for (int i = 0; i < 3; i++)
      sigaction(senales[i], NULL, &antes[i]);
   InstalarSenales();
   balizaActiva = TRUE;
   segundosBaliza = 60;
   parametroEsperaPTT = 0;  // the beacon takes no time on the clock
   CargarVozDat(40);
   Arrancar();
   for (const Despertador &caso : casos) {
      SCOPED_TRACE(caso.nombre);
      ReiniciarEstacionPrueba();
      finPedido = 0;
      segundos = 59;
      PrepararCiclo();
      segBaliza = 0;
      alAvanzarReloj = [&] {
         if (msPrueba == MS_LLEGADA)
            caso.llega();
      };
      EXPECT_EQ(PasoCiclo(), TRUE);
      EXPECT_EQ(msPrueba, MS_LLEGADA);
      std::string hecho = TomarEventos();
      EXPECT_EQ(hecho.rfind("cola1000", 0), 0u) << hecho;
      EXPECT_EQ(hecho.find("voz:p39") != std::string::npos, caso.sigueElCiclo == TRUE) << hecho;
      EXPECT_EQ(PasoCiclo(), caso.sigueElCiclo);
      clear_keybuf();
   }
   for (int i = 0; i < 3; i++)
      sigaction(senales[i], &antes[i], NULL);
   finPedido = 0;
}

TEST_F(Recorrido, SinNadaQueLoDespierteElPasoSinBloqueDuermeSuPlazo)
{
   Arrancar();
   EXPECT_EQ(PasoCiclo(), TRUE);
   EXPECT_EQ(msPrueba, MS_ESPERA_BLOQUE);
   EXPECT_EQ(TomarEventos(), "cola1000");
}

TEST_F(Recorrido, PeticionDeFinComoUnaTecla)
{
   Arrancar();
   bloquesPendientes.push_back(Capturado(30, 0));
   finPedido = 1;
   EXPECT_EQ(PasoCiclo(), FALSE);
   EXPECT_EQ(bloquesPendientes.size(), 1u);
}

}  // namespace

#include <allegro.h>
#include <gtest/gtest.h>
#include <vector>

#include "engine/buffers.h"
#include "engine/captura.h"
#include "comun/segundos.h"
#include "engine/ciclo.h"
#include "engine/reproduccion.h"
#include "estacion_prueba.h"
#include "motor_prueba.h"
#include "comun/parametros.h"
#include "comun/senales.h"

namespace {

constexpr const char *TRAS_EMITIR = "V3 RTS- espera1 V1 capt+";

class Reproduccion : public MotorPrueba {
protected:
   static bool MuestraEnSilencio()
   {
      const unsigned char *d = (const unsigned char *)sonidoRepe->data;
      long bytes = (long)sonidoRepe->len * (sonidoRepe->bits / 8);
      for (long i = 0; i < bytes; i++)
         if (d[i] != 0x80)
            return false;
      return true;
   }
};

TEST_F(Reproduccion, GrabacionEnSuOrden)
{
   std::vector<unsigned char> grabado = Grabar(3);
   ReproducirGrabacion();
   EXPECT_EQ(TomarEventos(), std::string("capt- RTS+ V4 voz:grabacion ") + TRAS_EMITIR);
   EXPECT_EQ(grabacionReproducida, grabado);
   EXPECT_EQ(volumenUltimaVoz, 200);
   EXPECT_TRUE(MuestraEnSilencio());
}

TEST_F(Reproduccion, DuplexCompletoNoParaLaCaptura)
{
   modoFullDuplex = TRUE;
   Grabar(2);
   ReproducirGrabacion();
   EXPECT_EQ(TomarEventos(), "RTS+ V4 voz:grabacion V3 RTS- espera1 V1");
}

TEST_F(Reproduccion, ParaAlLlegarALaLongitudGrabada)
{
   // The voice never reports its end; its position climbs 100 samples a
   // poll. 10 blocks of 551 samples: the wait ends on the poll that first
   // reports 5510 or more, whatever the width of the samples.
   for (int bits : {8, 16}) {
      bitsSample = bits;
      ArrancarMotor();
      Grabar(10);
      int ultima = -1;
      posicionVoz = [&](const SAMPLE *, int llamada) { return ultima = llamada * 100; };
      ReproducirGrabacion();
      EXPECT_EQ(ultima, 5600) << bits;
   }
   // Positions in steps of exactly one block reach the length itself.
   bitsSample = 8;
   ArrancarMotor();
   Grabar(10);
   int ultima = -1;
   posicionVoz = [&](const SAMPLE *, int llamada) { return ultima = llamada * 551; };
   ReproducirGrabacion();
   EXPECT_EQ(ultima, 5510);
}

TEST_F(Reproduccion, SinVozNoSeTransmitePeroSeEsperaYSeReanuda)
{
   std::vector<unsigned char> grabado = Grabar(2);
   SAMPLE *otra = create_sample(8, FALSE, 11025, 100);
   std::vector<int> ocupadas;
   for (int v; (v = allocate_voice(otra)) != -1;)
      ocupadas.push_back(v);

   ReproducirGrabacion();
   for (int v : ocupadas)
      deallocate_voice(v);
   destroy_sample(otra);

   EXPECT_EQ(TomarEventos(), std::string("capt- ") + TRAS_EMITIR);
   EXPECT_EQ(
      std::vector<unsigned char>((unsigned char *)sonidoRepe->data, (unsigned char *)sonidoRepe->data + grabado.size()),
      grabado);
}

TEST_F(Reproduccion, TeclaDuranteLaReproduccion)
{
   Grabar(4);
   posicionVoz = [](const SAMPLE *, int llamada) {
      if (llamada == 3)
         simulate_keypress('q');
      return 0;
   };
   ReproducirGrabacion();
   EXPECT_EQ(TomarEventos(), std::string("capt- RTS+ V4 voz:grabacion ") + TRAS_EMITIR);
   EXPECT_TRUE(keypressed());
}

// A device that stalls: the voice stays at position 0 and a second passes
// at each poll (after 100 polls a key ends the wait, so a missing limit
// fails instead of hanging). The wait gives up once the sound's duration,
// rounded up, plus 2 s has passed, and the release follows.
int VozParada(const SAMPLE *, int llamada)
{
   segundos = segundos + 1;
   if (llamada == 100)
      simulate_keypress('q');
   return 0;
}

TEST_F(Reproduccion, DispositivoParadoNoDejaElTransmisorPulsado)
{
   posicionVoz = VozParada;
   struct {
      int bloques;
      int bits;
      int limite;
   } casos[] = {{20, 8, 3}, {21, 8, 4}, {41, 16, 5}, {1, 8, 3}};
   for (auto caso : casos) {
      bitsSample = caso.bits;
      ArrancarMotor();
      Grabar(caso.bloques);
      segundos = 100;
      TomarEventos();
      ReproducirGrabacion();
      EXPECT_EQ(segundosAlParar, 100 + caso.limite) << caso.bloques;
      EXPECT_EQ(TomarEventos(), std::string("capt- RTS+ V4 voz:grabacion ") + TRAS_EMITIR);
   }
}

TEST_F(Reproduccion, PromptParadoTambienSeCorta)
{
   posicionVoz = VozParada;
   struct {
      int longitud;
      int limite;
   } casos[] = {{1000, 3}, {11025, 3}, {11026, 4}, {30000, 5}};
   for (auto caso : casos) {
      SAMPLE *muestra = create_sample(8, FALSE, 11025, caso.longitud);
      segundos = 10;
      ReproducirSonidoVoz(muestra, 255);
      destroy_sample(muestra);
      EXPECT_EQ(segundosAlParar, 10 + caso.limite) << caso.longitud;
   }
}

TEST_F(Reproduccion, PromptNuloNoHaceNada)
{
   ReproducirSonidoVoz(NULL, 255);
   EXPECT_EQ(TomarEventos(), "");
}

struct CasoBaliza {
   int incidencias;
   const char *voces;
};

void PrintTo(const CasoBaliza &caso, std::ostream *os)
{
   *os << caso.incidencias;
}

class Baliza : public Reproduccion, public ::testing::WithParamInterface<CasoBaliza> {};

TEST_P(Baliza, DiceLaCuenta)
{
   CargarVozDat(40);
   numeroIncidencias = GetParam().incidencias;
   EnviarBaliza();
   EXPECT_EQ(TomarEventos(), std::string("capt- RTS+ Vbaliza ") + GetParam().voces + " " + TRAS_EMITIR);
   EXPECT_EQ(sonidoAuxBaliza, nullptr);
   EXPECT_EQ(volumenUltimaVoz, 200);
}

INSTANTIATE_TEST_SUITE_P(Cuentas, Baliza,
                         ::testing::Values(CasoBaliza{0, "voz:p39 voz:p37 voz:p0"},
                                           CasoBaliza{7, "voz:p39 voz:p37 voz:p28"},
                                           CasoBaliza{45, "voz:p39 voz:p37 voz:p21 voz:p22"},
                                           CasoBaliza{100, "voz:p39 voz:p37 voz:p3"},
                                           CasoBaliza{250, "voz:p39 voz:p37 voz:p38"}));

TEST_F(Reproduccion, BalizaDuplexCompleto)
{
   modoFullDuplex = TRUE;
   CargarVozDat(40);
   numeroIncidencias = 21;
   EnviarBaliza();
   EXPECT_EQ(TomarEventos(), "RTS+ Vbaliza voz:p39 voz:p37 voz:p15 voz:p1 V3 RTS- espera1 V1");
}

TEST_F(Reproduccion, VozDatCortoOConObjetosRaros)
{
   // 38 objects: the opening prompt (39) and "more than a hundred" (38) are
   // not there and are skipped.
   CargarVozDat(38);
   numeroIncidencias = 45;
   EnviarBaliza();
   EXPECT_EQ(TomarEventos(), std::string("capt- RTS+ Vbaliza voz:p37 voz:p21 voz:p22 ") + TRAS_EMITIR);
   numeroIncidencias = 101;
   EnviarBaliza();
   EXPECT_EQ(TomarEventos(), std::string("capt- RTS+ Vbaliza voz:p37 ") + TRAS_EMITIR);
}

TEST_F(Reproduccion, VozDatConUnObjetoQueNoEsMuestra)
{
   CargarVozDat(40, 37);
   numeroIncidencias = 7;
   EnviarBaliza();
   EXPECT_EQ(TomarEventos(), std::string("capt- RTS+ Vbaliza voz:p39 voz:p28 ") + TRAS_EMITIR);
}

TEST_F(Reproduccion, VozDatVacio)
{
   CargarVozDat(0);
   numeroIncidencias = 45;
   EnviarBaliza();
   EXPECT_EQ(TomarEventos(), std::string("capt- RTS+ Vbaliza ") + TRAS_EMITIR);
}

TEST_F(Reproduccion, TeclaDuranteLaBaliza)
{
   CargarVozDat(40);
   numeroIncidencias = 45;
   int encuestas = 0;
   posicionVoz = [&](const SAMPLE *, int) {
      encuestas++;
      simulate_keypress('q');
      return 0;
   };
   EnviarBaliza();
   // Every prompt is started, polled once and stopped.
   EXPECT_EQ(encuestas, 4);
   EXPECT_EQ(TomarEventos(), std::string("capt- RTS+ Vbaliza voz:p39 voz:p37 voz:p21 voz:p22 ") + TRAS_EMITIR);
   EXPECT_TRUE(keypressed());
}

// The first sound goes on the air once the PTT delay has passed since the
// keying, on the clock the waits' sleeps move.
TEST_F(Reproduccion, ElSonidoEmpiezaTrasElRetardoDePtt)
{
   CargarVozDat(40);
   numeroIncidencias = 7;
   for (int retardo : {0, 500, 2000})
      for (bool baliza : {false, true}) {
         SCOPED_TRACE(std::to_string(retardo) + (baliza ? " baliza" : " grabacion"));
         ReiniciarEstacionPrueba();
         parametroEsperaPTT = retardo;
         Grabar(2);
         if (baliza)
            EnviarBaliza();
         else
            ReproducirGrabacion();
         EXPECT_GE(msAlEmpezar - msRtsArriba, retardo);
         EXPECT_LT(msAlEmpezar - msRtsArriba, retardo + 10);
      }
}

// A key or an end request that comes while a long recording or the
// beacon's first prompt plays, or during the PTT delay before them: the
// voices stop (or start and stop at once) and the transmitter is released
// within 20 ms on the clock the waits' sleeps move. The voice
// never ends by itself, and its position climbs one sample a poll.
struct CasoFin {
   const char *nombre;
   bool baliza;     // the beacon, else the recording
   bool peticion;   // an end request, else a key
   bool enRetardo;  // during the PTT delay (2 s) instead of the voice
};

TEST_F(Reproduccion, UnaTeclaOUnaPeticionDeFinLaCortanEnVeinteMs)
{
   const CasoFin casos[] = {
      {"tecla en la grabacion", false, false, false},
      {"peticion en la grabacion", false, true, false},
      {"tecla en la baliza", true, false, false},
      {"peticion en la baliza", true, true, false},
      {"tecla en el retardo de la grabacion", false, false, true},
      {"peticion en el retardo de la grabacion", false, true, true},
      {"tecla en el retardo de la baliza", true, false, true},
      {"peticion en el retardo de la baliza", true, true, true},
   };
   CargarVozDat(40);
   numeroIncidencias = 45;
   for (const CasoFin &caso : casos) {
      SCOPED_TRACE(caso.nombre);
      ReiniciarEstacionPrueba();
      finPedido = 0;
      parametroEsperaPTT = caso.enRetardo ? 2000 : 500;
      const long long MS_FIN = caso.enRetardo ? 1000 : 3000;
      ArrancarMotor();
      Grabar(200);
      int encuestas = 0;
      posicionVoz = [&](const SAMPLE *, int llamada) {
         // A wait that never sleeps never reaches MS_FIN: it is stopped here
         // and fails below instead of hanging.
         if (++encuestas == 100000)
            simulate_keypress('q');
         return llamada;
      };
      alAvanzarReloj = [&] {
         if (msPrueba < MS_FIN || TeclaPulsada())
            return;
         if (caso.peticion)
            finPedido = 1;
         else
            simulate_keypress('q');
      };
      if (caso.baliza)
         EnviarBaliza();
      else
         ReproducirGrabacion();
      EXPECT_GE(msAlParar, MS_FIN);
      EXPECT_LE(msAlParar - MS_FIN, 20);
      EXPECT_LE(msRtsAbajo - MS_FIN, 20);
      EXPECT_NE(TomarEventos().find("RTS-"), std::string::npos);
   }
   finPedido = 0;
}

TEST_F(Reproduccion, ReinicioConOtroTamanoEsFatal)
{
   Grabar(2);
   tamBloqueCaptura = TAM + 1;
   EXPECT_THROW(ReproducirGrabacion(), ErrorFatal);
   tamBuffer = TAM;
}

}  // namespace

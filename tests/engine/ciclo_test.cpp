#include <allegro.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "comun/llave_transmisor.h"
#include "comun/segundos.h"
#include "engine/buffers.h"
#include "engine/captura.h"
#include "engine/ciclo.h"
#include "engine/registro.h"
#include "engine/reproduccion.h"
#include "estacion_prueba.h"
#include "motor_prueba.h"
#include "comun/parametros.h"

namespace {

// Block levels against a threshold of 20.
constexpr int ALTO = 30;
constexpr int IGUAL = 20;  // at the threshold: counts as below
constexpr int BAJO = 5;
constexpr int NADA = -1;   // no block this pass: it sleeps until a block or a wake-up ("cola1000")
constexpr int TECLA = -2;  // a key is waiting at the head of the pass

struct Paso {
   int segundo;
   int nivel;
};

// Playback of the recording, then the TX-RX wait of `txrx` seconds.
std::string Emision(int txrx)
{
   return "capt- RTS+ V4 voz:grabacion V3 RTS- espera" + std::to_string(txrx) + " V1 capt+";
}

// Beacon with the words of the count.
std::string Baliza(const std::string &palabras)
{
   return "capt- RTS+ Vbaliza voz:p39 voz:p37 " + palabras + " V3 RTS- espera3 V1 capt+";
}

struct Caso {
   const char *nombre;
   void (*ajustes)();   // parameters, before the engine start; may be null
   void (*preparar)();  // cycle state, after it; may be null
   std::vector<Paso> pasos;
   std::string eventos;  // per pass, separated by " | "
   int estado;
   int sancionTope;
   int finTX;
   int estadoRepe;
   int incidencias;
   std::string log;  // after the header
};

void PrintTo(const Caso &caso, std::ostream *os)
{
   *os << caso.nombre;
}

void ModoDirecto()
{
   parametroRepe = FALSE;
}

void SinEsperaTxRx()
{
   parametroTXRX = 0;
}

void SinSancion()
{
   parametroSancionTxTope = 0;
}

void ConBaliza()
{
   balizaActiva = TRUE;
   segundosBaliza = 60;
}

void ConBalizaDirecto()
{
   ConBaliza();
   ModoDirecto();
}

void SinLogTxt()
{
   parametroLogTX = FALSE;
}

// Both conditions at once, penalty not yet run out, hold-off run out.
void SancionYEspera()
{
   sancionTope = TRUE;
   finTX = TRUE;
   segTX = 10;
}

const std::string E3 = Emision(3);

const Caso casos[] = {
   {"NivelIgualAlUmbralNoAbre",
    nullptr,
    nullptr,
    {{0, IGUAL}, {1, BAJO}, {2, NADA}, {3, IGUAL}},
    " |  | cola1000 | ",
    1,
    FALSE,
    FALSE,
    3,
    0,
    ""},

   {"RecepcionYFinPorSilencio",
    nullptr,
    nullptr,
    {{10, ALTO}, {11, ALTO}, {12, BAJO}, {12, IGUAL}, {13, NADA}, {13, BAJO}},
    "V0 |  |  |  | cola1000 | V3 " + E3,
    1,
    FALSE,
    TRUE,
    3,
    1,
    "ON 0:0:10 OFF 0:0:13 \n"},

   {"SilencioCortoNoCortaYElTopeCuentaDesdeElPrincipio",
    nullptr,
    nullptr,
    {{0, ALTO}, {1, BAJO}, {2, ALTO}, {3, BAJO}, {4, ALTO}, {9, ALTO}, {10, ALTO}},
    "V0 |  |  |  |  |  | V2 " + E3,
    1,
    TRUE,
    FALSE,
    3,
    1,
    "ON 0:0:0 SANCION OFF 0:0:10 \n"},

   {"EsperaTrasElFin",
    nullptr,
    nullptr,
    {{0, ALTO}, {2, BAJO}, {3, ALTO}, {4, BAJO}, {4, ALTO}, {5, BAJO}, {5, ALTO}, {6, ALTO}},
    "V0 | V3 " + E3 + " |  |  |  | V1 | V1 | V0",
    0,
    FALSE,
    FALSE,
    1,
    2,
    "ON 0:0:0 OFF 0:0:2 \nON 0:0:6 "},

   {"EstacionQueSigueDurantelaSancion",
    nullptr,
    nullptr,
    {{0, ALTO}, {10, ALTO}, {11, ALTO}, {14, ALTO}, {14, BAJO}, {15, BAJO}, {15, BAJO}, {15, ALTO}, {15, ALTO}},
    "V0 | V2 " + E3 + " |  |  |  | V1 | V1 | V1 | V0",
    0,
    FALSE,
    FALSE,
    1,
    2,
    "ON 0:0:0 SANCION OFF 0:0:10 \nON 0:0:15 "},

   {"SancionSeMiraAntesQueLaEspera",
    nullptr,
    SancionYEspera,
    {{13, BAJO}, {13, ALTO}, {15, ALTO}, {15, BAJO}, {16, ALTO}, {16, ALTO}},
    " |  | V1 | V1 | V1 | V0",
    0,
    FALSE,
    FALSE,
    1,
    1,
    "ON 0:0:16 "},

   {"EsperaCero",
    SinEsperaTxRx,
    nullptr,
    {{0, ALTO}, {2, BAJO}, {2, BAJO}, {2, ALTO}, {2, ALTO}},
    "V0 | V3 " + Emision(0) + " | V1 | V1 | V0",
    0,
    FALSE,
    FALSE,
    1,
    2,
    "ON 0:0:0 OFF 0:0:2 \nON 0:0:2 "},

   {"SancionCero",
    SinSancion,
    nullptr,
    {{0, ALTO}, {10, ALTO}, {10, BAJO}, {10, ALTO}, {10, ALTO}},
    "V0 | V2 " + E3 + " | V1 | V1 | V0",
    0,
    FALSE,
    FALSE,
    1,
    2,
    "ON 0:0:0 SANCION OFF 0:0:10 \nON 0:0:10 "},

   {"TeclaDuranteUnaRecepcion",
    nullptr,
    nullptr,
    {{0, ALTO}, {1, ALTO}, {2, TECLA}},
    "V0 |  | ",
    0,
    FALSE,
    FALSE,
    1,
    1,
    "ON 0:0:0 "},

   {"BalizaSinAudio",
    ConBaliza,
    nullptr,
    {{59, NADA}, {60, NADA}, {61, NADA}, {120, NADA}},
    "cola1000 | cola1000 " + Baliza("voz:p0") + " | cola1000 | cola1000 " + Baliza("voz:p0"),
    1,
    FALSE,
    FALSE,
    3,
    0,
    ""},

   {"BalizaPendienteDuranteUnaRecepcion",
    ConBaliza,
    nullptr,
    {{55, ALTO}, {60, ALTO}, {61, NADA}, {61, BAJO}, {62, NADA}, {62, BAJO}, {63, NADA}, {121, NADA}, {122, NADA}},
    "V0 |  | cola1000 |  | cola1000 | V3 " + E3 + " " + Baliza("voz:p1") + " | cola1000 | cola1000 | cola1000 " +
       Baliza("voz:p1"),
    1,
    FALSE,
    TRUE,
    3,
    1,
    "ON 0:0:55 OFF 0:1:2 \n"},

   {"BalizaDuranteLaEsperaYLaSancion",
    ConBaliza,
    nullptr,
    {{50, ALTO}, {52, BAJO}, {53, ALTO}, {56, ALTO}, {60, ALTO}, {66, ALTO}, {70, ALTO}},
    "V0 | V3 " + E3 + " |  | V1 | V0 |  | V2 " + E3 + " " + Baliza("voz:p13"),
    1,
    TRUE,
    FALSE,
    3,
    2,
    "ON 0:0:50 OFF 0:0:52 \nON 0:1:0 SANCION OFF 0:1:10 \n"},

   {"DirectoRecepcionYFin",
    ModoDirecto,
    nullptr,
    {{0, ALTO}, {1, BAJO}, {2, ALTO}, {4, BAJO}, {5, ALTO}, {7, ALTO}, {7, ALTO}},
    "V0 RTS+ |  |  | V3 RTS- |  | V1 | V0 RTS+",
    0,
    FALSE,
    FALSE,
    3,
    2,
    "ON 0:0:0 OFF 0:0:4 \nON 0:0:7 "},

   {"DirectoSancion",
    ModoDirecto,
    nullptr,
    {{0, ALTO}, {10, ALTO}, {12, ALTO}, {15, ALTO}, {16, ALTO}},
    "V0 RTS+ | V2 RTS- |  | V1 | V0 RTS+",
    0,
    FALSE,
    FALSE,
    3,
    2,
    "ON 0:0:0 SANCION OFF 0:0:10 \nON 0:0:16 "},

   {"DirectoBalizaTrasLaRecepcion",
    ConBalizaDirecto,
    nullptr,
    {{55, ALTO}, {60, ALTO}, {61, NADA}, {62, BAJO}},
    "V0 RTS+ |  | cola1000 | V3 RTS- " + Baliza("voz:p1"),
    1,
    FALSE,
    TRUE,
    3,
    1,
    "ON 0:0:55 OFF 0:1:2 \n"},

   {"SinLogTxtSoloLaCabecera", SinLogTxt, nullptr, {{0, ALTO}, {2, BAJO}}, "V0 | V3 " + E3, 1, FALSE, TRUE, 3, 1, ""},
};

// The settings the tables are written for, and the passes run.
class CicloBase : public CicloPrueba {
protected:
   void SetUp() override
   {
      CicloPrueba::SetUp();
      // The settings the table is written for; TX TOPE is the built-in one,
      // stated because every cut below falls at 10 s.
      parametroUmbralRX = 20;
      parametroTxTope = 10;
      parametroSancionTxTope = 5;
      parametroTxOff = 2;
      parametroTXRX = 3;
      parametroLogTX = TRUE;
      parametroLogRAW = TRUE;
      numeroIncidencias = 0;
      CargarVozDat(40);
   }

   // Runs the passes; returns the events of each, separated by " | ".
   std::string Pasar(const std::vector<Paso> &pasos)
   {
      std::string todo;
      for (size_t k = 0; k < pasos.size(); k++) {
         segundos = pasos[k].segundo;
         if (pasos[k].nivel >= 0)
            bloquesPendientes.push_back(BloqueNivel(tamBuffer, pasos[k].nivel, (int)k));
         if (pasos[k].nivel == TECLA)
            simulate_keypress('q');
         int sigue = PasoCiclo();
         EXPECT_EQ(sigue, (pasos[k].nivel == TECLA) ? FALSE : TRUE) << "pass " << k;
         EXPECT_TRUE(bloquesPendientes.empty()) << "pass " << k;
         todo += (k == 0 ? "" : " | ") + TomarEventos();
      }
      return todo;
   }
};

class Ciclo : public CicloBase, public ::testing::WithParamInterface<Caso> {};

TEST_P(Ciclo, Caso)
{
   const Caso &caso = GetParam();
   if (caso.ajustes != nullptr)
      caso.ajustes();
   Arrancar();
   if (caso.preparar != nullptr)
      caso.preparar();

   EXPECT_EQ(Pasar(caso.pasos), caso.eventos);
   EXPECT_EQ(estado, caso.estado);
   EXPECT_EQ(sancionTope, caso.sancionTope);
   EXPECT_EQ(finTX, caso.finTX);
   EXPECT_EQ(estadoRepe, caso.estadoRepe);
   EXPECT_EQ(numeroIncidencias, caso.incidencias);
   CerrarLog();
   EXPECT_EQ(LeerFichero("log.txt"), "Inicio de grabacion\n" + caso.log);
}

// What the hook after every pass (trasPaso) hears: a quiet moment while
// Listening with nothing recorded or waiting to be played, none from a
// call's first block until the pass that ends it (and plays it back).
std::vector<int> quietos;

void AnotarQuieto(int quieto)
{
   quietos.push_back(quieto);
}

struct CasoQuieto {
   const char *nombre;
   void (*ajustes)();
   std::vector<Paso> pasos;
   std::vector<int> quietos;
};

const CasoQuieto casosQuieto[] = {
   {"Repetidor",
    nullptr,
    {{0, BAJO}, {1, ALTO}, {2, ALTO}, {3, BAJO}, {5, BAJO}, {6, BAJO}},
    {TRUE, FALSE, FALSE, FALSE, TRUE, TRUE}},
   {"Directo",
    ModoDirecto,
    {{0, BAJO}, {1, ALTO}, {2, ALTO}, {3, BAJO}, {5, BAJO}, {6, BAJO}},
    {TRUE, FALSE, FALSE, FALSE, TRUE, TRUE}},
   {"CorteEnTxTope", nullptr, {{0, ALTO}, {5, ALTO}, {10, ALTO}, {11, ALTO}}, {FALSE, FALSE, TRUE, TRUE}},
   {"SinBloque", nullptr, {{0, NADA}, {1, ALTO}, {2, NADA}}, {TRUE, FALSE, FALSE}},
};

void PrintTo(const CasoQuieto &caso, std::ostream *os)
{
   *os << caso.nombre;
}

class CicloQuieto : public CicloBase, public ::testing::WithParamInterface<CasoQuieto> {
protected:
   void TearDown() override
   {
      trasPaso = nullptr;
      CicloBase::TearDown();
   }
};

TEST_P(CicloQuieto, ElGanchoTrasCadaPasoOyeElMomentoQuieto)
{
   const CasoQuieto &caso = GetParam();
   if (caso.ajustes != nullptr)
      caso.ajustes();
   Arrancar();
   trasPaso = AnotarQuieto;
   quietos.clear();
   Pasar(caso.pasos);
   EXPECT_EQ(quietos, caso.quietos);
   EXPECT_EQ(MomentoQuieto(), caso.quietos.back());
}

INSTANTIATE_TEST_SUITE_P(Casos, CicloQuieto, ::testing::ValuesIn(casosQuieto),
                         [](const ::testing::TestParamInfo<CasoQuieto> &info) {
                            return std::string(info.param.nombre);
                         });

// A PTT device that did not open at the start is looked for every
// SEGUNDOS_REINTENTO_PTT seconds of the counter, whatever the passes bring,
// and taken and released as soon as it is there; an open one is left alone.
class CicloPtt : public CicloPrueba {};

TEST_F(CicloPtt, UnDispositivoQueFaltaSeBuscaCadaPocosSegundos)
{
   CerrarLlave();
   errorAbrirSerie = ENOENT;
   testing::internal::CaptureStderr();
   AbrirLlave();
   Arrancar();
   struct {
      int segundo;
      bool llega;     // the device is there from this pass on
      int aperturas;  // opens tried in this pass
      const char *eventos;
   } pasos[] = {
      {1, false, 0, ""},    {2, false, 0, ""}, {3, false, 1, ""}, {3, false, 0, ""},
      {5, false, 0, ""},    {6, false, 1, ""}, {7, true, 0, ""},  {8, true, 0, ""},
      {9, true, 1, "RTS-"}, {12, true, 0, ""}, {15, true, 0, ""},
   };
   for (const auto &paso : pasos) {
      SCOPED_TRACE(paso.segundo);
      segundos = paso.segundo;
      if (paso.llega)
         errorAbrirSerie = 0;
      llamadasSerie.clear();
      bloquesPendientes.push_back(BloqueNivel(tamBuffer, BAJO, paso.segundo));
      EXPECT_TRUE(PasoCiclo());
      int aperturas = 0;
      for (const LlamadaSerie &l : llamadasSerie)
         aperturas += l.que.rfind("open ", 0) == 0;
      EXPECT_EQ(aperturas, paso.aperturas);
      EXPECT_EQ(TomarEventos(), paso.eventos);
   }
   std::string avisos = testing::internal::GetCapturedStderr();
   EXPECT_NE(avisos.find("Ya se puede abrir /dev/ttyS0: RTS bajo control\n"), std::string::npos) << avisos;
}

INSTANTIATE_TEST_SUITE_P(Tabla, Ciclo, ::testing::ValuesIn(casos),
                         [](const ::testing::TestParamInfo<Caso> &info) { return std::string(info.param.nombre); });

}  // namespace

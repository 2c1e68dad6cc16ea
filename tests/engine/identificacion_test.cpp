// When the station identifies: the rules alone on the seconds counter, then
// the cycle with scripted blocks (what is keyed, played and shown for each
// identification), then whole stretches of traffic on a simulated clock
// where voices take their time.
#include <allegro.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

#include "comun/parametros.h"
#include "comun/parametros_identificacion.h"
#include "comun/segundos.h"
#include "comun/senales.h"
#include "engine/buffers.h"
#include "engine/captura.h"
#include "engine/ciclo.h"
#include "engine/espera.h"
#include "engine/identificacion.h"
#include "engine/registro.h"
#include "engine/reproduccion.h"
#include "engine/sonidos_identificacion.h"
#include "estacion_prueba.h"
#include "motor_prueba.h"

namespace {

constexpr int RADIO_SALIDA = 11025;

// --- The rules alone ---

// 'o' a signal heard, 's' a transmission ends without an identification,
// 'i' an identification is sent (and its transmission ends), 'f' asks
// whether one goes at the end of the transmission ending, 'a' whether one is
// sent now while Listening.
struct Regla {
   char que;
   int segundo;
   int esperado;  // for 'f' and 'a'
};

struct CasoReglas {
   const char *nombre;
   const char *indicativo;
   std::vector<Regla> pasos;
};

void PrintTo(const CasoReglas &caso, std::ostream *os)
{
   *os << caso.nombre;
}

const CasoReglas casosReglas[] = {
   {"SinUsoNadaSeDebe", "EA4XYZ", {{'a', 0, FALSE}, {'a', 60, FALSE}, {'a', 3600, FALSE}}},
   {"CierreTrasElSilencio", "EA4XYZ", {{'s', 10, 0}, {'a', 39, FALSE}, {'a', 40, TRUE}}},
   {"LaSenalOidaAplazaElCierre",
    "EA4XYZ",
    {{'s', 5, 0}, {'o', 20, 0}, {'a', 34, FALSE}, {'a', 49, FALSE}, {'a', 50, TRUE}}},
   {"AlFinalCuandoSeCumpleElIntervaloDesdeElPrincipio", "EA4XYZ", {{'f', 59, FALSE}, {'f', 60, TRUE}}},
   {"AlFinalCuandoSeCumpleElIntervaloDesdeLaUltima", "EA4XYZ", {{'i', 100, 0}, {'f', 159, FALSE}, {'f', 160, TRUE}}},
   {"DebidaYCumplidoElIntervaloAunqueHayaSenal",
    "EA4XYZ",
    {{'s', 50, 0}, {'o', 55, 0}, {'o', 59, 0}, {'a', 59, FALSE}, {'o', 60, 0}, {'a', 60, TRUE}}},
   {"TrasIdentificarNadaSeDebe", "EA4XYZ", {{'s', 10, 0}, {'i', 20, 0}, {'a', 50, FALSE}, {'a', 1000, FALSE}}},
   {"SinIndicativoNunca", "", {{'s', 10, 0}, {'a', 40, FALSE}, {'a', 1000, FALSE}, {'f', 1000, FALSE}}},
};

class ReglasIdentificacion : public ::testing::TestWithParam<CasoReglas> {};

TEST_P(ReglasIdentificacion, Caso)
{
   const CasoReglas &caso = GetParam();
   RestablecerParametros();
   strcpy(indicativo, caso.indicativo);
   minutosIdentificacion = 1;
   silencioIdentificacion = 30;
   PrepararIdentificacion(0);
   for (const Regla &r : caso.pasos) {
      SCOPED_TRACE(std::string(1, r.que) + " " + std::to_string(r.segundo));
      switch (r.que) {
      case 'o':
         SenalRecibida(r.segundo);
         break;
      case 's':
         TransmisionSinIdentificacion();
         TransmisionTerminada(r.segundo);
         break;
      case 'i':
         IdentificacionEmpezada(r.segundo);
         TransmisionTerminada(r.segundo);
         break;
      case 'f':
         EXPECT_EQ(IdentificarAlFinal(r.segundo), r.esperado);
         break;
      default:
         EXPECT_EQ(IdentificarAhora(r.segundo), r.esperado);
      }
   }
}

INSTANTIATE_TEST_SUITE_P(Tabla, ReglasIdentificacion, ::testing::ValuesIn(casosReglas),
                         [](const ::testing::TestParamInfo<CasoReglas> &info) {
                            return std::string(info.param.nombre);
                         });

// --- The cycle, pass by pass ---

constexpr int ALTO = 30;
constexpr int BAJO = 5;
constexpr int NADA = -1;  // no block this pass

struct Paso {
   int segundo;
   int nivel;
};

const std::string ID = "linea voz:cw";

// A transmission of its own: keyed, PTT delay, `dentro`, released, the
// TX-RX wait of 3 s.
// `cuadro`: the picture it shows, V4 (a transmission) or Vbaliza.
std::string Transmision(const std::string &dentro, const std::string &cuadro = "V4")
{
   return "capt- RTS+ " + cuadro + " " + dentro + " V3 RTS- espera3 V1 capt+";
}

std::string Baliza(const std::string &dentro)
{
   return Transmision(dentro, "Vbaliza");
}

const std::string REPRODUCCION = Transmision("voz:grabacion");
const std::string REPRODUCCION_ID = Transmision("voz:grabacion " + ID);
const std::string IDENTIFICACION = Transmision(ID);

struct Caso {
   const char *nombre;
   void (*ajustes)();  // may be null
   std::vector<Paso> pasos;
   std::string eventos;          // per pass, separated by " | "
   std::vector<int> segundosId;  // the seconds counter at each identification
};

void PrintTo(const Caso &caso, std::ostream *os)
{
   *os << caso.nombre;
}

void SinIndicativo()
{
   indicativo[0] = '\0';
}

void ModoDirecto()
{
   parametroRepe = FALSE;
}

void DirectoSinIndicativo()
{
   ModoDirecto();
   SinIndicativo();
}

void ConBaliza()
{
   balizaActiva = TRUE;
   segundosBaliza = 60;
}

void BalizaSinIndicativo()
{
   ConBaliza();
   SinIndicativo();
}

void FullDuplex()
{
   modoFullDuplex = TRUE;
}

const std::vector<Paso> UNA_LLAMADA = {{10, ALTO}, {11, ALTO}, {12, BAJO}, {13, BAJO},
                                       {42, BAJO}, {43, BAJO}, {100, NADA}};
// A signal block after the hold-off clears it; the next one starts a
// reception.
const std::vector<Paso> EN_EL_INTERVALO = {{55, ALTO}, {60, ALTO}, {62, BAJO},  {63, BAJO},  {66, BAJO}, {70, ALTO},
                                           {70, ALTO}, {72, BAJO}, {101, BAJO}, {102, BAJO}, {200, NADA}};
const std::vector<Paso> DIRECTO = {{10, ALTO}, {12, BAJO}, {41, BAJO}, {42, BAJO},
                                   {55, ALTO}, {55, ALTO}, {60, ALTO}, {102, BAJO}};

const Caso casos[] = {
   {"SinUsoNuncaSeIdentifica",
    nullptr,
    {{0, NADA}, {59, NADA}, {60, NADA}, {61, BAJO}, {600, NADA}, {3600, BAJO}},
    "cola1000 | cola1000 | cola1000 |  | cola1000 | ",
    {}},

   // Released at 13; nothing heard or sent for 30 s: the closing one.
   {"UnaLlamadaYElCierreTrasElSilencio",
    nullptr,
    UNA_LLAMADA,
    "V0 |  |  | V3 " + REPRODUCCION + " | V1 | V1 " + IDENTIFICACION + " | cola1000",
    {43}},
   {"UnaLlamadaSinIndicativo",
    SinIndicativo,
    UNA_LLAMADA,
    "V0 |  |  | V3 " + REPRODUCCION + " | V1 | V1 | cola1000",
    {}},
   {"FullDuplexSinPararLaCaptura",
    FullDuplex,
    UNA_LLAMADA,
    "V0 |  |  | V3 RTS+ V4 voz:grabacion V3 RTS- espera3 V1 | V1 | V1 RTS+ V4 " + ID + " V3 RTS- espera3 V1 | cola1000",
    {43}},

   // The interval runs out at 60 during a reception: nothing over it, the
   // identification at the end of its playback. The next call's playback
   // (10 s later) owes one again: the closing one 30 s after it.
   {"ElIntervaloEnUnaRecepcionAlFinalDeSuReproduccion",
    nullptr,
    EN_EL_INTERVALO,
    "V0 |  | V3 " + REPRODUCCION_ID + " |  | V1 | V1 | V0 | V3 " + REPRODUCCION + " | V1 | V1 " + IDENTIFICACION +
       " | cola1000",
    {62, 102}},
   {"ElIntervaloEnUnaRecepcionSinIndicativo",
    SinIndicativo,
    EN_EL_INTERVALO,
    "V0 |  | V3 " + REPRODUCCION + " |  | V1 | V1 | V0 | V3 " + REPRODUCCION + " | V1 | V1 | cola1000",
    {}},

   // Owed from the playback at 42; the interval runs out at 60 while
   // Listening: sent at once, before the quiet time.
   {"DebidaYElIntervaloEscuchando",
    nullptr,
    {{40, ALTO}, {42, BAJO}, {59, BAJO}, {60, NADA}, {90, BAJO}},
    "V0 | V3 " + REPRODUCCION + " | V1 | cola1000 " + IDENTIFICACION + " | V1",
    {60}},

   // A beacon ends with the identification, owed or not, and so restarts
   // the interval: the playback before it owes nothing after it.
   {"LaBalizaTerminaConLaIdentificacion",
    ConBaliza,
    {{50, ALTO}, {52, BAJO}, {59, NADA}, {60, NADA}, {82, BAJO}, {100, ALTO}, {100, ALTO}, {102, BAJO}, {120, NADA}},
    "V0 | V3 " + REPRODUCCION + " | cola1000 | cola1000 " + Baliza("voz:p39 voz:p37 voz:p1 " + ID) +
       " | V1 | V1 | V0 | V3 " + REPRODUCCION + " | cola1000 " + Baliza("voz:p39 voz:p37 voz:p13 " + ID),
    {60, 120}},
   {"LaBalizaSinIndicativo",
    BalizaSinIndicativo,
    {{59, NADA}, {60, NADA}, {120, NADA}},
    "cola1000 | cola1000 " + Baliza("voz:p39 voz:p37 voz:p0") + " | cola1000 " + Baliza("voz:p39 voz:p37 voz:p0"),
    {}},

   // Direct keying: the closing one as a transmission of its own; once the
   // interval has run out, at the end of the keying, before the release (the
   // capture stopped for it), the end picture shown again; a keying cut at
   // TX TOPE the same.
   {"DirectoAlFinalDeLaLlave",
    ModoDirecto,
    DIRECTO,
    "V0 RTS+ | V3 RTS- | V1 | V1 " + IDENTIFICACION + " | V1 | V0 RTS+ |  | V3 capt- V4 " + ID + " V3 RTS- capt+",
    {42, 102}},
   {"DirectoSancionAlFinalDeLaLlave",
    ModoDirecto,
    {{0, ALTO}, {9, ALTO}, {70, ALTO}},
    "V0 RTS+ |  | V2 capt- V4 " + ID + " V2 RTS- capt+",
    {70}},
   {"DirectoSinIndicativo",
    DirectoSinIndicativo,
    DIRECTO,
    "V0 RTS+ | V3 RTS- | V1 | V1 | V1 | V0 RTS+ |  | V3 RTS-",
    {}},
};

class CicloIdentificacion : public CicloPrueba, public ::testing::WithParamInterface<Caso> {
protected:
   void SetUp() override
   {
      CicloPrueba::SetUp();
      parametroUmbralRX = 20;
      parametroTxTope = 10;
      parametroSancionTxTope = 5;
      parametroTxOff = 2;
      parametroTXRX = 3;
      numeroIncidencias = 0;
      strcpy(indicativo, "EA4XYZ");
      minutosIdentificacion = 1;
      silencioIdentificacion = 30;
      CargarVozDat(40);
   }

   void TearDown() override
   {
      DestruirSonidosIdentificacion();
      CicloPrueba::TearDown();
   }

   // The engine start with the identification's sounds made.
   void ArrancarConIdentificacion()
   {
      ASSERT_EQ(CrearSonidosIdentificacion(RADIO_SALIDA), TRUE);
      NombrarMuestra(sonidoMorse, "cw");
      Arrancar();
   }

   std::string Pasar(const std::vector<Paso> &pasos)
   {
      std::string todo;
      for (size_t k = 0; k < pasos.size(); k++) {
         segundos = pasos[k].segundo;
         if (pasos[k].nivel >= 0)
            bloquesPendientes.push_back(BloqueNivel(tamBuffer, pasos[k].nivel, (int)k));
         EXPECT_EQ(PasoCiclo(), TRUE) << "pass " << k;
         todo += (k == 0 ? "" : " | ") + TomarEventos();
      }
      return todo;
   }
};

TEST_P(CicloIdentificacion, Caso)
{
   const Caso &caso = GetParam();
   if (caso.ajustes != nullptr)
      caso.ajustes();
   ArrancarConIdentificacion();
   EXPECT_EQ(Pasar(caso.pasos), caso.eventos);
   std::vector<int> segundosId;
   for (const LineaConsola &l : lineasConsola) {
      EXPECT_EQ(l.texto, "identificacion EA4XYZ CW");
      segundosId.push_back(l.segundos);
   }
   EXPECT_EQ(segundosId, caso.segundosId);
}

INSTANTIATE_TEST_SUITE_P(Tabla, CicloIdentificacion, ::testing::ValuesIn(casos),
                         [](const ::testing::TestParamInfo<Caso> &info) { return std::string(info.param.nombre); });

// An end request while the Morse sounds: the voice stopped and the
// transmitter released within one check of the wait (5 ms), whichever way
// the identification went out; the next pass ends the cycle.
TEST_P(CicloIdentificacion, FinPedidoDuranteLaIdentificacion)
{
   const Caso &caso = GetParam();
   if (caso.segundosId.empty())
      return;
   if (caso.ajustes != nullptr)
      caso.ajustes();
   ArrancarConIdentificacion();
   long long msFin = -1;
   posicionVoz = [&msFin](const SAMPLE *muestra, int llamada) {
      if (muestra != sonidoMorse)
         return -1;
      if (llamada == 3) {
         finPedido = 1;
         msFin = msPrueba;
      }
      return llamada * 100;
   };
   for (size_t k = 0; k < caso.pasos.size() && msFin < 0; k++) {
      segundos = caso.pasos[k].segundo;
      if (caso.pasos[k].nivel >= 0)
         bloquesPendientes.push_back(BloqueNivel(tamBuffer, caso.pasos[k].nivel, (int)k));
      PasoCiclo();
   }
   ASSERT_GE(msFin, 0);
   EXPECT_LE(msAlParar - msFin, MS_ENTRE_SONDEOS);
   EXPECT_LE(msRtsAbajo - msFin, MS_ENTRE_SONDEOS);
   EXPECT_GE(msRtsAbajo, msFin);
   EXPECT_EQ(PasoCiclo(), FALSE);
}

// The Morse at VOL, as the beacon's words; no callsign, no Morse made.
TEST_F(CicloPrueba, LaIdentificacionAlVolumenDeLaBaliza)
{
   strcpy(indicativo, "EA4XYZ");
   ASSERT_EQ(CrearSonidosIdentificacion(RADIO_SALIDA), TRUE);
   ASSERT_NE(sonidoMorse, nullptr);
   EXPECT_EQ(sonidoMorse->freq, RADIO_SALIDA);
   SonarIdentificacion();
   EXPECT_EQ(volumenUltimaVoz, volumenMaestro);
   DestruirSonidosIdentificacion();
   EXPECT_EQ(sonidoMorse, nullptr);

   indicativo[0] = '\0';
   ASSERT_EQ(CrearSonidosIdentificacion(RADIO_SALIDA), TRUE);
   EXPECT_EQ(sonidoMorse, nullptr);
}

// --- Traffic on a simulated clock ---

// Blocks of 50 ms; the seconds counter follows the clock of milliseconds,
// which the engine's waits move (5 ms a check); a voice plays its samples at
// its own rate. Calls: when each starts and how long it talks, in ms.
class TraficoSimulado : public CicloPrueba {
protected:
   struct Llamada {
      long long inicio;
      long long habla;
   };
   std::vector<Llamada> llamadas;
   // Each transmission: the events from its keying to its release, and the
   // seconds counter at its keying.
   struct Transmision {
      int segundos;
      std::string eventos;
   };
   std::vector<Transmision> transmisiones;

   void SetUp() override
   {
      CicloPrueba::SetUp();
      parametroUmbralRX = 20;
      parametroTxTope = 30;
      parametroSancionTxTope = 6;
      parametroTxOff = 2;
      parametroTXRX = 1;
      parametroEsperaPTT = 500;
      strcpy(indicativo, "EA4XYZ");
      minutosIdentificacion = 1;
      silencioIdentificacion = 30;
   }

   void TearDown() override
   {
      DestruirSonidosIdentificacion();
      CicloPrueba::TearDown();
   }

   bool Hablando(long long ms) const
   {
      for (const Llamada &l : llamadas)
         if (ms >= l.inicio && ms < l.inicio + l.habla)
            return true;
      return false;
   }

   void Correr(long long hastaMs)
   {
      ASSERT_EQ(CrearSonidosIdentificacion(RADIO_SALIDA), TRUE);
      NombrarMuestra(sonidoMorse, "cw");
      Arrancar();
      posicionVoz = [](const SAMPLE *muestra, int) {
         long long posicion = (msPrueba - msAlEmpezar) * muestra->freq / 1000;
         return (posicion >= (long long)muestra->len) ? -1 : (int)posicion;
      };
      alAvanzarReloj = [] { segundos = (int)(msPrueba / 1000); };
      for (int k = 0; msPrueba < hastaMs; k++) {
         bloquesPendientes.push_back(BloqueNivel(tamBuffer, Hablando(msPrueba) ? 30 : 5, k));
         int antes = segundos;
         PasoCiclo();
         std::string eventos = TomarEventos();
         size_t sube = eventos.find("RTS+");
         if (sube != std::string::npos && parametroRepe) {
            size_t baja = eventos.find("RTS-", sube);
            transmisiones.push_back({antes, eventos.substr(sube, baja - sube)});
         }
         AvanzarReloj(50);
      }
   }

   // The longest wait of an owed identification (README).
   double Cota() const { return 2 * parametroTxTope + (parametroTxOff - 1) + parametroEsperaPTT / 1000.0 + 0.1; }

   std::vector<int> SegundosIdentificacion() const
   {
      std::vector<int> s;
      for (const LineaConsola &l : lineasConsola)
         s.push_back(l.segundos);
      return s;
   }
};

// Calls every 25 s for five minutes, each of 8 s, all repeated: once a
// minute an identification at the end of a playback, under way or the next
// one; never another, never during a reception (the capture is stopped for
// the playback that carries it).
TEST_F(TraficoSimulado, LlamadasCada25SegundosUnaIdentificacionPorIntervalo)
{
   for (long long inicio = 3000; inicio < 300000; inicio += 25000)
      llamadas.push_back({inicio, 8000});
   Correr(310000);
   std::vector<int> ids = SegundosIdentificacion();
   ASSERT_EQ(ids.size(), 4u);
   int anterior = 0;
   for (const LineaConsola &l : lineasConsola) {
      EXPECT_EQ(l.estado, 1) << "identification during a reception at " << l.segundos;
      EXPECT_GE(l.segundos - anterior, 60);
      EXPECT_LE(l.segundos - anterior, 60 + Cota());
      anterior = l.segundos;
   }
   int conId = 0;
   for (const Transmision &t : transmisiones) {
      EXPECT_NE(t.eventos.find("voz:grabacion"), std::string::npos) << t.segundos << ": " << t.eventos;
      if (t.eventos.find(ID) != std::string::npos) {
         EXPECT_NE(t.eventos.find("voz:grabacion " + ID), std::string::npos) << t.eventos;
         conId++;
      }
   }
   EXPECT_EQ(conId, 4);
   EXPECT_EQ(transmisiones.size(), llamadas.size());
}

// The longest an owed identification waits once the interval has run out
// (owed from a short call, no closing one meanwhile): a reception that
// starts as it runs out and lasts all it can (talk up to just short of TX
// TOPE by the counter, then the silence time, UMBRAL TX OFF + 1 s), the PTT
// delay and the playback of the whole recording (TX TOPE): at most
// 2 × TX TOPE + UMBRAL TX OFF + ESPERA PTT, and the last checks' 0.1 s.
TEST_F(TraficoSimulado, LaEsperaMasLargaDeUnaIdentificacionDebida)
{
   silencioIdentificacion = 600;
   llamadas = {{5000, 3000}, {59950, 29900}};
   Correr(130000);
   std::vector<int> ids = SegundosIdentificacion();
   ASSERT_EQ(ids.size(), 1u);
   double espera = lineasConsola[0].ms / 1000.0 - 60;
   EXPECT_LE(espera, Cota());
   EXPECT_GE(espera, Cota() - 0.2) << "not the longest wait";
   ASSERT_EQ(transmisiones.size(), 2u);
   EXPECT_NE(transmisiones[1].eventos.find("voz:grabacion " + ID), std::string::npos);
}

}  // namespace

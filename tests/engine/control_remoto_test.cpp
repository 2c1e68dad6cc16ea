// The control over the air in the repeater cycle: scripted blocks carrying
// generated DTMF keys and calls, passed through the cycle one by one with
// the seconds counter following the audio; what went on the air, the
// status lines and the off state's file.
#include <allegro.h>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "comun/parametros.h"
#include "comun/parametros_control.h"
#include "comun/parametros_identificacion.h"
#include "comun/segundos.h"
#include "engine/apagado_remoto.h"
#include "engine/captura.h"
#include "engine/ciclo.h"
#include "engine/control_remoto.h"
#include "engine/sonidos_identificacion.h"
#include "estacion_prueba.h"
#include "motor_prueba.h"
#include "senal_ctcss.h"
#include "tests/support/senal_dtmf.h"

namespace {

constexpr int FRECUENCIA = 11025;  // MotorPrueba's capture: 551-sample blocks, 50 ms
constexpr double MS_TECLA = 0.1;   // each key and each gap after it
constexpr double AMPLITUD_TECLA = 0.25;
constexpr double AMPLITUD_LLAMADA = 0.3;  // a level of 24 against a threshold of 20

// A stretch of what the station hears: 'k' the keys of `teclas`, 'v' a call
// (a 1000 Hz tone), 's' quiet, 'j' no audio while the seconds counter jumps
// `segundos` on.
struct Trozo {
   char tipo;
   double segundos;
   const char *teclas;
};

Trozo Teclas(const char *teclas)
{
   return {'k', 0, teclas};
}
Trozo Llamada(double segundos)
{
   return {'v', segundos, ""};
}
Trozo Silencio(double segundos)
{
   return {'s', segundos, ""};
}
Trozo Salto(double segundos)
{
   return {'j', segundos, ""};
}

struct Caso {
   const char *nombre;
   void (*ajustes)();   // may be null
   const char *estado;  // transmisor.txt before the start; null: none
   std::vector<Trozo> guion;
   std::string emisiones;  // what went on the air: RTS and voices, in order
   std::vector<std::string> lineas;
   int apagado;
   const char *fichero;  // transmisor.txt at the end; null: none
   int recepciones;
};

void PrintTo(const Caso &caso, std::ostream *os)
{
   *os << caso.nombre;
}

void ModoDirecto()
{
   parametroRepe = FALSE;
}

void ConBaliza()
{
   balizaActiva = TRUE;
   segundosBaliza = 2;
}

void SinIndicativo()
{
   indicativo[0] = '\0';
}

void CierreTrasCincoSegundos()
{
   silencioIdentificacion = 5;
}

void SinPin()
{
   pinControl[0] = '\0';
}

const std::string ACUSE = "RTS+ voz:acuse RTS-";
const std::string APAGADO = "transmisor apagado por control remoto";
const std::string ENCENDIDO = "transmisor encendido por control remoto";

const Caso casos[] = {
   {"ApagarConAcuseAntes",
    nullptr,
    nullptr,
    {Silencio(0.5), Teclas("4711*0#"), Silencio(4)},
    ACUSE,
    {"control DTMF: orden *0# aceptada", APAGADO},
    TRUE,
    "apagado\n",
    1},
   {"EncenderYAcuseDespues",
    nullptr,
    "apagado\n",
    {Silencio(0.5), Teclas("4711*1#"), Silencio(4)},
    ACUSE,
    {APAGADO, "control DTMF: orden *1# aceptada", ENCENDIDO},
    FALSE,
    "encendido\n",
    1},
   {"IdentificarEsElAcuse",
    nullptr,
    nullptr,
    {Silencio(0.5), Teclas("4711*2#"), Silencio(4)},
    "RTS+ voz:cw RTS-",
    {"control DTMF: orden *2# aceptada", "identificacion EA4XYZ CW"},
    FALSE,
    nullptr,
    1},
   {"IdentificarSinIndicativoEsR",
    SinIndicativo,
    nullptr,
    {Silencio(0.5), Teclas("4711*2#"), Silencio(4)},
    ACUSE,
    {"control DTMF: orden *2# aceptada"},
    FALSE,
    nullptr,
    1},
   // Nothing goes on the air while off: not the call, not the beacon, not
   // the acknowledgement of *0# or *2#.
   {"ApagadoNoTransmiteNada",
    ConBaliza,
    "apagado\n",
    {Silencio(0.5), Llamada(2), Silencio(3), Teclas("4711*2#"), Silencio(3), Teclas("4711*0#"), Silencio(3)},
    "",
    {APAGADO, "control DTMF: orden *2# aceptada", "control DTMF: transmisor apagado, no se transmite el acuse",
     "control DTMF: orden *0# aceptada", "control DTMF: transmisor apagado, no se transmite el acuse"},
    TRUE,
    "apagado\n",
    3},
   // The call's playback owes the identification; turned off, the station
   // does not send it once the quiet time has passed.
   {"ApagadoNoSeIdentifica",
    CierreTrasCincoSegundos,
    nullptr,
    {Silencio(0.5), Llamada(2), Silencio(4), Teclas("4711*0#"), Silencio(8)},
    "RTS+ voz:grabacion RTS- " + ACUSE,
    {"control DTMF: orden *0# aceptada", APAGADO},
    TRUE,
    "apagado\n",
    2},
   {"DirectoApagadoNoManipula",
    ModoDirecto,
    "apagado\n",
    {Silencio(0.5), Llamada(2), Silencio(3)},
    "",
    {APAGADO},
    TRUE,
    "apagado\n",
    1},
   {"DirectoEncendidoManipula",
    ModoDirecto,
    "encendido\n",
    {Silencio(0.5), Llamada(2), Silencio(3)},
    "RTS+ RTS-",
    {},
    FALSE,
    "encendido\n",
    1},
   {"LlamadaSinOrdenSeReproduce",
    nullptr,
    nullptr,
    {Silencio(0.5), Llamada(2), Silencio(4)},
    "RTS+ voz:grabacion RTS-",
    {},
    FALSE,
    nullptr,
    1},
   // The command in the middle of a call: the call is not played back, the
   // acknowledgement goes once it has ended.
   {"LlamadaConOrdenNoSeReproduce",
    nullptr,
    nullptr,
    {Silencio(0.5), Llamada(1), Teclas("4711*1#"), Llamada(1), Silencio(4)},
    ACUSE,
    {"control DTMF: orden *1# aceptada"},
    FALSE,
    nullptr,
    1},
   {"PinIncorrectoNiSeReproduceNiSeAcusa",
    nullptr,
    nullptr,
    {Silencio(0.5), Teclas("1234*0#"), Silencio(4)},
    "",
    {"control DTMF: PIN incorrecto (1 de 3 en 10 minutos)"},
    FALSE,
    nullptr,
    1},
   {"OrdenDesconocida",
    nullptr,
    nullptr,
    {Silencio(0.5), Teclas("4711*7#"), Silencio(4)},
    "",
    {"control DTMF: orden *7# desconocida, rechazada"},
    FALSE,
    nullptr,
    1},
   // Without pin_control the keys are a call like any other, and the off
   // state's file is not even read.
   {"SinPinLasTeclasSonUnaLlamada",
    SinPin,
    "apagado\n",
    {Silencio(0.5), Teclas("4711*0#"), Silencio(4)},
    "RTS+ voz:grabacion RTS-",
    {},
    FALSE,
    "apagado\n",
    1},
   // The third wrong PIN locks the control for 10 minutes: the PIN is
   // refused then, taken again once they have passed.
   {"TresFallosBloqueanDiezMinutos",
    nullptr,
    nullptr,
    {Silencio(0.5), Teclas("1111*0#"), Silencio(3), Teclas("2222*0#"), Silencio(3), Teclas("3333*0#"), Silencio(3),
     Teclas("4711*0#"), Silencio(3), Salto(600), Silencio(1), Teclas("4711*0#"), Silencio(4)},
    ACUSE,
    {"control DTMF: PIN incorrecto (1 de 3 en 10 minutos)", "control DTMF: PIN incorrecto (2 de 3 en 10 minutos)",
     "control DTMF: PIN incorrecto, control bloqueado 10 minutos",
     "control DTMF: orden *0# rechazada: control bloqueado", "control DTMF: control desbloqueado",
     "control DTMF: orden *0# aceptada", APAGADO},
    TRUE,
    "apagado\n",
    5},
   // UMBRAL TX OFF is 1 s: the gap of 0.9 s after '*' would end the reception
   // at the next second; the sequence under way holds it, and the digits
   // after the gap end the same reception.
   {"LaRecepcionNoTerminaDentroDeUnaSecuencia",
    nullptr,
    nullptr,
    {Silencio(0.5), Teclas("4711*"), Silencio(0.8), Teclas("0#"), Silencio(4)},
    ACUSE,
    {"control DTMF: orden *0# aceptada", APAGADO},
    TRUE,
    "apagado\n",
    1},
};

class ControlRemoto : public CicloPrueba, public ::testing::WithParamInterface<Caso> {
protected:
   void SetUp() override
   {
      CicloPrueba::SetUp();
      parametroUmbralRX = 20;
      parametroTxTope = 10;
      parametroSancionTxTope = 5;
      parametroTxOff = 1;
      parametroTXRX = 3;
      parametroLogTX = TRUE;
      parametroLogRAW = TRUE;
      numeroIncidencias = 0;
      strcpy(indicativo, "EA4XYZ");
      minutosIdentificacion = 30;
      silencioIdentificacion = 600;
      strcpy(pinControl, "4711");
      CargarVozDat(40);
   }

   void TearDown() override
   {
      TerminarControlRemoto();
      DestruirSonidosIdentificacion();
      transmisorApagado = FALSE;
      CicloPrueba::TearDown();
   }

   // The engine start with the identification's sounds and the control.
   void ArrancarConControl()
   {
      ASSERT_EQ(CrearSonidosIdentificacion(FRECUENCIA), TRUE);
      NombrarMuestra(sonidoMorse, "cw");
      Arrancar();
      IniciarControlRemoto();
      NombrarMuestra(sonidoAcuse, "acuse");
   }

   // The script's audio as the capture hands it out, and the second each
   // block comes at (jumps included).
   static void Audio(const std::vector<Trozo> &guion, std::vector<unsigned char> *datos, std::vector<int> *segundo)
   {
      std::vector<double> senal;
      std::vector<double> salto;  // per sample, the jumps before it
      double saltos = 0;
      for (const Trozo &t : guion) {
         size_t desde = senal.size();
         if (t.tipo == 'j') {
            saltos += t.segundos;
            continue;
         }
         double largo = (t.tipo == 'k') ? 2 * MS_TECLA * strlen(t.teclas) : t.segundos;
         senal.resize(desde + (size_t)(largo * FRECUENCIA), 0.0);
         salto.resize(senal.size(), saltos);
         if (t.tipo == 'v')
            SumarTono(&senal, 1000.0, AMPLITUD_LLAMADA, FRECUENCIA, desde, senal.size());
         for (size_t k = 0; t.tipo == 'k' && t.teclas[k] != '\0'; k++) {
            Pulsacion p;
            p.tecla = t.teclas[k];
            p.amplitud = AMPLITUD_TECLA;
            size_t inicio = desde + (size_t)(2 * MS_TECLA * k * FRECUENCIA);
            SumarDtmf(&senal, p, FRECUENCIA, inicio, inicio + (size_t)(MS_TECLA * FRECUENCIA));
         }
      }
      *datos = Muestras(senal, 8);
      segundo->clear();
      for (size_t n = 0; n + MotorPrueba::TAM <= senal.size(); n += MotorPrueba::TAM)
         segundo->push_back((int)((double)n / FRECUENCIA + salto[n]));
   }

   // Passes the script's blocks through the cycle; returns what went on the
   // air: RTS and the voices started, in order.
   std::string Pasar(const std::vector<Trozo> &guion)
   {
      std::vector<unsigned char> datos;
      std::vector<int> segundo;
      Audio(guion, &datos, &segundo);
      std::string emisiones;
      for (size_t k = 0; k < segundo.size(); k++) {
         segundos = segundo[k];
         auto inicio = datos.begin() + (long)(k * TAM);
         bloquesPendientes.push_back(std::vector<unsigned char>(inicio, inicio + TAM));
         EXPECT_EQ(PasoCiclo(), TRUE) << "block " << k;
         std::istringstream s(TomarEventos());
         std::string evento;
         while (s >> evento)
            if (evento.rfind("RTS", 0) == 0 || evento.rfind("voz:", 0) == 0)
               emisiones += (emisiones.empty() ? "" : " ") + evento;
      }
      return emisiones;
   }
};

TEST_P(ControlRemoto, Caso)
{
   const Caso &caso = GetParam();
   if (caso.ajustes != nullptr)
      caso.ajustes();
   if (caso.estado != nullptr)
      EscribirFichero(FICHERO_TRANSMISOR, caso.estado);
   ArrancarConControl();
   EXPECT_EQ(Pasar(caso.guion), caso.emisiones);
   std::vector<std::string> lineas;
   for (const LineaConsola &l : lineasConsola)
      lineas.push_back(l.texto);
   EXPECT_EQ(lineas, caso.lineas);
   EXPECT_EQ(transmisorApagado, caso.apagado);
   if (caso.fichero == nullptr)
      EXPECT_FALSE(std::ifstream(FICHERO_TRANSMISOR).good());
   else
      EXPECT_EQ(LeerFichero(FICHERO_TRANSMISOR), caso.fichero);
   EXPECT_EQ(numeroIncidencias, caso.recepciones);
}

INSTANTIATE_TEST_SUITE_P(Tabla, ControlRemoto, ::testing::ValuesIn(casos),
                         [](const ::testing::TestParamInfo<Caso> &info) { return std::string(info.param.nombre); });

}  // namespace

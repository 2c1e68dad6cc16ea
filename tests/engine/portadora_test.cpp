// The receiver's carrier line (cos) in the repeater cycle: a block counts as
// loud only while the line chosen says carrier, high or (inverted) low, and
// never while the PTT device is missing; and the read of the line itself.
#include <allegro.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <sys/ioctl.h>
#include <vector>

#include "comun/parametros.h"
#include "comun/parametros_cos.h"
#include "comun/llave_transmisor.h"
#include "comun/segundos.h"
#include "engine/captura.h"
#include "engine/ciclo.h"
#include "engine/registro.h"
#include "estacion_prueba.h"
#include "motor_prueba.h"

namespace {

constexpr int ALTO = 30;  // against UMBRAL RX 20
constexpr int BAJO = 5;
constexpr int TODAS = TIOCM_CTS | TIOCM_CAR | TIOCM_DSR;

// A block a second: loud from `primeroAlto` to second 4, quiet for the rest
// up to 7; the modem-status lines up at each of seconds 0 to 4 (the last
// kept after).
struct Caso {
   const char *nombre;
   int linea;  // cos
   int invertido;
   bool sinDispositivo;
   int primeroAlto;
   int lineas[5];
   std::string log;  // log.txt after its header
   std::vector<std::string> consola;
};

void PrintTo(const Caso &caso, std::ostream *os)
{
   *os << caso.nombre;
}

const Caso casos[] = {
   {"SinCosSoloElNivel", COS_NO, FALSE, false, 0, {0, 0, 0, 0, 0}, "ON 0:0:0 OFF 0:0:5 \n", {}},
   {"DcdAltaAbreYSuFaltaCierra",
    COS_DCD,
    FALSE,
    false,
    0,
    {0, TIOCM_CTS | TIOCM_DSR, TIOCM_CAR, TIOCM_CAR, 0},
    "ON 0:0:2 OFF 0:0:4 \n",
    {"portadora en DCD: abre la recepcion", "portadora en DCD perdida: cierra la recepcion"}},
   // The carrier before the voice: the line comes with the first loud block.
   {"DcdAntesDeLaVoz",
    COS_DCD,
    FALSE,
    false,
    2,
    {TIOCM_CAR, TIOCM_CAR, TIOCM_CAR, TIOCM_CAR, TIOCM_CAR},
    "ON 0:0:2 OFF 0:0:5 \n",
    {"portadora en DCD: abre la recepcion"}},
   {"DcdBajaNoAbre", COS_DCD, FALSE, false, 0, {TIOCM_CTS | TIOCM_DSR, 0, TIOCM_CTS, TIOCM_DSR, 0}, "", {}},
   {"CtsInvertidaAbreConLineaBaja",
    COS_CTS,
    TRUE,
    false,
    0,
    {TODAS, TODAS, TIOCM_CAR | TIOCM_DSR, TIOCM_CAR | TIOCM_DSR, TODAS},
    "ON 0:0:2 OFF 0:0:4 \n",
    {"portadora en CTS: abre la recepcion", "portadora en CTS perdida: cierra la recepcion"}},
   {"DsrAltaAbre",
    COS_DSR,
    FALSE,
    false,
    0,
    {0, TIOCM_DSR, TIOCM_DSR, TIOCM_DSR, TIOCM_DSR},
    "ON 0:0:1 OFF 0:0:5 \n",
    {"portadora en DSR: abre la recepcion"}},
   {"DsrInvertidaAltaNoAbre", COS_DSR, TRUE, false, 0, {TODAS, TIOCM_DSR, TIOCM_DSR, TODAS, TIOCM_DSR}, "", {}},
   // Without the device the inverted line would read low: still no carrier.
   {"SinDispositivoNoHayPortadora", COS_DCD, TRUE, true, 0, {0, 0, 0, 0, 0}, "", {}},
};

class Portadora : public CicloPrueba, public ::testing::WithParamInterface<Caso> {
protected:
   void SetUp() override
   {
      CicloPrueba::SetUp();
      parametroUmbralRX = 20;
      parametroTxOff = 1;
      parametroTXRX = 1;
      parametroLogTX = TRUE;
      numeroIncidencias = 0;
   }
};

TEST_P(Portadora, Caso)
{
   const Caso &caso = GetParam();
   lineaCos = caso.linea;
   cosInvertido = caso.invertido;
   testing::internal::CaptureStderr();
   if (caso.sinDispositivo) {
      CerrarLlave();
      errorAbrirSerie = ENOENT;
      AbrirLlave();
   }
   Arrancar();
   bool reproducida = false;
   for (int s = 0; s < 8; s++) {
      segundos = s;
      lineasEstadoPrueba = caso.lineas[s < 5 ? s : 4];
      bloquesPendientes.push_back(BloqueNivel(tamBuffer, (s >= caso.primeroAlto && s < 5) ? ALTO : BAJO, s));
      EXPECT_TRUE(PasoCiclo());
      reproducida = reproducida || TomarEventos().find("voz:grabacion") != std::string::npos;
   }
   testing::internal::GetCapturedStderr();

   std::vector<std::string> consola;
   for (const LineaConsola &l : lineasConsola)
      consola.push_back(l.texto);
   EXPECT_EQ(consola, caso.consola);
   EXPECT_EQ(reproducida, !caso.log.empty());
   EXPECT_EQ(numeroIncidencias, caso.log.empty() ? 0 : 1);
   CerrarLog();
   EXPECT_EQ(LeerFichero("log.txt"), "Inicio de grabacion\n" + caso.log);
}

INSTANTIATE_TEST_SUITE_P(Tabla, Portadora, ::testing::ValuesIn(casos),
                         [](const ::testing::TestParamInfo<Caso> &info) { return std::string(info.param.nombre); });

// The read of the lines on the PTT device: what the device answers, -1 with
// no device; a failure told once, its end told; a device gone is closed and
// looked for again.
class LineasEstado : public MotorPrueba {};

TEST_F(LineasEstado, LoQueDiceElDispositivoONada)
{
   lineasEstadoPrueba = TIOCM_CAR | TIOCM_DSR;
   EXPECT_EQ(LineasEstadoPtt() & TODAS, TIOCM_CAR | TIOCM_DSR);
   CerrarLlave();
   EXPECT_EQ(LineasEstadoPtt(), -1);
}

TEST_F(LineasEstado, UnFalloSeDiceUnaVezYSuFinTambien)
{
   lineasEstadoPrueba = TIOCM_CTS;
   guionIoctl = {EPERM, EPERM, 0};
   testing::internal::CaptureStderr();
   EXPECT_EQ(LineasEstadoPtt(), -1);
   EXPECT_EQ(LineasEstadoPtt(), -1);
   EXPECT_EQ(LineasEstadoPtt() & TODAS, TIOCM_CTS);
   std::string dice = testing::internal::GetCapturedStderr();
   EXPECT_EQ(dice, "Fallo al leer las lineas de estado de /dev/ttyS0: Operation not permitted; sin portadora "
                   "mientras falle\nLineas de estado de /dev/ttyS0 de nuevo legibles\n");
   EXPECT_FALSE(PttAusente());
}

TEST_F(LineasEstado, UnDispositivoQueSeVaSeCierraYSeBusca)
{
   guionIoctl = {EIO};
   llamadasSerie.clear();
   testing::internal::CaptureStderr();
   EXPECT_EQ(LineasEstadoPtt(), -1);
   std::string dice = testing::internal::GetCapturedStderr();
   EXPECT_NE(dice.find("Fallo al leer las lineas de estado de /dev/ttyS0: Input/output error"), std::string::npos)
      << dice;
   ASSERT_FALSE(llamadasSerie.empty());
   EXPECT_EQ(llamadasSerie.back().que, "close");
   EXPECT_TRUE(PttAusente());
   char motivo[64];
   MotivoPttAusente(motivo, sizeof(motivo));
   EXPECT_STREQ(motivo, "Input/output error");
   testing::internal::CaptureStderr();
   ReabrirLlave();
   testing::internal::GetCapturedStderr();
   EXPECT_FALSE(PttAusente());
   testing::internal::CaptureStderr();
   EXPECT_EQ(LineasEstadoPtt() & TODAS, 0);
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Lineas de estado de /dev/ttyS0 de nuevo legibles\n");
}

}  // namespace

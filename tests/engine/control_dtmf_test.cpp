// The control over the air: its rules fed digits on a clock of the test's
// own (the blocks' milliseconds and the seconds counter), and the
// transmitter's off state in its file.
#include <allegro.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "comun/parametros.h"
#include "comun/parametros_control.h"
#include "directorio_temporal.h"
#include "engine/apagado_remoto.h"
#include "engine/control_dtmf.h"

namespace {

// Keys pressed MS_TECLA apart from `ms`, at second `segundo`: the last one's
// result is `esperado`, every other's ORDEN_NINGUNA.
constexpr int MS_TECLA = 150;

struct Tecleo {
   const char *teclas;
   long long ms;
   int segundo;
   int esperado;
};

struct CasoControl {
   const char *nombre;
   std::vector<Tecleo> tecleos;
};

void PrintTo(const CasoControl &caso, std::ostream *os)
{
   *os << caso.nombre;
}

// Each sequence well after the one before, so that none joins the next.
std::vector<Tecleo> Separados(std::vector<Tecleo> tecleos)
{
   for (size_t k = 0; k < tecleos.size(); k++)
      tecleos[k].ms = 10000 * (long long)k;
   return tecleos;
}

const CasoControl casosControl[] = {
   {"CadaOrdenConElPin", Separados({{"1234*0#", 0, 0, ORDEN_APAGAR},
                                    {"1234*1#", 0, 0, ORDEN_ENCENDER},
                                    {"1234*2#", 0, 0, ORDEN_IDENTIFICAR},
                                    {"1234*5#", 0, 0, ORDEN_DESCONOCIDA},
                                    {"1234*00#", 0, 0, ORDEN_DESCONOCIDA},
                                    {"1234#", 0, 0, ORDEN_DESCONOCIDA},
                                    {"1234*0#", 0, 0, ORDEN_APAGAR}})},
   {"PinIncorrecto",
    Separados(
       {{"1235*0#", 0, 0, ORDEN_PIN_INCORRECTO}, {"#", 0, 0, ORDEN_NINGUNA}, {"1234*1#", 0, 1, ORDEN_ENCENDER}})},
   {"UnPinMasCortoOMasLargo", Separados({{"123*0#", 0, 0, ORDEN_PIN_INCORRECTO},
                                         {"1234*1#", 0, 1, ORDEN_ENCENDER},
                                         {"12345*0#", 0, 700, ORDEN_PIN_INCORRECTO},
                                         {"*0#", 0, 701, ORDEN_PIN_INCORRECTO}})},
   {"UnaAlmohadillaSolaNoCuenta", Separados({{"#", 0, 0, ORDEN_NINGUNA},
                                             {"#", 0, 0, ORDEN_NINGUNA},
                                             {"#", 0, 0, ORDEN_NINGUNA},
                                             {"1234*0#", 0, 0, ORDEN_APAGAR}})},
   // The '*' at 600 ms; the next digit 999 ms later still belongs to the
   // sequence, 1000 ms later it begins another.
   {"HuecoMenorQueUnSegundo", {{"1234*", 0, 0, ORDEN_NINGUNA}, {"0#", 1599, 1, ORDEN_APAGAR}}},
   {"HuecoDeUnSegundoCortaLaSecuencia",
    {{"1234*", 0, 0, ORDEN_NINGUNA}, {"0#", 1600, 1, ORDEN_PIN_INCORRECTO}, {"1234*1#", 5000, 5, ORDEN_ENCENDER}}},
   // Digits heard after a '#' begin a new sequence at once.
   {"DosOrdenesSeguidas", {{"1234*0#", 0, 0, ORDEN_APAGAR}, {"1234*1#", 1050, 1, ORDEN_ENCENDER}}},
   // The third wrong PIN at 200 locks until 800; even the PIN is refused
   // meanwhile, and the count starts afresh after it.
   {"TresFallosBloqueanDiezMinutos", Separados({{"1111*0#", 0, 0, ORDEN_PIN_INCORRECTO},
                                                {"2222*0#", 0, 100, ORDEN_PIN_INCORRECTO},
                                                {"3333*0#", 0, 200, ORDEN_PIN_INCORRECTO},
                                                {"1234*0#", 0, 201, ORDEN_BLOQUEADA},
                                                {"1111*0#", 0, 500, ORDEN_BLOQUEADA},
                                                {"1234*0#", 0, 799, ORDEN_BLOQUEADA},
                                                {"1234*0#", 0, 800, ORDEN_APAGAR},
                                                {"1111*0#", 0, 801, ORDEN_PIN_INCORRECTO},
                                                {"1111*0#", 0, 802, ORDEN_PIN_INCORRECTO},
                                                {"1234*1#", 0, 803, ORDEN_ENCENDER}})},
   // The first of three falls out of the window as the third comes.
   {"FallosEnMasDeDiezMinutosNoBloquean", Separados({{"1111*0#", 0, 0, ORDEN_PIN_INCORRECTO},
                                                     {"1111*0#", 0, 300, ORDEN_PIN_INCORRECTO},
                                                     {"1111*0#", 0, 600, ORDEN_PIN_INCORRECTO},
                                                     {"1234*0#", 0, 601, ORDEN_APAGAR},
                                                     {"1111*0#", 0, 899, ORDEN_PIN_INCORRECTO},
                                                     {"1234*1#", 0, 900, ORDEN_BLOQUEADA}})},
};

class ReglasControl : public ::testing::TestWithParam<CasoControl> {
protected:
   void SetUp() override
   {
      RestablecerParametros();
      strcpy(pinControl, "1234");
      PrepararControlDtmf();
   }
   void TearDown() override { RestablecerParametros(); }
};

TEST_P(ReglasControl, Caso)
{
   for (const Tecleo &t : GetParam().tecleos) {
      SCOPED_TRACE(std::string(t.teclas) + " at " + std::to_string(t.segundo) + " s");
      std::string teclas = t.teclas;
      for (size_t k = 0; k < teclas.size(); k++) {
         int esperado = (k + 1 == teclas.size()) ? t.esperado : ORDEN_NINGUNA;
         EXPECT_EQ(DigitoControlDtmf(teclas[k], t.ms + MS_TECLA * (long long)k, t.segundo), esperado) << k;
      }
   }
}

INSTANTIATE_TEST_SUITE_P(Tabla, ReglasControl, ::testing::ValuesIn(casosControl),
                         [](const ::testing::TestParamInfo<CasoControl> &info) {
                            return std::string(info.param.nombre);
                         });

// Under way from the first digit until 1 s has passed since the last one, or
// until a '#' ends it.
TEST_F(ReglasControl, SecuenciaEnCurso)
{
   EXPECT_FALSE(SecuenciaDtmfEnCurso(0));
   DigitoControlDtmf('1', 100, 0);
   DigitoControlDtmf('2', 400, 0);
   EXPECT_TRUE(SecuenciaDtmfEnCurso(400));
   EXPECT_TRUE(SecuenciaDtmfEnCurso(1399));
   EXPECT_FALSE(SecuenciaDtmfEnCurso(1400));
   DigitoControlDtmf('3', 2000, 1);
   EXPECT_TRUE(SecuenciaDtmfEnCurso(2500));
   DigitoControlDtmf('#', 2600, 1);
   EXPECT_FALSE(SecuenciaDtmfEnCurso(2700));
}

// What the status lines may tell of a sequence: its command, never its PIN.
TEST_F(ReglasControl, LaOrdenSinElPin)
{
   const struct {
      const char *teclas;
      const char *orden;
   } casos[] = {{"1234*0#", "0"}, {"9999*1#", "1"}, {"1234*57#", "57"}, {"1234#", ""}, {"999#", ""}};
   long long ms = 0;
   for (const auto &c : casos) {
      for (const char *t = c.teclas; *t != '\0'; t++)
         DigitoControlDtmf(*t, ms += MS_TECLA, 0);
      EXPECT_STREQ(OrdenDtmf(), c.orden) << c.teclas;
      ms += 5000;
   }
}

// The wrong PINs within the window (the first of them out of it at 600) and
// the lock, as the status lines tell them.
TEST_F(ReglasControl, FallosYBloqueo)
{
   const struct {
      int segundo;
      int fallos;
      int bloqueado;
   } pasos[] = {{0, 1, FALSE}, {100, 2, FALSE}, {650, 2, FALSE}, {660, 0, TRUE}};
   long long ms = 0;
   for (const auto &p : pasos) {
      for (const char *t = "4321*0#"; *t != '\0'; t++)
         DigitoControlDtmf(*t, ms += MS_TECLA, p.segundo);
      ms += 5000;
      EXPECT_EQ(FallosPin(p.segundo), p.fallos) << p.segundo;
      EXPECT_EQ(ControlBloqueado(p.segundo), p.bloqueado) << p.segundo;
   }
   EXPECT_TRUE(ControlBloqueado(1259));
   EXPECT_FALSE(ControlBloqueado(1260));
}

// --- The off state's file ---

class ApagadoRemoto : public ::testing::Test {
protected:
   DirectorioTemporal directorio;
   void TearDown() override { transmisorApagado = FALSE; }
};

TEST_F(ApagadoRemoto, SinFicheroEncendido)
{
   transmisorApagado = TRUE;
   std::string causa;
   EXPECT_EQ(LeerTransmisorApagado(&causa), TRUE);
   EXPECT_EQ(transmisorApagado, FALSE);
}

TEST_F(ApagadoRemoto, LoQueDiceElFichero)
{
   const struct {
      std::string texto;
      int bien;
      int apagado;
   } casos[] = {
      {"apagado\n", TRUE, TRUE}, {"encendido\n", TRUE, FALSE},        {"", FALSE, TRUE},
      {"apagado", FALSE, TRUE},  {"APAGADO\n", FALSE, TRUE},          {"encendido\nx\n", FALSE, TRUE},
      {"on\n", FALSE, TRUE},     {std::string(4, '\0'), FALSE, TRUE},
   };
   for (const auto &c : casos) {
      SCOPED_TRACE(c.texto);
      EscribirFichero(FICHERO_TRANSMISOR, c.texto);
      std::string causa;
      EXPECT_EQ(LeerTransmisorApagado(&causa), c.bien);
      EXPECT_EQ(transmisorApagado, c.apagado);
      EXPECT_EQ(causa, c.bien ? "" : "no dice \"apagado\" ni \"encendido\"");
   }
}

// Not a regular file: off, with the reason.
TEST_F(ApagadoRemoto, UnDirectorioEnSuLugar)
{
   ASSERT_EQ(mkdir(FICHERO_TRANSMISOR, 0755), 0);
   std::string causa;
   EXPECT_EQ(LeerTransmisorApagado(&causa), FALSE);
   EXPECT_EQ(transmisorApagado, TRUE);
   EXPECT_EQ(causa, "no es un fichero normal");
   EXPECT_EQ(GuardarTransmisorApagado(FALSE, &causa), FALSE);
   EXPECT_EQ(transmisorApagado, FALSE);
   EXPECT_NE(causa, "");
}

// Written whole, and read back as written.
TEST_F(ApagadoRemoto, GuardarYLeer)
{
   for (int apagado : {TRUE, FALSE, TRUE}) {
      std::string causa;
      ASSERT_EQ(GuardarTransmisorApagado(apagado, &causa), TRUE) << causa;
      EXPECT_EQ(LeerFichero(FICHERO_TRANSMISOR), apagado ? "apagado\n" : "encendido\n");
      transmisorApagado = !apagado;
      ASSERT_EQ(LeerTransmisorApagado(&causa), TRUE);
      EXPECT_EQ(transmisorApagado, apagado);
   }
}

}  // namespace

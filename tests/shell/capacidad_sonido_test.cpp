// The sound capability test, run under the library's agnostic system driver
// (no display) with a digital driver of this test whose capture
// capabilities answer from the case at hand. The library's message box goes
// through the system driver's message hook, which the test takes over.
#include <gtest/gtest.h>

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <string>

#include "engine/captura.h"
#include "comun/parametros.h"
#include "shell/capacidad_sonido.h"
#include "tests/support/sistema_prueba.h"

namespace {

constexpr int DIGI_PRUEBA = AL_ID('P', 'R', 'U', 'E');

// What the driver answers, and what it was asked. As a real driver, it
// answers the rate and full-duplex questions only for 8 or 16 bits.
struct Respuestas {
   int reproduce = TRUE;
   int graba = TRUE;
   int parm = 2;
   int frecuencia = 44100;
   int bloque = 1024;
   int parmFrecuencia = -1;
   int parmBits = -1;
   int frecuenciaBits = -1;
   int inicioFrecuencia = -1;
   int inicioBits = -1;
   int paradas = 0;
} respuestas;

std::string mensajes;

void CapturarMensaje(const char *texto)
{
   mensajes += texto;
}

extern DIGI_DRIVER driverPrueba;

int Detectar(int entrada)
{
   return entrada ? respuestas.graba : respuestas.reproduce;
}

int Iniciar(int entrada, int voces)
{
   if (entrada)
      return respuestas.graba ? 0 : -1;
   if (!respuestas.reproduce)
      return -1;
   driverPrueba.voices = voces;
   return _mixer_init(1024, 22050, TRUE, FALSE, &driverPrueba.voices);
}

void Salir(int entrada)
{
   if (!entrada)
      _mixer_exit();
}

bool BitsDeVerdad(int bits)
{
   return bits == 8 || bits == 16;
}

int CapacidadFrecuencia(int bits, int)
{
   respuestas.frecuenciaBits = bits;
   return BitsDeVerdad(bits) ? respuestas.frecuencia : 0;
}

int CapacidadParm(int frecuencia, int bits, int)
{
   respuestas.parmFrecuencia = frecuencia;
   respuestas.parmBits = bits;
   return BitsDeVerdad(bits) ? respuestas.parm : 0;
}

int Fuente(int)
{
   return 0;
}

int EmpezarGrabacion(int frecuencia, int bits, int)
{
   respuestas.inicioFrecuencia = frecuencia;
   respuestas.inicioBits = bits;
   return BitsDeVerdad(bits) ? respuestas.bloque : 0;
}

void PararGrabacion()
{
   respuestas.paradas++;
}

int LeerGrabacion(void *)
{
   return 0;
}

DIGI_DRIVER driverPrueba;

void PrepararDriver()
{
   driverPrueba = DIGI_DRIVER();
   driverPrueba.id = DIGI_PRUEBA;
   driverPrueba.name = driverPrueba.desc = driverPrueba.ascii_name = "Prueba";
   driverPrueba.max_voices = driverPrueba.def_voices = 8;
   driverPrueba.detect = Detectar;
   driverPrueba.init = Iniciar;
   driverPrueba.exit = Salir;
   driverPrueba.init_voice = _mixer_init_voice;
   driverPrueba.release_voice = _mixer_release_voice;
   driverPrueba.start_voice = _mixer_start_voice;
   driverPrueba.stop_voice = _mixer_stop_voice;
   driverPrueba.loop_voice = _mixer_loop_voice;
   driverPrueba.get_position = _mixer_get_position;
   driverPrueba.set_position = _mixer_set_position;
   driverPrueba.get_volume = _mixer_get_volume;
   driverPrueba.set_volume = _mixer_set_volume;
   driverPrueba.ramp_volume = _mixer_ramp_volume;
   driverPrueba.stop_volume_ramp = _mixer_stop_volume_ramp;
   driverPrueba.get_frequency = _mixer_get_frequency;
   driverPrueba.set_frequency = _mixer_set_frequency;
   driverPrueba.sweep_frequency = _mixer_sweep_frequency;
   driverPrueba.stop_frequency_sweep = _mixer_stop_frequency_sweep;
   driverPrueba.get_pan = _mixer_get_pan;
   driverPrueba.set_pan = _mixer_set_pan;
   driverPrueba.sweep_pan = _mixer_sweep_pan;
   driverPrueba.stop_pan_sweep = _mixer_stop_pan_sweep;
   driverPrueba.set_echo = _mixer_set_echo;
   driverPrueba.set_tremolo = _mixer_set_tremolo;
   driverPrueba.set_vibrato = _mixer_set_vibrato;
   driverPrueba.rec_cap_bits = 16;
   driverPrueba.rec_cap_stereo = 0;
   driverPrueba.rec_cap_rate = CapacidadFrecuencia;
   driverPrueba.rec_cap_parm = CapacidadParm;
   driverPrueba.rec_source = Fuente;
   driverPrueba.rec_start = EmpezarGrabacion;
   driverPrueba.rec_stop = PararGrabacion;
   driverPrueba.rec_read = LeerGrabacion;
}

// The agnostic system driver with mutexes and our digital driver; its
// message hook captures what the program shows.
class CapacidadSonido : public ::testing::Test {
protected:
   void SetUp() override
   {
      respuestas = Respuestas();
      mensajes.clear();
      RestablecerParametros();
      driverSonido = DIGI_AUTODETECT;
      PrepararDriver();
      system_none.message = CapturarMensaje;
      ASSERT_EQ(InstalarSistemaPrueba(&driverPrueba), 0);
   }
   void TearDown() override { allegro_exit(); }

   void InstalarSonido()
   {
      ASSERT_EQ(install_sound(driverSonido, MIDI_NONE, ""), 0) << allegro_error;
      ASSERT_EQ(install_sound_input(driverSonido, MIDI_NONE), 0) << allegro_error;
   }
};

constexpr const char *CABECERA = "Test de grabacion:\n-------------------\nBits: ";

TEST_F(CapacidadSonido, InformeSegunBitsYFullDuplex)
{
   struct Caso {
      int bits;
      int parm;
      const char *medio;  // between the header and the rate
      const char *final;  // the rate and the buffer size
   };
   const char *const CON_CAPTURA = "Frecuencia para los bits anteriores: 44100\nBytes para buffer grabacion: 1024";
   const char *const SIN_CAPTURA = "Frecuencia para los bits anteriores: 0\nBytes para buffer grabacion: 0";
   const Caso casos[] = {
      {16, 2, "16 bits\nFull Duplex permitido: SI\n", CON_CAPTURA},
      {8, 1, "8 bits\nFull Duplex permitido: NO\n", CON_CAPTURA},
      // Both widths: asked for 16 bits.
      {24, 2, "soporte para 8 y 16 bits\nFull Duplex permitido: SI\n", CON_CAPTURA},
      {24, 1, "soporte para 8 y 16 bits\nFull Duplex permitido: NO\n", CON_CAPTURA},
      {0, 1, "no soportada la entrada de audio\nFull Duplex permitido: ", SIN_CAPTURA},
      {12, 2, "Full Duplex permitido: ", SIN_CAPTURA},
      {16, 0, "16 bits\nFull Duplex permitido: ", CON_CAPTURA},
      {8, 3, "8 bits\nFull Duplex permitido: ", CON_CAPTURA},
      {32, -1, "Full Duplex permitido: ", SIN_CAPTURA},
   };
   InstalarSonido();
   parametroKhz = 22050;
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.bits * 100 + c.parm);
      mensajes.clear();
      driverPrueba.rec_cap_bits = c.bits;
      respuestas.parm = c.parm;
      respuestas.paradas = 0;
      InformeCapacidadSonido();
      EXPECT_EQ(mensajes, std::string(CABECERA) + c.medio + c.final);
      EXPECT_EQ(bitsSample, c.bits);
   }
}

// The full-duplex question is asked at the FREC Hz rate; with both widths
// the questions and the capture are asked for 16 bits, and the capture is
// stopped at once.
TEST_F(CapacidadSonido, PreguntasAlDriver)
{
   InstalarSonido();
   driverPrueba.rec_cap_bits = 24;
   parametroKhz = 8000;
   respuestas.frecuencia = 32000;
   respuestas.bloque = 0;
   InformeCapacidadSonido();
   EXPECT_EQ(respuestas.parmFrecuencia, 8000);
   EXPECT_EQ(respuestas.parmBits, 16);
   EXPECT_EQ(respuestas.frecuenciaBits, 16);
   EXPECT_EQ(respuestas.inicioFrecuencia, 32000);
   EXPECT_EQ(respuestas.inicioBits, 16);
   EXPECT_GE(respuestas.paradas, 1);
   // A capture that cannot start is a buffer size of 0, not an error.
   EXPECT_EQ(mensajes, std::string(CABECERA) +
                          "soporte para 8 y 16 bits\nFull Duplex permitido: SI\n"
                          "Frecuencia para los bits anteriores: 32000\nBytes para buffer grabacion: 0");
}

TEST_F(CapacidadSonido, ElTestCompletoTerminaConEstadoCero)
{
   EXPECT_EXIT(TestSonido(), ::testing::ExitedWithCode(0),
               "Test de grabacion:\n-------------------\nBits: 16 bits\n"
               "Full Duplex permitido: SI\n"
               "Frecuencia para los bits anteriores: 44100\n"
               "Bytes para buffer grabacion: 1024");
}

TEST_F(CapacidadSonido, SinGrabacionLoDiceYTerminaConEstadoCero)
{
   driverSonido = DIGI_PRUEBA;
   respuestas.graba = FALSE;
   EXPECT_EXIT(TestSonido(), ::testing::ExitedWithCode(0), "No se permite la grabacion");
}

TEST_F(CapacidadSonido, SinReproduccionLoDiceYTerminaConEstadoCero)
{
   driverSonido = DIGI_PRUEBA;
   respuestas.reproduce = FALSE;
   EXPECT_EXIT(TestSonido(), ::testing::ExitedWithCode(0), "No se permite la reproduccion");
}

}  // namespace

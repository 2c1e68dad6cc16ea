// The simulated station in process, with the library headless.
#include <allegro.h>
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "platform/cola_captura.h"
#include "platform/controladores.h"
#include "platform/controladores_internos.h"
#include "tests/platform/apoyo.h"

namespace {

void Dormir(double segundos)
{
   struct timespec t = {(time_t)segundos, (long)((segundos - (time_t)segundos) * 1e9)};
   nanosleep(&t, NULL);
}

class Simu : public testing::Test {
protected:
   static void SetUpTestSuite()
   {
      ASSERT_EQ(0, IniciarSistemaSinPantalla());
      ASSERT_EQ(0, install_timer());
   }

   void TearDown() override { remove_sound(); }

   // Writes the configuration and installs sound and sound input on it.
   void Instalar(const std::string &claves)
   {
      EscribirTexto(dir.Ruta("allegro.cfg"), "[sound]\ndigi_card = SIMU\n" + claves);
      set_config_file(dir.Ruta("allegro.cfg").c_str());
      ASSERT_EQ(0, install_sound(DIGI_AUTODETECT, MIDI_NONE, NULL)) << allegro_error;
      ASSERT_EQ(DIGI_SIMU, digi_card);
      ASSERT_EQ(ControladorSimu(), digi_driver);
      ASSERT_EQ(0, install_sound_input(DIGI_AUTODETECT, MIDI_NONE)) << allegro_error;
      ASSERT_EQ(ControladorSimu(), digi_input_driver);
   }

   std::string ConEntrada(const std::vector<uint8_t> &wav)
   {
      EscribirFichero(dir.Ruta("in.wav"), wav);
      return "sim_input = " + dir.Ruta("in.wav") + "\nsim_output = " + dir.Ruta("out.wav") + "\n";
   }

   // Waits for the next block (up to one second); its arrival time in `hora`
   // (CLOCK_REALTIME, the clock of the station's times file).
   bool SiguienteBloque(std::vector<uint8_t> *bloque, double *hora = NULL)
   {
      double limite = AhoraSegundos() + 1.0;
      while (AhoraSegundos() < limite) {
         if (read_sound_input(bloque->data()) != 0) {
            if (hora != NULL)
               *hora = AhoraRealSegundos();
            return true;
         }
         Dormir(0.001);
      }
      return false;
   }

   DirectorioPrueba dir;
};

TEST_F(Simu, CapturaBitExactaBloqueABloqueAlRitmoReal)
{
   struct {
      int frecuencia, bits;
   } casos[] = {{11025, 8}, {22050, 16}};
   for (auto &c : casos) {
      SCOPED_TRACE(c.bits);
      std::vector<uint8_t> datos = Ruido((size_t)c.frecuencia * c.bits / 8 * 3 / 2, 7);
      Instalar(ConEntrada(WavPcm(c.frecuencia, 1, c.bits, datos)));
      int tam = start_sound_input(c.frecuencia, c.bits, FALSE);
      ASSERT_EQ(c.frecuencia / 20 * c.bits / 8, tam);
      // The station's own clock: block k is due once its last frame has been
      // on the air, at input_t0 + (k + 1) blocks. Each arrival is checked
      // against that, not against when this thread happened to look: on a
      // busy machine the reader may be late, never the block early.
      double t0 = InstanteTiempos(LeerTexto(dir.Ruta("out.wav.times")), "input_t0");
      ASSERT_GT(t0, 0);
      double duracionBloque = (double)(c.frecuencia / 20) / c.frecuencia;
      std::vector<uint8_t> bloque((size_t)tam);
      const int BLOQUES = 20;
      std::vector<double> retrasos;
      for (int k = 0; k < BLOQUES; k++) {
         double llegada = 0;
         ASSERT_TRUE(SiguienteBloque(&bloque, &llegada));
         ASSERT_EQ(Esperado(datos, (size_t)k * tam, (size_t)tam, c.bits), bloque) << "bloque " << k;
         retrasos.push_back(llegada - (t0 + (k + 1) * duracionBloque));
         EXPECT_GE(retrasos.back(), -0.001) << "bloque " << k << " before it was on the air";
      }
      // Handed over at their deadlines: the first within 30 ms, and at the
      // pace of the air (a drift of 5 % of a block per block would leave the
      // middle block 0.5 blocks out); a reader's stall delays a few, not the
      // median.
      EXPECT_LT(retrasos[0], 0.03);
      std::sort(retrasos.begin(), retrasos.end());
      EXPECT_LT(retrasos[BLOQUES / 2], duracionBloque * 0.05 * BLOQUES / 2);
      // Never blocks, and nothing before its time.
      double antes = AhoraRealSegundos();
      if (read_sound_input(bloque.data()) != 0) {
         EXPECT_GE(antes, t0 + (BLOQUES + 1) * duracionBloque) << "a block before it was on the air";
      }
      remove_sound();
   }
}

TEST_F(Simu, ElAireSigueConLaCapturaParadaYElTamanoNoCambia)
{
   std::vector<uint8_t> datos = Ruido(11025 * 2, 8);
   Instalar(ConEntrada(WavPcm(11025, 1, 8, datos)));
   int tam = start_sound_input(11025, 8, FALSE);
   std::vector<uint8_t> bloque((size_t)tam);
   ASSERT_TRUE(SiguienteBloque(&bloque));
   double inicioAire = AhoraRealSegundos() - 0.05;
   stop_sound_input();
   EXPECT_EQ(0, read_sound_input(bloque.data()));
   Dormir(0.4);
   double reinicio = AhoraRealSegundos();
   ASSERT_EQ(tam, start_sound_input(11025, 8, FALSE));
   ASSERT_TRUE(SiguienteBloque(&bloque));
   // The block comes from where the file is on the air now, not from where
   // the capture stopped.
   auto donde = std::search(datos.begin(), datos.end(), bloque.begin(), bloque.end());
   ASSERT_NE(datos.end(), donde);
   double segundoEnFichero = (donde - datos.begin()) / 11025.0;
   EXPECT_NEAR(reinicio - inicioAire, segundoEnFichero, 0.03);
   std::vector<uint8_t> siguiente((size_t)tam);
   ASSERT_TRUE(SiguienteBloque(&siguiente));
   EXPECT_TRUE(std::equal(siguiente.begin(), siguiente.end(), donde + tam));
}

TEST_F(Simu, TrasElFicheroOSinEntradaSilencio)
{
   std::vector<uint8_t> datos = Ruido(551 * 2, 9);
   Instalar(ConEntrada(WavPcm(11025, 1, 8, datos)));
   std::vector<uint8_t> bloque((size_t)start_sound_input(11025, 8, FALSE));
   for (int k = 0; k < 4; k++) {
      ASSERT_TRUE(SiguienteBloque(&bloque));
      if (k >= 2) {
         EXPECT_EQ(std::vector<uint8_t>(bloque.size(), 0x80), bloque) << k;
      }
   }
   remove_sound();

   Instalar("sim_output = " + dir.Ruta("out.wav") + "\n");
   std::vector<uint8_t> b16((size_t)start_sound_input(8000, 16, FALSE));
   ASSERT_TRUE(SiguienteBloque(&b16));
   for (size_t i = 0; i < b16.size(); i += 2) {
      ASSERT_TRUE(b16[i] == 0x00 && b16[i + 1] == 0x80) << i;
   }
}

TEST_F(Simu, UnBucleRetrasadoNoPierdeAudioHastaUnSegundo)
{
   std::vector<uint8_t> datos = Ruido(11025 * 3, 10);
   Instalar(ConEntrada(WavPcm(11025, 1, 8, datos)));
   int tam = start_sound_input(11025, 8, FALSE);
   long long perdidosAntes = BloquesPerdidosCaptura();
   Dormir(0.8);  // a late pass: nothing lost
   std::vector<uint8_t> bloque((size_t)tam);
   int k = 0;
   while (read_sound_input(bloque.data()) != 0) {
      ASSERT_EQ(Esperado(datos, (size_t)k * tam, (size_t)tam, 8), bloque) << k;
      k++;
   }
   EXPECT_NEAR(16, k, 1);
   EXPECT_EQ(perdidosAntes, BloquesPerdidosCaptura());
   Dormir(1.6);  // past the bound: the oldest go, counted
   int enCola = BloquesEnColaCaptura();
   EXPECT_EQ(CapacidadColaCaptura(), enCola);
   EXPECT_GT(BloquesPerdidosCaptura(), perdidosAntes);
   ASSERT_NE(0, read_sound_input(bloque.data()));
   int primero = (int)(k + BloquesPerdidosCaptura() - perdidosAntes);
   EXPECT_EQ(Esperado(datos, (size_t)primero * tam, (size_t)tam, 8), bloque);
}

TEST_F(Simu, Capacidades)
{
   Instalar("");
   EXPECT_EQ(24, get_sound_input_cap_bits());
   EXPECT_TRUE(get_sound_input_cap_stereo());
   EXPECT_EQ(48000, get_sound_input_cap_rate(8, FALSE));
   EXPECT_EQ(2, get_sound_input_cap_parm(11025, 16, FALSE));
   EXPECT_EQ(-48000, get_sound_input_cap_parm(96000, 8, FALSE));
   EXPECT_EQ(0, start_sound_input(11025, 24, FALSE));
   EXPECT_EQ(0, set_sound_input_source(SOUND_INPUT_LINE));
}

TEST_F(Simu, FicherosDeEntradaMalosRechazanLaInstalacion)
{
   std::vector<uint8_t> bueno = WavPcm(11025, 1, 8, Ruido(1000, 1));
   std::vector<uint8_t> mentira = bueno;
   mentira[28] = 1;  // byte rate
   std::vector<uint8_t> flotante = bueno;
   flotante[20] = 3;
   struct {
      const char *nombre;
      std::vector<uint8_t> bytes;
   } casos[] = {
      {"truncado", std::vector<uint8_t>(bueno.begin(), bueno.end() - 100)},
      {"cabecera que miente", mentira},
      {"no PCM", flotante},
      {"no es WAV", std::vector<uint8_t>(100, 'x')},
   };
   for (auto &c : casos) {
      EscribirFichero(dir.Ruta("malo.wav"), c.bytes);
      EscribirTexto(dir.Ruta("allegro.cfg"), "[sound]\ndigi_card = SIMU\nsim_input = " + dir.Ruta("malo.wav") + "\n");
      set_config_file(dir.Ruta("allegro.cfg").c_str());
      EXPECT_EQ(-1, install_sound(DIGI_AUTODETECT, MIDI_NONE, NULL)) << c.nombre;
      EXPECT_NE(nullptr, strstr(allegro_error, "sim_input")) << c.nombre << ": " << allegro_error;
   }
   EscribirTexto(dir.Ruta("allegro.cfg"), "[sound]\ndigi_card = SIMU\nsim_input = " + dir.Ruta("no_existe.wav") + "\n");
   set_config_file(dir.Ruta("allegro.cfg").c_str());
   EXPECT_EQ(-1, install_sound(DIGI_AUTODETECT, MIDI_NONE, NULL));
   EXPECT_NE(nullptr, strstr(allegro_error, "no_existe.wav")) << allegro_error;
   Instalar(ConEntrada(bueno));  // and a good one still installs afterwards
}

// sim_output naming the input (by the same path or through a link) would
// overwrite it: refused, and the input is left as it was.
TEST_F(Simu, SalidaQueEsLaEntradaSeRechaza)
{
   std::vector<uint8_t> entrada = WavPcm(11025, 1, 8, Ruido(1000, 2));
   EscribirFichero(dir.Ruta("in.wav"), entrada);
   ASSERT_EQ(0, symlink(dir.Ruta("in.wav").c_str(), dir.Ruta("enlace.wav").c_str()));
   for (const char *salida : {"in.wav", "enlace.wav"}) {
      SCOPED_TRACE(salida);
      EscribirTexto(dir.Ruta("allegro.cfg"), "[sound]\ndigi_card = SIMU\nsim_input = " + dir.Ruta("in.wav") +
                                                "\nsim_output = " + dir.Ruta(salida) + "\n");
      set_config_file(dir.Ruta("allegro.cfg").c_str());
      EXPECT_EQ(-1, install_sound(DIGI_AUTODETECT, MIDI_NONE, NULL));
      EXPECT_EQ("SIMU: sim_output " + dir.Ruta(salida) + ": es el mismo fichero que sim_input",
                std::string(allegro_error));
      EXPECT_EQ(entrada, LeerFichero(dir.Ruta("in.wav")));
   }
}

// A full-scale 8-bit square wave.
SAMPLE *Cuadrada(int frecuencia, int frames)
{
   SAMPLE *s = create_sample(8, FALSE, frecuencia, frames);
   for (int i = 0; i < frames; i++)
      ((unsigned char *)s->data)[i] = (i / 10) % 2 ? 0xFF : 0x00;
   return s;
}

struct Tramo {
   size_t inicio = 0, fin = 0;  // first and one past the last non-zero sample
   int pico = 0;
};

Tramo Sonido(const std::vector<int16_t> &m)
{
   Tramo t;
   for (size_t i = 0; i < m.size(); i++)
      if (m[i] != 0) {
         if (t.fin == 0)
            t.inicio = i;
         t.fin = i + 1;
         t.pico = std::max(t.pico, std::abs((int)m[i]));
      }
   return t;
}

TEST_F(Simu, UnaVozSaleEnSimOutputEnSuMomentoYSuPosicionAvanzaHastaMenosUno)
{
   Instalar("sim_output = " + dir.Ruta("out.wav") + "\n");
   SAMPLE *s = Cuadrada(11025, 11025 * 3 / 10);
   Dormir(0.2);
   int voz = allocate_voice(s);
   ASSERT_GE(voz, 0);
   voice_set_volume(voz, 255);
   double comienzo = AhoraRealSegundos();
   double comienzoMono = AhoraSegundos();
   voice_start(voz);
   int anterior = -1;
   int avances = 0;
   double fin = 0;
   while (AhoraSegundos() - comienzoMono < 1.0) {
      int p = voice_get_position(voz);
      if (p < 0) {
         fin = AhoraSegundos() - comienzoMono;
         break;
      }
      if (p > anterior) {
         avances++;
         anterior = p;
      }
      Dormir(0.002);
   }
   EXPECT_GT(avances, 10);
   EXPECT_NEAR(0.3, fin, 0.03);
   deallocate_voice(voz);
   remove_sound();
   destroy_sample(s);

   int frecuencia = 0;
   std::vector<int16_t> m = MuestrasWav16(dir.Ruta("out.wav"), &frecuencia);
   ASSERT_EQ(22050, frecuencia);
   Tramo t = Sonido(m);
   double t0 = InstanteTiempos(LeerTexto(dir.Ruta("out.wav.times")), "output_t0");
   EXPECT_NEAR(comienzo, t0 + (double)t.inicio / frecuencia, 0.03);
   EXPECT_NEAR(0.3 * frecuencia, (double)(t.fin - t.inicio), 2);
   EXPECT_NEAR(32767, t.pico, 40);
   // Silence before the voice is in the file too: it starts at install.
   EXPECT_GT(t.inicio, (size_t)(0.15 * frecuencia));
}

// The program sets the master volume and every voice's volume to the same
// operator value: the level must follow that value, not its square.
TEST_F(Simu, ElNivelSigueAlVolumenElegido)
{
   const int VOLUMENES[] = {255, 245, 225, 205, 155, 85, 55, 30, 20, 10};
   SAMPLE *s = Cuadrada(22050, 2205);
   for (int vol : VOLUMENES) {
      Instalar("sim_output = " + dir.Ruta("out.wav") + "\n");
      set_volume(vol, vol);
      int voz = allocate_voice(s);
      voice_set_volume(voz, vol);
      voice_start(voz);
      while (voice_get_position(voz) >= 0)
         Dormir(0.005);
      deallocate_voice(voz);
      remove_sound();
      int frecuencia = 0;
      Tramo t = Sonido(MuestrasWav16(dir.Ruta("out.wav"), &frecuencia));
      EXPECT_NEAR(vol * 32767.0 / 255, t.pico, 32767.0 / 255) << "VOL " << vol;
   }
   // A lower master volume caps a louder voice (as play_sample at 255).
   Instalar("sim_output = " + dir.Ruta("out.wav") + "\n");
   set_volume(100, 100);
   play_sample(s, 255, 128, 1000, FALSE);
   Dormir(0.2);
   remove_sound();
   int frecuencia = 0;
   EXPECT_NEAR(100 * 32767.0 / 255, Sonido(MuestrasWav16(dir.Ruta("out.wav"), &frecuencia)).pico, 130);
   destroy_sample(s);
}

TEST_F(Simu, ElFicheroTimesDaLosInstantesDeSalidaYEntrada)
{
   double antes = AhoraRealSegundos();
   Instalar(ConEntrada(WavPcm(11025, 1, 8, Ruido(1000, 2))));
   std::string tiempos = LeerTexto(dir.Ruta("out.wav.times"));
   EXPECT_NEAR(antes, InstanteTiempos(tiempos, "output_t0"), 0.05);
   EXPECT_EQ(-1, InstanteTiempos(tiempos, "input_t0"));
   Dormir(0.1);
   double arranque = AhoraRealSegundos();
   start_sound_input(11025, 8, FALSE);
   tiempos = LeerTexto(dir.Ruta("out.wav.times"));
   EXPECT_NEAR(arranque, InstanteTiempos(tiempos, "input_t0"), 0.01);
   EXPECT_NEAR(antes, InstanteTiempos(tiempos, "output_t0"), 0.05);
   // Only the first start sets it.
   stop_sound_input();
   Dormir(0.05);
   start_sound_input(11025, 8, FALSE);
   EXPECT_EQ(tiempos, LeerTexto(dir.Ruta("out.wav.times")));
}

}  // namespace

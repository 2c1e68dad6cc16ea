// The OSS back end through Debian's OSS emulation (alsa-oss): with its library
// preloaded, /dev/dsp and /dev/dsp1 are software ALSA devices the test
// configures ("file" plugins over "null": capture from a file, playback and
// the captured stream into WAV files whose headers tell the format the device
// was given). dsp_falla.c, preloaded in front, unplugs the capture on demand.
// The library runs headless, as in the start with arguments.
#include <allegro.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/controladores.h"
#include "platform/controladores_internos.h"
#include "platform/dispositivo.h"
#include "platform/wav.h"
#include "tests/platform/apoyo.h"
#include "tests/platform/prueba_dispositivo.h"

namespace {

class Oss : public PruebaDispositivo {
 protected:
   static void SetUpTestSuite()
   {
      dir = new DirectorioPrueba;
      EscribirTexto(dir->Ruta("asound.conf"),
                    "</usr/share/alsa/alsa.conf>\n"
                    "pcm.dsp0 {\n type asym\n"
                    " playback.pcm { type file slave.pcm \"null\" file \"" + dir->Ruta("salida.wav") +
                        "\" format \"wav\" }\n"
                    " capture.pcm { type file slave.pcm \"null\" file \"" + dir->Ruta("captura.wav") +
                        "\" infile \"" + dir->Ruta("entrada.raw") + "\" format \"wav\" }\n}\n"
                    "pcm.dsp1 { type file slave.pcm \"null\" file \"" + dir->Ruta("otra.raw") +
                        "\" infile \"" + dir->Ruta("otra_entrada.raw") + "\" format \"raw\" }\n");
      setenv("ALSA_CONFIG_PATH", dir->Ruta("asound.conf").c_str(), 1);
      setenv("BRISALTO_DSP_FALLA", dir->Ruta("desenchufada").c_str(), 1);
      ASSERT_EQ(0, IniciarSistemaSinPantalla());
      ASSERT_EQ(0, install_timer());
   }

   static void Instalar(const std::string &claves = "")
   {
      Configurar("digi_card = OSSD\n" + claves);
      ASSERT_EQ(0, install_sound(DIGI_AUTODETECT, MIDI_NONE, NULL)) << allegro_error;
      ASSERT_EQ(DIGI_OSS, digi_card);
      ASSERT_EQ(ControladorOss(), digi_driver);
      ASSERT_EQ(0, install_sound_input(DIGI_AUTODETECT, MIDI_NONE)) << allegro_error;
      ASSERT_EQ(ControladorOss(), digi_input_driver);
   }

   // The next block, waiting for it up to one second.
   static bool SiguienteBloque(std::vector<uint8_t> *bloque)
   {
      double limite = AhoraSegundos() + 1.0;
      while (read_sound_input(bloque->data()) == 0)
         if (!Dormir(0.001, limite))
            return false;
      return true;
   }

   // Sleeps `segundos` unless that passes `limite`; false when it would.
   static bool Dormir(double segundos, double limite)
   {
      if (AhoraSegundos() + segundos > limite)
         return false;
      struct timespec t = {(time_t)segundos, (long)((segundos - (time_t)segundos) * 1e9)};
      nanosleep(&t, NULL);
      return true;
   }
};

// The WAV a device wrote; its header tells what the device was given.
AudioWav Escrito(const std::string &ruta)
{
   AudioWav wav;
   std::string error;
   EXPECT_EQ(0, LeerWav(ruta, &wav, &error)) << error;
   return wav;
}

TEST_F(Oss, CapturaBitExactaEnElFormatoYLaFrecuenciaPedidos)
{
   struct {
      int frecuencia, bits;
   } casos[] = {{11025, 8}, {22050, 16}, {8000, 8}};
   for (auto &c : casos) {
      SCOPED_TRACE(c.bits);
      SCOPED_TRACE(c.frecuencia);
      std::vector<uint8_t> crudo = Ruido((size_t)c.frecuencia * c.bits / 8, 11);
      EscribirFichero(dir->Ruta("entrada.raw"), crudo);
      Instalar();
      EXPECT_EQ(24, get_sound_input_cap_bits());
      EXPECT_TRUE(get_sound_input_cap_stereo());
      EXPECT_EQ(48000, get_sound_input_cap_rate(c.bits, FALSE));
      EXPECT_EQ(2, get_sound_input_cap_parm(c.frecuencia, c.bits, FALSE));
      int tam = start_sound_input(c.frecuencia, c.bits, FALSE);
      ASSERT_EQ(c.frecuencia / 20 * c.bits / 8, tam);
      std::vector<uint8_t> bloque((size_t)tam);
      for (int k = 0; k < 15; k++) {
         ASSERT_TRUE(SiguienteBloque(&bloque)) << "bloque " << k;
         ASSERT_EQ(Esperado(crudo, (size_t)k * tam, (size_t)tam, c.bits), bloque) << "bloque " << k;
      }
      stop_sound_input();
      EXPECT_EQ(0, read_sound_input(bloque.data()));
      // The device's own record of the stream it was asked for.
      AudioWav captura = Escrito(dir->Ruta("captura.wav"));
      EXPECT_EQ(c.frecuencia, captura.frecuencia);
      EXPECT_EQ(c.bits, captura.bits);
      EXPECT_EQ(1, captura.canales);
      ASSERT_EQ(tam, start_sound_input(c.frecuencia, c.bits, FALSE));
      ASSERT_TRUE(SiguienteBloque(&bloque));
      EXPECT_EQ(Esperado(crudo, 0, (size_t)tam, c.bits), bloque) << "the device starts again from its start";
      remove_sound();
   }
}

// A voice of 0.1 s, full scale, at full volume; where it lands in the
// device's stream and how loud.
TEST_F(Oss, LaReproduccionLlegaAlDispositivoAlNivelJusto)
{
   struct {
      const char *claves;
      int frecuencia, canales, pico;
   } casos[] = {
      {"", 44100, 2, 16383},  // default; a centred voice is at half scale on each channel
      {"sound_freq = 22050\nsound_stereo = 0\n", 22050, 1, 32767},  // left + right, clipped
   };
   EscribirFichero(dir->Ruta("entrada.raw"), Ruido(1000, 1));
   SAMPLE *s = create_sample(8, FALSE, 11025, 1103);
   for (int i = 0; i < 1103; i++)
      ((unsigned char *)s->data)[i] = (i / 10) % 2 ? 0xFF : 0x00;
   for (auto &c : casos) {
      SCOPED_TRACE(c.frecuencia);
      Instalar(c.claves);
      int voz = allocate_voice(s);
      voice_set_volume(voz, 255);
      voice_start(voz);
      double limite = AhoraSegundos() + 2.0;
      while (voice_get_position(voz) >= 0 && Dormir(0.005, limite))
         ;
      EXPECT_LT(voice_get_position(voz), 0);
      deallocate_voice(voz);
      remove_sound();
      AudioWav salida = Escrito(dir->Ruta("salida.wav"));
      EXPECT_EQ(c.frecuencia, salida.frecuencia);
      EXPECT_EQ(c.canales, salida.canales);
      EXPECT_EQ(16, salida.bits);
      int pico = 0;
      long long primero = -1;
      long long ultimo = -1;
      for (long long f = 0; f < salida.frames; f++)
         for (int canal = 0; canal < salida.canales; canal++) {
            int v = MuestraWav(salida, f, canal);
            if (v != 0) {
               primero = primero < 0 ? f : primero;
               ultimo = f;
            }
            pico = std::max(pico, std::abs(v));
         }
      EXPECT_NEAR(c.pico, pico, 200);
      EXPECT_NEAR(c.frecuencia / 10, ultimo - primero + 1, c.frecuencia / 1000);
   }
   destroy_sample(s);
}

TEST_F(Oss, OssDriverNombraElDispositivo)
{
   std::vector<uint8_t> crudo = Ruido(11025, 5);
   EscribirFichero(dir->Ruta("otra_entrada.raw"), crudo);
   EscribirFichero(dir->Ruta("entrada.raw"), Ruido(11025, 6));
   Instalar("oss_driver = /dev/dsp1\n");
   int tam = start_sound_input(11025, 8, FALSE);
   ASSERT_EQ(551, tam);
   std::vector<uint8_t> bloque((size_t)tam);
   ASSERT_TRUE(SiguienteBloque(&bloque));
   EXPECT_EQ(Esperado(crudo, 0, (size_t)tam, 8), bloque);
   remove_sound();

   Configurar("digi_card = OSSD\noss_driver = " + dir->Ruta("no_hay_dsp") + "\n");
   EXPECT_EQ(-1, install_sound(DIGI_AUTODETECT, MIDI_NONE, NULL));
   EXPECT_STREQ("Digital sound driver not found", allegro_error);
}

// The capture unplugged for about a second mid-run: silent blocks at the
// block rate, one line on stderr, and the device's stream again once it is
// back (reopened within the retry period).
TEST_F(Oss, CapturaPerdidaDaSilencioAlRitmoYSeRecupera)
{
   std::vector<uint8_t> crudo = Ruido(11025 * 3, 9);
   EscribirFichero(dir->Ruta("entrada.raw"), crudo);
   Instalar();
   testing::internal::CaptureStderr();
   int tam = start_sound_input(11025, 8, FALSE);
   ASSERT_EQ(551, tam);
   std::vector<uint8_t> bloque((size_t)tam);
   for (int k = 0; k < 5; k++) {
      ASSERT_TRUE(SiguienteBloque(&bloque));
      ASSERT_EQ(Esperado(crudo, (size_t)k * tam, (size_t)tam, 8), bloque) << "bloque " << k;
   }
   EscribirTexto(dir->Ruta("desenchufada"), "");
   double desenchufada = AhoraSegundos();
   const std::vector<uint8_t> silencio((size_t)tam, 0x80);
   const std::vector<uint8_t> primero = Esperado(crudo, 0, (size_t)tam, 8);
   int silencios = 0;
   double primerSilencio = 0;
   double ultimoSilencio = 0;
   bool recuperada = false;
   double limite = desenchufada + SEGUNDOS_REINTENTO + 3.0;
   while (!recuperada && SiguienteBloque(&bloque) && AhoraSegundos() < limite) {
      if (AhoraSegundos() > desenchufada + 1.0)
         unlink(dir->Ruta("desenchufada").c_str());
      if (bloque == silencio) {
         primerSilencio = silencios++ == 0 ? AhoraSegundos() : primerSilencio;
         ultimoSilencio = AhoraSegundos();
      }
      recuperada = silencios > 0 && bloque == primero;
   }
   unlink(dir->Ruta("desenchufada").c_str());
   std::string avisos = testing::internal::GetCapturedStderr();
   ASSERT_TRUE(recuperada) << silencios << " silent blocks";
   double ritmo = (silencios - 1) / (ultimoSilencio - primerSilencio);
   EXPECT_NEAR(20.0, ritmo, 1.0);
   EXPECT_NEAR(SEGUNDOS_REINTENTO * 20, silencios, 6);
   EXPECT_EQ("OSS: captura de sonido perdida; se reintenta cada 3 s\nOSS: captura de sonido recuperada\n", avisos);
   for (int k = 1; k < 5; k++) {
      ASSERT_TRUE(SiguienteBloque(&bloque));
      EXPECT_EQ(Esperado(crudo, (size_t)k * tam, (size_t)tam, 8), bloque) << "bloque " << k << " tras volver";
   }
}

}  // namespace

// The tests run under the emulation: the process starts itself again with
// the emulation's library preloaded, behind dsp_falla. Neither is built with
// the sanitizers, so AddressSanitizer must not insist on coming first.
int main(int argc, char **argv)
{
   const char *precarga = BRISALTO_DSP_FALLA ":" BRISALTO_AOSS;
   const char *actual = getenv("LD_PRELOAD");
   if (actual == NULL || strcmp(actual, precarga) != 0) {
      const char *asan = getenv("ASAN_OPTIONS");
      std::string opciones = asan != NULL && asan[0] != '\0' ? std::string(asan) + ":" : "";
      opciones += "verify_asan_link_order=0";
      setenv("ASAN_OPTIONS", opciones.c_str(), 1);
      setenv("LD_PRELOAD", precarga, 1);
      execv("/proc/self/exe", argv);
      perror("execv");
      return 127;
   }
   testing::InitGoogleTest(&argc, argv);
   return RUN_ALL_TESTS();
}

// The ALSA back end against a software device the test configures: the
// "file" plugin over "null", capturing from a file and playing into one.
// Runs under X: allegro_init and our registration.
#include <allegro.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>

#include "platform/controladores.h"
#include "platform/controladores_internos.h"
#include "platform/dispositivo.h"
#include "tests/platform/apoyo.h"
#include "tests/platform/prueba_dispositivo.h"

namespace {

void Dormir(double segundos)
{
   struct timespec t = {(time_t)segundos, (long)((segundos - (time_t)segundos) * 1e9)};
   nanosleep(&t, NULL);
}

class Alsa : public PruebaDispositivo {
protected:
   static void SetUpTestSuite()
   {
      dir = new DirectorioPrueba;
      EscribirTexto(dir->Ruta("asound.conf"), "</usr/share/alsa/alsa.conf>\n"
                                              "pcm.prueba {\n type file\n slave.pcm \"null\"\n"
                                              " file \"" +
                                                 dir->Ruta("out.raw") +
                                                 "\"\n"
                                                 " infile \"" +
                                                 dir->Ruta("in.raw") + "\"\n format \"raw\"\n}\n");
      setenv("ALSA_CONFIG_PATH", dir->Ruta("asound.conf").c_str(), 1);
      ASSERT_EQ(0, allegro_init());
      RegistrarControladoresSonido();
      ASSERT_EQ(0, install_timer());
   }

   static void Instalar()
   {
      Configurar("digi_card = ALSA\nalsa_device = prueba\n");
      ASSERT_EQ(0, install_sound(DIGI_AUTODETECT, MIDI_NONE, NULL)) << allegro_error;
      ASSERT_EQ(DIGI_ALSA, digi_card);
      ASSERT_EQ(ControladorAlsa(), digi_driver);
      ASSERT_EQ(0, install_sound_input(DIGI_AUTODETECT, MIDI_NONE)) << allegro_error;
      ASSERT_EQ(ControladorAlsa(), digi_input_driver);
   }
};

TEST_F(Alsa, CapturaEn8Y16BitsBitExacta)
{
   for (int bits : {8, 16}) {
      SCOPED_TRACE(bits);
      std::vector<uint8_t> crudo = Ruido(11025 * 2 * 2, 11);
      EscribirFichero(dir->Ruta("in.raw"), crudo);
      Instalar();
      EXPECT_EQ(24, get_sound_input_cap_bits());
      EXPECT_TRUE(get_sound_input_cap_stereo());
      EXPECT_EQ(2, get_sound_input_cap_parm(11025, bits, FALSE));
      int tam = start_sound_input(11025, bits, FALSE);
      ASSERT_EQ(551 * bits / 8, tam);
      std::vector<uint8_t> bloque((size_t)tam);
      for (int k = 0; k < 15; k++) {
         double limite = AhoraSegundos() + 1.0;
         while (read_sound_input(bloque.data()) == 0 && AhoraSegundos() < limite)
            Dormir(0.001);
         std::vector<uint8_t> esperado(crudo.begin() + (long)k * tam, crudo.begin() + (long)(k + 1) * tam);
         if (bits == 16)
            for (int i = 1; i < tam; i += 2)
               esperado[(size_t)i] ^= 0x80;  // S16_LE from the device, unsigned to the program
         ASSERT_EQ(esperado, bloque) << "bloque " << k;
      }
      stop_sound_input();
      EXPECT_EQ(0, read_sound_input(bloque.data()));
      ASSERT_EQ(tam, start_sound_input(11025, bits, FALSE));
      remove_sound();
   }
}

TEST_F(Alsa, LaReproduccionLlegaAlDispositivo)
{
   EscribirFichero(dir->Ruta("in.raw"), Ruido(1000, 1));
   Instalar();
   SAMPLE *s = create_sample(8, FALSE, 11025, 1103);
   for (int i = 0; i < 1103; i++)
      ((unsigned char *)s->data)[i] = (i / 10) % 2 ? 0xFF : 0x00;
   int voz = allocate_voice(s);
   voice_set_volume(voz, 255);
   voice_start(voz);
   double limite = AhoraSegundos() + 2.0;
   while (voice_get_position(voz) >= 0 && AhoraSegundos() < limite)
      Dormir(0.005);
   EXPECT_LT(voice_get_position(voz), 0);
   deallocate_voice(voz);
   remove_sound();
   destroy_sample(s);
   // Default output: 44100 Hz, 16-bit stereo; a centred voice is at half
   // scale on each channel.
   std::vector<uint8_t> crudo = LeerFichero(dir->Ruta("out.raw"));
   int pico = 0;
   long primero = -1;
   long ultimo = -1;
   for (size_t i = 0; i + 1 < crudo.size(); i += 2) {
      int v = (int16_t)(crudo[i] | (crudo[i + 1] << 8));
      if (v != 0) {
         long frame = (long)(i / 4);
         if (primero < 0)
            primero = frame;
         ultimo = frame;
      }
      pico = std::max(pico, std::abs(v));
   }
   EXPECT_NEAR(16383, pico, 200);
   EXPECT_NEAR(4410, ultimo - primero + 1, 20);
}

// With the output closed (as a half-duplex device is while it captures) the
// output thread rests while nothing sounds; a voice started then still wakes
// it and is mixed, and dropped, at the real rate: it ends on time, not at
// once and not never.
TEST_F(Alsa, ConLaSalidaCerradaUnaVozAcabaASuTiempo)
{
   EscribirFichero(dir->Ruta("in.raw"), Ruido(1000, 1));
   Instalar();
   SuspenderSalida(TRUE);
   Dormir(0.3);
   SAMPLE *s = create_sample(8, FALSE, 11025, 3308);  // 0.3 s
   int voz = allocate_voice(s);
   double inicio = AhoraSegundos();
   voice_start(voz);
   while (voice_get_position(voz) >= 0 && AhoraSegundos() - inicio < 3.0)
      Dormir(0.005);
   double duracion = AhoraSegundos() - inicio;
   EXPECT_GT(duracion, 0.25);
   EXPECT_LT(duracion, 1.0);
   deallocate_voice(voz);
   SuspenderSalida(FALSE);
   remove_sound();
   destroy_sample(s);
}

TEST_F(Alsa, SinDispositivoFallaLimpio)
{
   Configurar("digi_card = ALSA\nalsa_card = 9\nalsa_pcmdevice = 0\n");
   EXPECT_EQ(-1, install_sound(DIGI_AUTODETECT, MIDI_NONE, NULL));
   EXPECT_NE('\0', allegro_error[0]);
   Configurar("digi_card = ALSA\nalsa_device = prueba\n");
   EXPECT_EQ(0, install_sound(DIGI_ALSA, MIDI_NONE, NULL)) << allegro_error;
}

}  // namespace

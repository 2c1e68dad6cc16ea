// The ALSA back end against software devices the test configures: the
// "file" plugin over "null", capturing from a file and playing into one,
// and the card with a clock of tests/platform/tarjeta_reloj.c, which
// signals once per period like real hardware. Runs under X: allegro_init
// and our registration.
#include <allegro.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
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
                                                 dir->Ruta("in.raw") + "\"\n format \"raw\"\n}\n" +
                                                 "pcm_type.reloj { lib \"" BRISALTO_TARJETA_RELOJ "\" }\n"
                                                 "pcm.periodo {\n type reloj\n latido \"periodo\"\n infile \"" +
                                                 dir->Ruta("in.raw") + "\"\n file \"" + dir->Ruta("tarjeta.raw") +
                                                 "\"\n}\n");
      setenv("ALSA_CONFIG_PATH", dir->Ruta("asound.conf").c_str(), 1);
      ASSERT_EQ(0, allegro_init());
      RegistrarControladoresSonido();
      ASSERT_EQ(0, install_timer());
   }

   static void Instalar(const char *dispositivo = "prueba")
   {
      Configurar(std::string("digi_card = ALSA\nalsa_device = ") + dispositivo + "\n");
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

// A 0.1 s voice at full scale on the output.
SAMPLE *Voz()
{
   SAMPLE *s = create_sample(8, FALSE, 11025, 1103);
   for (int i = 0; i < 1103; i++)
      ((unsigned char *)s->data)[i] = (i / 10) % 2 ? 0xFF : 0x00;
   return s;
}

// Frames of 16-bit stereo audio that are not silent.
long FramesConSonido(const std::vector<uint8_t> &crudo)
{
   long n = 0;
   for (size_t i = 0; i + 3 < crudo.size(); i += 4)
      n += crudo[i] != 0 || crudo[i + 1] != 0 || crudo[i + 2] != 0 || crudo[i + 3] != 0;
   return n;
}

bool EsperarReposo(bool reposo)
{
   for (double limite = AhoraSegundos() + 3; AhoraSegundos() < limite; Dormir(0.01))
      if (SalidaEnReposo() == reposo)
         return true;
   return false;
}

// On a card with a clock the output rests once silence has followed the
// last voice for a while: the device is stopped and nothing more is written
// to it. A voice started then starts the device again, and each voice
// reaches it whole.
TEST_F(Alsa, LaSalidaReposaEnSilencioYVuelveConLaVoz)
{
   EscribirFichero(dir->Ruta("in.raw"), Ruido(1000, 1));
   EscribirFichero(dir->Ruta("tarjeta.raw"), {});
   Instalar("periodo");
   SAMPLE *s = Voz();
   for (int vez = 1; vez <= 2; vez++) {
      SCOPED_TRACE(vez);
      play_sample(s, 255, 128, 1000, FALSE);
      ASSERT_TRUE(EsperarReposo(false)) << "playing";
      ASSERT_TRUE(EsperarReposo(true)) << "resting after the voice";
      size_t escrito = LeerFichero(dir->Ruta("tarjeta.raw")).size();
      Dormir(0.3);
      std::vector<uint8_t> crudo = LeerFichero(dir->Ruta("tarjeta.raw"));
      EXPECT_EQ(escrito, crudo.size()) << "written while resting";
      EXPECT_NEAR(4410 * vez, FramesConSonido(crudo), 20 * vez);
   }
   remove_sound();
   destroy_sample(s);
}

// On a card that signals once per period each capture block is handed over
// as soon as it is whole, not two together every other period (then half
// the blocks came a period, 50 ms, late). A loaded machine makes a few
// blocks late now and then, never half of them.
TEST_F(Alsa, CadaBloqueLlegaEnCuantoEstaEntero)
{
   std::vector<uint8_t> crudo = Ruido(11025 * 3, 5);
   EscribirFichero(dir->Ruta("in.raw"), crudo);
   Instalar("periodo");
   int tam = start_sound_input(11025, 8, FALSE);
   ASSERT_EQ(551, tam);
   double inicio = AhoraSegundos();
   std::vector<uint8_t> bloque((size_t)tam);
   std::vector<double> retrasos;
   for (int k = 0; k < 40; k++) {
      double limite = AhoraSegundos() + 1.0;
      while (read_sound_input(bloque.data()) == 0 && AhoraSegundos() < limite)
         Dormir(0.001);
      retrasos.push_back(AhoraSegundos() - inicio - (k + 1) * 551.0 / 11025);
      ASSERT_TRUE(Esperado(crudo, (size_t)k * tam, (size_t)tam, 8) == bloque)
         << "bloque " << k << " retraso " << retrasos.back();
   }
   stop_sound_input();
   remove_sound();
   std::vector<double> orden = retrasos;
   std::sort(orden.begin(), orden.end());
   std::string todos;
   for (double r : retrasos)
      todos += std::to_string((int)(r * 1000)) + " ";
   long tarde = std::count_if(retrasos.begin(), retrasos.end(), [](double r) { return r > 0.025; });
   EXPECT_LT(orden[orden.size() / 2], 0.015) << "ms after each block was whole: " << todos;
   EXPECT_LT(tarde, 10) << "blocks more than 25 ms late; ms after each block was whole: " << todos;
}

// A device that does not open: the install fails naming the device and
// ALSA's reason, whichever key named it.
TEST_F(Alsa, SinDispositivoFallaLimpio)
{
   const struct {
      const char *cfg, *error;
      int causa;
   } casos[] = {
      {"alsa_card = 9\nalsa_pcmdevice = 0\n", "ALSA: no se puede abrir hw:9,0 para reproducir: ", ENOENT},
      {"alsa_device = plughw:9,0\n", "ALSA: no se puede abrir plughw:9,0 para reproducir: ", ENOENT},
      {"alsa_device = plughw:CARD=NoEsta,DEV=0\n",
       "ALSA: no se puede abrir plughw:CARD=NoEsta,DEV=0 para reproducir: ", ENODEV},
   };
   for (const auto &c : casos) {
      Configurar(std::string("digi_card = ALSA\n") + c.cfg);
      allegro_error[0] = '\0';
      EXPECT_EQ(-1, install_sound(DIGI_AUTODETECT, MIDI_NONE, NULL));
      EXPECT_EQ(std::string(c.error) + strerror(c.causa), allegro_error);
   }
   Configurar("digi_card = ALSA\nalsa_device = prueba\n");
   EXPECT_EQ(0, install_sound(DIGI_ALSA, MIDI_NONE, NULL)) << allegro_error;
}

}  // namespace

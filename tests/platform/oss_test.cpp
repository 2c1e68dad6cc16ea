// The OSS back end through Debian's OSS emulation (alsa-oss): with its library
// preloaded, /dev/dsp, /dev/dsp1 and /dev/dsp2 are software ALSA devices the
// test configures. dsp0 and dsp1 are "file" plugins over "null", which move
// any amount at once: capture from a file, playback and the captured stream
// into WAV files whose headers tell the format the device was given. dsp2 is
// tarjeta_reloj.c, a card with a clock (so the back end waits for it) that
// can be unplugged or stalled. The library runs headless, as in the start
// with arguments.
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

// What a capture on the card with a clock gives while something goes wrong
// with the card: the blocks from the card until it failed, the silent ones
// after, and the card's stream again from its start once it is reopened.
struct CapturaInterrumpida {
   int datosAntes = 0;
   double ultimoDato = 0;  // arrival of the last block from the card
   int silencios = 0;
   double primerSilencio = 0, ultimoSilencio = 0;
   bool recuperada = false;
   std::string avisos;  // stderr meanwhile
};

class Oss : public PruebaDispositivo {
protected:
   static void SetUpTestSuite()
   {
      dir = new DirectorioPrueba;
      EscribirTexto(dir->Ruta("asound.conf"), "</usr/share/alsa/alsa.conf>\n"
                                              "pcm.dsp0 {\n type asym\n"
                                              " playback.pcm { type file slave.pcm \"null\" file \"" +
                                                 dir->Ruta("salida.wav") +
                                                 "\" format \"wav\" }\n"
                                                 " capture.pcm { type file slave.pcm \"null\" file \"" +
                                                 dir->Ruta("captura.wav") + "\" infile \"" + dir->Ruta("entrada.raw") +
                                                 "\" format \"wav\" }\n}\n"
                                                 "pcm.dsp1 { type file slave.pcm \"null\" file \"" +
                                                 dir->Ruta("otra.raw") + "\" infile \"" +
                                                 dir->Ruta("otra_entrada.raw") +
                                                 "\" format \"raw\" }\n"
                                                 "pcm_type.reloj { lib \"" BRISALTO_TARJETA_RELOJ "\" }\n"
                                                 "pcm.dsp2 {\n type asym\n"
                                                 " playback.pcm { type reloj file \"" +
                                                 dir->Ruta("reloj.raw") +
                                                 "\" }\n"
                                                 " capture.pcm { type reloj infile \"" +
                                                 dir->Ruta("entrada.raw") + "\" falla \"" + dir->Ruta("desenchufada") +
                                                 "\" parada \"" + dir->Ruta("parada") +
                                                 "\" }\n}\n"
                                                 // The emulation falls back on "default" when a device does
                                                 // not open: never a real card here.
                                                 "pcm.!default { type hw card 31 }\n");
      setenv("ALSA_CONFIG_PATH", dir->Ruta("asound.conf").c_str(), 1);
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

   // The next block, waiting for it up to `segundos`.
   static bool SiguienteBloque(std::vector<uint8_t> *bloque, double segundos = 1.0)
   {
      double limite = AhoraSegundos() + segundos;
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

   static CapturaInterrumpida Interrumpir(const std::string &fichero, double segundos);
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
      {"", 44100, 2, 16383},                   // default; a centred voice is at half scale on each channel
      {"sound_freq = -1\n", 44100, 2, 16383},  // the setup utility's "default"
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
   allegro_error[0] = '\0';
   EXPECT_EQ(-1, install_sound(DIGI_AUTODETECT, MIDI_NONE, NULL));
   EXPECT_EQ("OSS: no se puede abrir " + dir->Ruta("no_hay_dsp") + " para reproducir: " + strerror(ENOENT),
             allegro_error);
}

// Capture on the card with a clock: blocks come at the card's pace (the
// back end waits in poll for it) and bit-exact.
TEST_F(Oss, ConRelojLaCapturaVaAlPasoDelDispositivo)
{
   std::vector<uint8_t> crudo = Ruido(11025 * 3, 3);
   EscribirFichero(dir->Ruta("entrada.raw"), crudo);
   Instalar("oss_driver = /dev/dsp2\n");
   double inicio = AhoraSegundos();
   int tam = start_sound_input(11025, 8, FALSE);
   ASSERT_EQ(551, tam);
   std::vector<uint8_t> bloque((size_t)tam);
   std::vector<double> llegadas;
   for (int k = 0; k < 20; k++) {
      ASSERT_TRUE(SiguienteBloque(&bloque)) << "bloque " << k;
      llegadas.push_back(AhoraSegundos() - inicio);
      ASSERT_EQ(Esperado(crudo, (size_t)k * tam, (size_t)tam, 8), bloque) << "bloque " << k;
   }
   double duracionBloque = 551.0 / 11025;
   EXPECT_GE(llegadas[0], duracionBloque - 0.005) << "a block before the card had it";
   EXPECT_LT(llegadas[0], duracionBloque + 0.25);
   EXPECT_NEAR(duracionBloque, (llegadas[19] - llegadas[0]) / 19, duracionBloque * 0.1);
}

// Playback on the card with a clock: the output thread writes at the card's
// pace, not ahead of it. A voice loops all along (with nothing to play the
// output would rest after a second of silence and write nothing).
TEST_F(Oss, ConRelojLaSalidaVaAlPasoDelDispositivo)
{
   EscribirFichero(dir->Ruta("entrada.raw"), Ruido(1000, 1));
   unlink(dir->Ruta("reloj.raw").c_str());
   Configurar("digi_card = OSSD\noss_driver = /dev/dsp2\nsound_freq = 22050\nsound_stereo = 0\n");
   ASSERT_EQ(0, install_sound(DIGI_AUTODETECT, MIDI_NONE, NULL)) << allegro_error;
   SAMPLE *voz = create_sample(8, FALSE, 22050, 2205);
   for (int i = 0; i < 2205; i++)
      ((unsigned char *)voz->data)[i] = (i / 10) % 2 ? 0xC0 : 0x40;
   double inicio = AhoraSegundos();
   play_sample(voz, 255, 128, 1000, TRUE);
   struct timespec t = {2, 0};
   nanosleep(&t, NULL);
   // The card played until the stop was asked for; the stop itself (joining
   // the output thread) can take a while on a busy machine, time in which
   // the card no longer plays.
   double corridos = AhoraSegundos() - inicio;
   remove_sound();
   destroy_sample(voz);
   double segundos = (double)LeerFichero(dir->Ruta("reloj.raw")).size() / (22050 * 2);
   EXPECT_GE(segundos, corridos - 0.1);
   EXPECT_LE(segundos, corridos + 0.3) << "written ahead of the card by more than its buffer";
}

// Runs the capture, creates the file `fichero` of the card (its `falla` or
// `parada`) once five blocks came, and removes it `segundos` later.
CapturaInterrumpida Oss::Interrumpir(const std::string &fichero, double segundos)
{
   CapturaInterrumpida r;
   std::vector<uint8_t> crudo = Ruido(11025 * 10, 4);
   EscribirFichero(dir->Ruta("entrada.raw"), crudo);
   testing::internal::CaptureStderr();
   int tam = start_sound_input(11025, 8, FALSE);
   std::vector<uint8_t> bloque((size_t)tam);
   const std::vector<uint8_t> silencio((size_t)tam, 0x80);
   double quitar = 0;
   double limite = AhoraSegundos() + 10;
   while (AhoraSegundos() < limite && SiguienteBloque(&bloque, 3.0)) {
      if (r.silencios == 0 && bloque == Esperado(crudo, (size_t)r.datosAntes * tam, (size_t)tam, 8)) {
         r.ultimoDato = AhoraSegundos();
         if (++r.datosAntes == 5) {
            EscribirTexto(dir->Ruta(fichero), "");
            quitar = AhoraSegundos() + segundos;
         }
      } else if (bloque == silencio) {
         r.primerSilencio = r.silencios++ == 0 ? AhoraSegundos() : r.primerSilencio;
         r.ultimoSilencio = AhoraSegundos();
      } else {
         r.recuperada = r.silencios > 0 && bloque == Esperado(crudo, 0, (size_t)tam, 8);
         break;
      }
      if (quitar > 0 && AhoraSegundos() > quitar)
         unlink(dir->Ruta(fichero).c_str());
   }
   unlink(dir->Ruta(fichero).c_str());
   r.avisos = testing::internal::GetCapturedStderr();
   return r;
}

constexpr const char *AVISOS_CAPTURA =
   "OSS: captura de sonido perdida; se reintenta cada 3 s\nOSS: captura de sonido recuperada\n";

// Unplugged for a second: the read fails at once; silent blocks at the
// block rate, one line on stderr, the card back at the next retry.
TEST_F(Oss, ConRelojLaCapturaDesenchufadaDaSilencioAlRitmoYSeRecupera)
{
   Instalar("oss_driver = /dev/dsp2\n");
   CapturaInterrumpida r = Interrumpir("desenchufada", 1.0);
   ASSERT_TRUE(r.recuperada) << r.datosAntes << " blocks, " << r.silencios << " silent blocks\n" << r.avisos;
   EXPECT_NEAR(20.0, (r.silencios - 1) / (r.ultimoSilencio - r.primerSilencio), 1.0);
   EXPECT_NEAR(SEGUNDOS_REINTENTO * 20, r.silencios, 6);
   EXPECT_LT(r.primerSilencio - r.ultimoDato, 0.3) << "the failed read is a loss at once";
   EXPECT_EQ(AVISOS_CAPTURA, r.avisos);
}

// A card whose clock stops is given up after 2 s without moving, then
// treated as unplugged.
TEST_F(Oss, ConRelojUnaCapturaParadaSeDaPorPerdidaALosDosSegundos)
{
   Instalar("oss_driver = /dev/dsp2\n");
   CapturaInterrumpida r = Interrumpir("parada", 2.5);
   ASSERT_TRUE(r.recuperada) << r.datosAntes << " blocks, " << r.silencios << " silent blocks\n" << r.avisos;
   EXPECT_GE(r.primerSilencio - r.ultimoDato, 2.0) << "given up before 2 s without moving";
   EXPECT_LT(r.primerSilencio - r.ultimoDato, 2.3);
   EXPECT_EQ(AVISOS_CAPTURA, r.avisos);
}

// A card unplugged between the install and the first start of the capture:
// that start fails with the device and the reason, and a start once it is
// back works. Unplugged before a later start (after a playback, say), it
// is a device lost: the start goes on with silence and the card is tried
// again.
TEST_F(Oss, ConRelojUnaCapturaQueNoAbreAlArrancarSeRechazaConElMotivo)
{
   EscribirFichero(dir->Ruta("entrada.raw"), Ruido(11025 * 10, 4));
   Instalar("oss_driver = /dev/dsp2\n");
   EscribirTexto(dir->Ruta("desenchufada"), "");
   EXPECT_EQ(0, start_sound_input(11025, 8, FALSE));
   // The reason is the emulation's errno for the card's refusal.
   std::string error = allegro_error;
   const std::string comienzo = "OSS: no se puede abrir /dev/dsp2 para grabar: ";
   EXPECT_EQ(comienzo, error.substr(0, comienzo.size()));
   EXPECT_GT(error.size(), comienzo.size());
   unlink(dir->Ruta("desenchufada").c_str());
   ASSERT_EQ(551, start_sound_input(11025, 8, FALSE));
   stop_sound_input();

   EscribirTexto(dir->Ruta("desenchufada"), "");
   testing::internal::CaptureStderr();
   EXPECT_EQ(551, start_sound_input(11025, 8, FALSE));
   std::vector<uint8_t> bloque(551);
   EXPECT_TRUE(SiguienteBloque(&bloque));
   EXPECT_EQ(std::vector<uint8_t>(551, 0x80), bloque);
   stop_sound_input();
   unlink(dir->Ruta("desenchufada").c_str());
   EXPECT_EQ("OSS: captura de sonido perdida; se reintenta cada 3 s\n", testing::internal::GetCapturedStderr());
}

}  // namespace

// The tests run under the emulation: the process starts itself again with
// the emulation's library preloaded. It is not built with the sanitizers,
// so AddressSanitizer must not insist on coming first.
int main(int argc, char **argv)
{
   const char *precarga = BRISALTO_AOSS;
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

// The recorded identification: a PCM WAV of every accepted format (8 or 16
// bits, mono or stereo, any rate) becomes a library sample of the WAV's own
// rate and channels, its samples as they were; anything else is refused
// with its reason, a FIFO without waiting on it. Then the identification's
// three kinds on the air.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "comun/parametros.h"
#include "comun/parametros_identificacion.h"
#include "engine/ciclo.h"
#include "engine/identificacion.h"
#include "engine/reproduccion.h"
#include "engine/sonidos_identificacion.h"
#include "directorio_temporal.h"
#include "estacion_prueba.h"
#include "motor_prueba.h"

namespace {

// Appends the low `bytes` bytes of valor, least significant first, as WAV fields need: 11025 in 4
// bytes becomes 11 2B 00 00 in hexadecimal.
void Poner(std::string *s, uint32_t valor, int bytes)
{
   for (int i = 0; i < bytes; i++)
      *s += (char)((valor >> (8 * i)) & 0xFF);
}

// A canonical WAV of `datos` with these header fields.
std::string Wav(int canales, int radio, int bits, const std::string &datos)
{
   // Bytes per frame, over all channels: 2 channels of 16 bits give 4. The byte rate below is
   // derived from it.
   int alineacion = canales * bits / 8;
   std::string w = "RIFF";
   // The RIFF size leaves out the 8 bytes up to and including itself: 4 of WAVE, 24 of the format
   // chunk and 8 of the data chunk's header make 36.
   Poner(&w, (uint32_t)(36 + datos.size()), 4);
   w += "WAVEfmt ";
   Poner(&w, 16, 4);
   Poner(&w, 1, 2);
   Poner(&w, (uint32_t)canales, 2);
   Poner(&w, (uint32_t)radio, 4);
   Poner(&w, (uint32_t)(radio * alineacion), 4);
   Poner(&w, (uint32_t)alineacion, 2);
   Poner(&w, (uint32_t)bits, 2);
   w += "data";
   Poner(&w, (uint32_t)datos.size(), 4);
   return w + datos;
}

// `bytes` bytes that differ from frame to frame and channel to channel.
std::string Datos(size_t bytes)
{
   std::string d;
   // The i / 3 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, byte 256 is 85.
   for (size_t i = 0; i < bytes; i++)
      d += (char)((i * 37 + i / 3) & 0xFF);
   return d;
}

class VozIdentificacion : public ::testing::Test {
protected:
   DirectorioTemporal directorio;
   void TearDown() override { DestruirSonidosIdentificacion(); }
};

TEST_F(VozIdentificacion, CadaFormatoAdmitidoASuFrecuencia)
{
   for (int bits : {8, 16}) {
      for (int canales : {1, 2}) {
         for (int radio : {8000, 11025, 22050, 44100, 48000}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(canales) + " channels, " +
                         std::to_string(radio) + " Hz");
            const int frames = 1000;
            std::string datos = Datos((size_t)frames * canales * bits / 8);
            EscribirFichero("voz.wav", Wav(canales, radio, bits, datos));
            std::string causa;
            ASSERT_EQ(CargarVozIdentificacion("voz.wav", &causa), TRUE) << causa;
            const SAMPLE *m = sonidoVozIdentificacion;
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->bits, bits);
            EXPECT_EQ(m->stereo != 0, canales == 2);
            EXPECT_EQ(m->freq, radio);
            EXPECT_EQ(m->len, (unsigned long)frames);
            const unsigned char *u8 = (const unsigned char *)m->data;
            const unsigned short *u16 = (const unsigned short *)m->data;
            // One flag gathers the comparison, so a mismatch gives one failure per format and not
            // one per sample.
            bool iguales = true;
            for (size_t i = 0; i < (size_t)frames * canales; i++) {
               if (bits == 8) {
                  iguales = iguales && u8[i] == (unsigned char)datos[i];
               } else {
                  // Both bytes go through unsigned char first; a negative low byte would otherwise
                  // spread its sign over the high one.
                  int16_t wav = (int16_t)((unsigned char)datos[2 * i] | ((unsigned char)datos[2 * i + 1] << 8));
                  // WAV holds 16-bit samples signed and Allegro unsigned, so -32768 must arrive as
                  // 0 and 0 as 32768; 8-bit samples are unsigned in both.
                  iguales = iguales && u16[i] == (unsigned short)(wav + 32768);
               }
            }
            EXPECT_TRUE(iguales);
         }
      }
   }
}

TEST_F(VozIdentificacion, LoQueNoSirveSeRechazaConSuMotivo)
{
   // Nobody opens the FIFO for writing, so a loader that simply opened it to read would block here
   // for good.
   ASSERT_EQ(mkfifo("fifo.wav", 0644), 0);
   ASSERT_EQ(mkdir("directorio.wav", 0755), 0);
   EscribirFichero("texto.wav", "esto no es un WAV\n");
   // 300 bytes are 100 whole frames of 3 bytes, which leaves the depth as the reason to refuse.
   EscribirFichero("24bits.wav", Wav(1, 11025, 24, Datos(300)));
   EscribirFichero("3canales.wav", Wav(3, 11025, 16, Datos(600)));
   EscribirFichero("vacio.wav", Wav(1, 11025, 16, ""));
   // The header still announces 600 bytes of audio while 500 remain.
   std::string cortado = Wav(1, 11025, 16, Datos(600));
   EscribirFichero("cortado.wav", cortado.substr(0, cortado.size() - 100));
   EscribirFichero("bueno.wav", Wav(1, 11025, 8, Datos(100)));
   std::string causa;
   // A good message is loaded first so that each refusal can be seen to leave its pointer
   // unchanged.
   ASSERT_EQ(CargarVozIdentificacion("bueno.wav", &causa), TRUE) << causa;
   const SAMPLE *bueno = sonidoVozIdentificacion;
   struct Caso {
      const char *fichero;
      const char *causa;
   };
   const Caso casos[] = {
      {"no_esta.wav", "No such file or directory"},
      {"fifo.wav", "no es un fichero normal"},
      {"directorio.wav", "no es un fichero normal"},
      {"texto.wav", "no es un fichero WAV"},
      {"24bits.wav", "solo se admiten 8 o 16 bits"},
      {"3canales.wav", "solo se admiten 1 o 2 canales"},
      {"vacio.wav", "no contiene audio"},
      {"cortado.wav", "fichero truncado"},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.fichero);
      // Cleared so that a reason left by the case before cannot pass for this one's.
      causa.clear();
      EXPECT_EQ(CargarVozIdentificacion(c.fichero, &causa), FALSE);
      EXPECT_EQ(causa, c.causa);
      EXPECT_EQ(sonidoVozIdentificacion, bueno) << "the message read before is kept";
   }
}

// The identification's kinds, on a transmission of its own: the status line
// names it; the Morse and then the recorded message, the Morse ending with a
// word space before it.
TEST_F(CicloPrueba, LasTresClasesDeIdentificacion)
{
   struct Caso {
      int modo;
      std::string dentro;
      std::string linea;
      int unidadesMorse;  // "EA4XYZ": 67, and 7 of a word space
   };
   const Caso casos[] = {
      {IDENTIFICACION_CW, "linea voz:cw", "identificacion EA4XYZ CW", 67},
      {IDENTIFICACION_VOZ, "linea voz:voz", "identificacion EA4XYZ VOZ", 0},
      {IDENTIFICACION_CW_VOZ, "linea voz:cw voz:voz", "identificacion EA4XYZ CW+VOZ", 74},
   };
   DirectorioTemporal directorio;
   // 1000 stereo frames at 44100 Hz, a different rate from the 11025 Hz given for the Morse.
   EscribirFichero("voz.wav", Wav(2, 44100, 16, Datos(4000)));
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.linea);
      strcpy(indicativo, "EA4XYZ");
      modoIdentificacion = c.modo;
      cwPpm = 20;
      std::string causa;
      ASSERT_EQ(CargarVozIdentificacion("voz.wav", &causa), TRUE) << causa;
      ASSERT_EQ(CrearSonidosIdentificacion(11025), TRUE);
      NombrarMuestra(sonidoMorse, "cw");
      NombrarMuestra(sonidoVozIdentificacion, "voz");
      // In voice mode a missing Morse sample counts as length 0, the value expected there.
      long largoMorse = (sonidoMorse == nullptr) ? 0 : (long)sonidoMorse->len;
      // At 20 words per minute a unit lasts 60 ms. CW alone gives 67 * 60 * 11025 / 1000 =
      // 44320.5, rounded to 44321, plus 55 samples of fall, 44376 in all; with the message after
      // it, 74 units give 48951 and no fall is added.
      long esperado = std::lround(c.unidadesMorse * 60.0 * 11025 / 1000.0) + ((c.modo == IDENTIFICACION_CW) ? 55 : 0);
      EXPECT_EQ(largoMorse, esperado) << "a 5 ms fall after the last element, or the word space";
      Arrancar();
      // Lines printed while starting are dropped, so the one counted below comes from the
      // identification.
      lineasConsola.clear();
      EnviarIdentificacion();
      EXPECT_EQ(TomarEventos(), "capt- RTS+ V4 " + c.dentro + " V3 RTS- espera1 V1 capt+");
      ASSERT_EQ(lineasConsola.size(), 1u);
      EXPECT_EQ(lineasConsola[0].texto, c.linea);
      EXPECT_EQ(volumenUltimaVoz, volumenMaestro);
      DestruirSonidosIdentificacion();
   }
}

}  // namespace

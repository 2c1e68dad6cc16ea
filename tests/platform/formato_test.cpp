/*
 * Checks the sample arithmetic behind the capture: how large a block is, which formats are
 * accepted, and how WAV frames or raw device samples become unsigned samples. The WAV tests build
 * a file in memory and parse it through the Wav helper, so the conversion gets its input from the
 * real parser. Expected bytes are written out by hand or taken from the generated noise. The tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/formato_captura.h"
#include "tests/platform/apoyo.h"

namespace {

// A parse failure is reported with its reason but does not stop the test, which goes on with
// whatever wav holds.
AudioWav Wav(int frecuencia, int canales, int bits, const std::vector<uint8_t> &datos)
{
   AudioWav wav;
   std::string error;
   std::vector<uint8_t> bytes = WavPcm(frecuencia, canales, bits, datos);
   EXPECT_EQ(0, InterpretarWav(bytes.data(), bytes.size(), &wav, &error)) << error;
   return wav;
}

TEST(TamBloqueCaptura, UnVeinteavoDeSegundoFijoPorFormato)
{
   // The division by 20 is cut to whole frames before the frame size is applied: 22050 / 20 gives
   // 1102 frames, and at 4 bytes each that is 4408, not 4410. Formats that are not supported give
   // 0.
   struct {
      int frecuencia, bits, estereo, bytes;
   } casos[] = {
      {11025, 8, 0, 551},   {11025, 16, 0, 1102}, {22050, 16, 1, 4408}, {44100, 8, 0, 2205}, {8000, 8, 0, 400},
      {48000, 16, 0, 4800}, {11025, 24, 0, 0},    {96000, 8, 0, 0},     {0, 8, 0, 0},
   };
   for (auto &c : casos)
      EXPECT_EQ(c.bytes, TamBloqueCaptura(c.frecuencia, c.bits, c.estereo))
         << c.frecuencia << " " << c.bits << " " << c.estereo;
}

TEST(RespuestaParametrosCaptura, ImposibleOtraFrecuenciaODuplex)
{
   EXPECT_EQ(0, RespuestaParametrosCaptura(0, 2, 11025, 8, 0));
   // Asking above the frequency in the first argument answers with that frequency negated; asking
   // below it, as in the next two cases, returns the second argument.
   EXPECT_EQ(-44100, RespuestaParametrosCaptura(44100, 2, 48000, 16, 0));
   EXPECT_EQ(2, RespuestaParametrosCaptura(48000, 2, 11025, 16, 0));
   EXPECT_EQ(1, RespuestaParametrosCaptura(48000, 1, 11025, 8, 0));
   EXPECT_EQ(0, RespuestaParametrosCaptura(48000, 2, 11025, 24, 0));
}

TEST(ConvertirDesdeWav, MismoFormatoEsExacto)
{
   std::vector<uint8_t> datos8 = Ruido(1000, 3);
   AudioWav w8 = Wav(11025, 1, 8, datos8);
   std::vector<uint8_t> bloque(551);
   ConvertirDesdeWav(&w8, 100, 551, 11025, 8, 0, bloque.data());
   EXPECT_TRUE(std::equal(bloque.begin(), bloque.end(), datos8.begin() + 100));

   std::vector<uint8_t> datos16 = Ruido(2000, 4);
   AudioWav w16 = Wav(22050, 1, 16, datos16);
   std::vector<uint8_t> b16(200);
   // The start is counted in frames, so frame 10 of a 16-bit mono file begins at byte 20.
   ConvertirDesdeWav(&w16, 10, 100, 22050, 16, 0, b16.data());
   for (int i = 0; i < 100; i++) {
      EXPECT_EQ(datos16[20 + 2 * i], b16[2 * i]);
      EXPECT_EQ(datos16[21 + 2 * i] ^ 0x80, b16[2 * i + 1]);  // signed file, unsigned capture
   }
}

TEST(ConvertirDesdeWav, BitsCanalesYFinDelFichero)
{
   // 16-bit stereo file: left 0x4000, right 0x2000 -> mono 8-bit 0x30 + 0x80.
   std::vector<uint8_t> estereo;
   for (int i = 0; i < 4; i++)
      estereo.insert(estereo.end(), {0x00, 0x40, 0x00, 0x20});
   AudioWav w = Wav(8000, 2, 16, estereo);
   std::vector<uint8_t> b(6);
   // Six frames are asked of a four-frame file; the last two must come out as silence, 0x80.
   ConvertirDesdeWav(&w, 0, 6, 8000, 8, 0, b.data());
   EXPECT_EQ((std::vector<uint8_t>{0xB0, 0xB0, 0xB0, 0xB0, 0x80, 0x80}), b);

   // 8-bit mono file into 16-bit stereo capture: both channels, high byte.
   AudioWav m = Wav(8000, 1, 8, {0x90});
   std::vector<uint8_t> b2(8);
   // The file has a single frame, so the second stereo frame is 16-bit silence: 0x8000, low byte
   // first, on both channels.
   ConvertirDesdeWav(&m, 0, 2, 8000, 16, 1, b2.data());
   EXPECT_EQ((std::vector<uint8_t>{0x00, 0x90, 0x00, 0x90, 0x00, 0x80, 0x00, 0x80}), b2);
}

TEST(ConvertirDesdeWav, CambioDeFrecuenciaInterpola)
{
   // 8000 Hz file 0x80, 0xC0 read at 16000 Hz: 0x80, 0xA0 (midpoint), 0xC0.
   AudioWav w = Wav(8000, 1, 8, {0x80, 0xC0, 0xC0});
   std::vector<uint8_t> b(3);
   ConvertirDesdeWav(&w, 0, 3, 16000, 8, 0, b.data());
   EXPECT_EQ((std::vector<uint8_t>{0x80, 0xA0, 0xC0}), b);
   // 16000 Hz file read at 8000 Hz takes every other sample.
   AudioWav r = Wav(16000, 1, 8, {1, 2, 3, 4, 5, 6});
   // Each output frame advances two file frames, so frames 0, 2 and 4 are read: 1, 3 and 5.
   ConvertirDesdeWav(&r, 0, 3, 8000, 8, 0, b.data());
   EXPECT_EQ((std::vector<uint8_t>{1, 3, 5}), b);
}

TEST(LlenarSilencio, ValorMedio)
{
   std::vector<uint8_t> b(4, 0);
   // The length is in bytes for both widths: four 8-bit samples here, two 16-bit ones in the next
   // call.
   LlenarSilencio(b.data(), 4, 8);
   EXPECT_EQ((std::vector<uint8_t>{0x80, 0x80, 0x80, 0x80}), b);
   LlenarSilencio(b.data(), 4, 16);
   EXPECT_EQ((std::vector<uint8_t>{0x00, 0x80, 0x00, 0x80}), b);
}

// What the device captured (U8, or S16_LE for 16 bits and for 8 bits on a
// device without U8) becomes the library's unsigned samples.
TEST(CrudoASinSigno, DelFormatoDelDispositivoAlDelPrograma)
{
   const std::vector<uint8_t> u8 = {0x00, 0x80, 0xFF};
   const std::vector<uint8_t> s16 = {0x00, 0x80, 0x00, 0x00, 0xFF, 0x7F};  // -32768, 0, 32767
   // Going from signed to unsigned flips the top bit of the high byte: -32768 becomes 0x0000 and 0
   // becomes 0x8000. For 8 bits only that high byte is kept, so 32767 (0x7FFF) ends as 0xFF.
   struct {
      const std::vector<uint8_t> *crudo;
      bool firmado;
      int bits;
      std::vector<uint8_t> esperado;
   } casos[] = {
      {&u8, false, 8, {0x00, 0x80, 0xFF}},
      {&s16, true, 16, {0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF}},
      {&s16, true, 8, {0x00, 0x80, 0xFF}},
   };
   for (auto &c : casos) {
      // One extra byte of 0x55 follows the block to show a write past its end; it is removed
      // before the contents are compared.
      std::vector<uint8_t> destino(c.esperado.size() + 1, 0x55);
      CrudoASinSigno(c.crudo->data(), c.firmado, c.bits, 3, destino.data());
      EXPECT_EQ(0x55, destino.back()) << c.bits << (c.firmado ? " S16" : " U8") << ": wrote past the block";
      destino.pop_back();
      EXPECT_EQ(c.esperado, destino) << c.bits << (c.firmado ? " S16" : " U8");
   }
}

}  // namespace

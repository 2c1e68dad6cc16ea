/*
 * Checks how a captured block becomes a level, and how capture reads and restarts. The level is
 * the mean distance of the bytes from 128, left in the global media; 16-bit blocks are first
 * folded in place, each high byte overwriting its low byte. The capture tests queue blocks in
 * bloquesPendientes and compare the globals and logged events afterwards.
 */
#include <allegro.h>
#include <gtest/gtest.h>
#include <vector>

#include "engine/captura.h"
#include "estacion_prueba.h"
#include "comun/parametros.h"

namespace {

// Takes the block by value because folding rewrites it; bufferSonido points into that copy, so it
// is cleared before the copy dies.
int NivelDe(std::vector<unsigned char> bloque, int bits)
{
   bitsSample = bits;
   tamBuffer = (int)bloque.size();
   bufferSonido = bloque.data();
   CalcularMedia();
   bufferSonido = NULL;
   return media;
}

TEST(Nivel, BloquesUniformes8Bits)
{
   RestablecerParametros();
   EXPECT_EQ(NivelDe(std::vector<unsigned char>(100, 128), 8), 0);
   // The scale is lopsided: byte 0 lies 128 from the centre, byte 255 only 127.
   EXPECT_EQ(NivelDe(std::vector<unsigned char>(100, 0), 8), 128);
   EXPECT_EQ(NivelDe(std::vector<unsigned char>(100, 255), 8), 127);
   EXPECT_EQ(NivelDe(std::vector<unsigned char>(100, 127), 8), 1);
}

TEST(Nivel, MediaTruncada)
{
   RestablecerParametros();
   // Deviations 0, 0, 0, 3: 3 / 4 truncates to 0; 7 / 4 to 1.
   EXPECT_EQ(NivelDe({128, 128, 128, 131}, 8), 0);
   EXPECT_EQ(NivelDe({128, 128, 124, 131}, 8), 1);
}

TEST(Nivel, Plegado16BitsEnSuSitio)
{
   RestablecerParametros();
   // Samples low byte first: 0x8000, 0x90ff, 0x7001.
   std::vector<unsigned char> bloque = {0x00, 0x80, 0xff, 0x90, 0x01, 0x70};
   // Set up by hand instead of through NivelDe, whose copy would hide the folded bytes.
   bitsSample = 16;
   tamBuffer = 6;
   bufferSonido = bloque.data();
   CalcularMedia();
   bufferSonido = NULL;
   EXPECT_EQ(bloque, (std::vector<unsigned char>{0x80, 0x80, 0x90, 0x90, 0x70, 0x70}));
   // Deviations 0, 0, 16, 16, 16, 16 over 6 bytes.
   EXPECT_EQ(media, 64 / 6);
}

TEST(Nivel, Bloque16BitsIgualQueSusBytesAltos)
{
   RestablecerParametros();
   std::vector<unsigned char> bloque16, bloque8;
   for (int i = 0; i < 441; i++) {
      unsigned char alto = (unsigned char)(i * 37 % 256);
      bloque16.push_back((unsigned char)(i * 11));
      bloque16.push_back(alto);
      bloque8.push_back(alto);
   }
   // The low bytes differ but must not count. Each high byte is summed twice over twice as many
   // bytes, so the truncated mean is the same.
   EXPECT_EQ(NivelDe(bloque16, 16), NivelDe(bloque8, 8));
}

TEST(Nivel, BloqueImparDe16BitsNoTocaElUltimoByte)
{
   RestablecerParametros();
   std::vector<unsigned char> bloque = {0x10, 0x80, 0x33};
   bitsSample = 16;
   // Three bytes make one whole pair; the unpaired 0x33 has no high byte to fold.
   tamBuffer = 3;
   bufferSonido = bloque.data();
   CalcularMedia();
   bufferSonido = NULL;
   EXPECT_EQ(bloque, (std::vector<unsigned char>{0x80, 0x80, 0x33}));
}

class Captura : public ::testing::Test {
protected:
   std::vector<unsigned char> buffer;

   void SetUp() override
   {
      IniciarEstacionPrueba();
      ReiniciarEstacionPrueba();
      RestablecerParametros();
      radioSample = 11025;
      tamBuffer = tamBloqueCaptura = 551;
      buffer.assign(tamBuffer, 0x80);
      bufferSonido = buffer.data();
   }

   void TearDown() override { bufferSonido = NULL; }
};

TEST_F(Captura, LecturaSinBloqueNoTocaNada)
{
   // Marker values: a read that finds no block must leave both the old level and the buffer alone.
   media = 42;
   buffer[0] = 7;
   EXPECT_EQ(LeerBloque(), 0);
   EXPECT_EQ(numBytes, 0);
   EXPECT_EQ(buffer[0], 7);
   EXPECT_EQ(media, 42);

   bloquesPendientes.push_back(BloqueNivel(551, 20, 0));
   EXPECT_NE(LeerBloque(), 0);
   EXPECT_NE(numBytes, 0);
   EXPECT_EQ(buffer, BloqueNivel(551, 20, 0));
}

TEST_F(Captura, ReinicioConElMismoTamano)
{
   EXPECT_NO_THROW(ReiniciarCaptura());
   EXPECT_EQ(TomarEventos(), "capt+");
   EXPECT_EQ(tamAnterior, 551);
   EXPECT_EQ(tamBuffer, 551);
}

TEST_F(Captura, ReinicioConOtroTamanoEsFatal)
{
   // One byte of difference is enough, as the restart demands the same block size as before.
   tamBloqueCaptura = 552;
   try {
      ReiniciarCaptura();
      FAIL() << "no fatal error";
   } catch (const ErrorFatal &e) {
      EXPECT_EQ(e.mensaje, "Fallo memoria buffer al grabar en REPETIDOR\n");
   }
   EXPECT_EQ(tamAnterior, 551);
   // Brings tamBuffer back in line with the 551 bytes that the fixture's buffer really has.
   tamBuffer = 551;
}

}  // namespace

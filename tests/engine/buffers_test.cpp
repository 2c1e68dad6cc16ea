/*
 * Checks two in-memory stores: the array of ten equal blocks, and the sample that holds a
 * recording for playback. The block tests allocate and free the array around each case and look
 * straight at its bytes and counter. The recording tests set the globals, point bufferSonido at
 * the fixture's own block and create the sample, in that order, before feeding blocks through it.
 * Blocks are filled with different byte values, so the contents show which ones were kept and
 * where.
 */
#include <allegro.h>
#include <gtest/gtest.h>
#include <vector>

#include "engine/buffers.h"
#include "engine/captura.h"
#include "engine/ciclo.h"
#include "estacion_prueba.h"
#include "comun/parametros.h"

namespace {

// Chunk store.

class Almacen : public ::testing::Test {
protected:
   static constexpr int TAM = 7;

   void SetUp() override { InicializaArrayBuffer(TAM); }
   void TearDown() override { EliminaArrayBuffer(); }

   static std::vector<unsigned char> Bloque(int k) { return std::vector<unsigned char>(TAM, (unsigned char)k); }

   static int Meter(int k)
   {
      std::vector<unsigned char> b = Bloque(k);
      return MeterArrayBuffer(b.data(), TAM);
   }
};

TEST_F(Almacen, LlenaDiezBloquesEnOrden)
{
   ASSERT_NE(arrayBuffer.datos, nullptr);
   EXPECT_EQ(arrayBuffer.contador, 0);
   // The result tells whether the store is full after the call, so the tenth block is stored and
   // still returns TRUE.
   for (int k = 1; k <= 9; k++)
      EXPECT_EQ(Meter(k), FALSE) << k;
   EXPECT_EQ(Meter(10), TRUE);
   EXPECT_EQ(arrayBuffer.contador, 10);
   for (int k = 0; k < 10; k++)
      EXPECT_EQ(std::vector<unsigned char>(arrayBuffer.datos + k * TAM, arrayBuffer.datos + (k + 1) * TAM),
                Bloque(k + 1));
}

TEST_F(Almacen, LlenoNoGuardaMasYSigueDiciendoLleno)
{
   for (int k = 1; k <= 10; k++)
      Meter(k);
   // An eleventh block is dropped and the answer stays TRUE; the last slot, at byte offset 63,
   // still holds 10.
   EXPECT_EQ(Meter(99), TRUE);
   EXPECT_EQ(arrayBuffer.contador, 10);
   EXPECT_EQ(arrayBuffer.datos[9 * TAM], 10);
}

TEST_F(Almacen, VaciarConservaElEspacio)
{
   Meter(1);
   unsigned char *datos = arrayBuffer.datos;
   VaciarBuffer();
   EXPECT_EQ(arrayBuffer.contador, 0);
   // Emptying resets the counter but keeps the allocation, so the next block lands at offset 0 of
   // the same memory.
   EXPECT_EQ(arrayBuffer.datos, datos);
   Meter(5);
   EXPECT_EQ(arrayBuffer.datos[0], 5);
}

TEST_F(Almacen, SinEspacioNoGuardaNada)
{
   EliminaArrayBuffer();
   // Repeated release has to work, since TearDown releases once more after this test.
   EliminaArrayBuffer();
   EXPECT_EQ(arrayBuffer.datos, nullptr);
   // Twelve tries exceed the capacity of ten: without memory nothing is counted, so full is never
   // reported.
   for (int k = 0; k < 12; k++)
      EXPECT_EQ(Meter(k), FALSE);
   EXPECT_EQ(arrayBuffer.contador, 0);
}

// Recording sample.

class Grabacion : public ::testing::Test {
protected:
   std::vector<unsigned char> buffer;

   void SetUp() override
   {
      IniciarEstacionPrueba();
      RestablecerParametros();
   }

   void Preparar(int bits, int frecuencia, int tope, int tam)
   {
      bitsSample = bits;
      radioSample = frecuencia;
      segTope = tope;
      tamBuffer = tam;
      buffer.assign(tam, 0x80);
      bufferSonido = buffer.data();
      ASSERT_EQ(CrearSonidoRepe(), TRUE);
   }

   void TearDown() override
   {
      DestruirSonidoRepe();
      bufferSonido = NULL;
   }

   // Allegro's len counts samples, not bytes: 8000 * 13 samples of 16 bits give 208000 bytes.
   static long BytesMuestra() { return (long)sonidoRepe->len * (sonidoRepe->bits / 8); }

   static std::vector<unsigned char> Datos(long desde, long hasta)
   {
      const unsigned char *d = (const unsigned char *)sonidoRepe->data;
      return std::vector<unsigned char>(d + desde, d + hasta);
   }

   // Records `n` blocks, block k filled with the byte k + 1.
   void Grabar(int n)
   {
      for (int k = 0; k < n; k++) {
         // Refilling with an unchanged size keeps the vector's memory in place, so bufferSonido,
         // set in Preparar, stays valid.
         buffer.assign(tamBuffer, (unsigned char)(k + 1));
         if (k == 0)
            EmpezarGrabacionRepe();
         else
            AnadirBloqueRepe();
      }
   }
};

TEST_F(Grabacion, CreadaConSilencioYUnSegundoDeMas)
{
   Preparar(8, 11025, 10, 551);
   EXPECT_EQ(sonidoRepe->len, 11025UL * 11);
   EXPECT_EQ(sonidoRepe->freq, 11025);
   EXPECT_EQ(sonidoRepe->bits, 8);
   EXPECT_EQ(sonidoRepe->stereo, FALSE);
   EXPECT_EQ(Datos(0, BytesMuestra()), std::vector<unsigned char>(11025 * 11, 0x80));
   DestruirSonidoRepe();

   Preparar(16, 8000, 12, 800);
   EXPECT_EQ(BytesMuestra(), 2L * 8000 * 13);
   EXPECT_EQ(Datos(0, BytesMuestra()), std::vector<unsigned char>(2 * 8000 * 13, 0x80));
}

TEST_F(Grabacion, LimiteDeSitio8Bits)
{
   // Limit 10 * 11025 - 551 = 109699 bytes: the 200th block is the last
   // one appended (199 * 551 = 109649 < limit).
   Preparar(8, 11025, 10, 551);
   Grabar(250);
   EXPECT_EQ(mulBitsSample, 1);
   EXPECT_EQ(contBufferRepe, 200 * 551);
   EXPECT_EQ(LongitudGrabadaRepe(), 200 * 551);
   EXPECT_EQ(Datos(199 * 551, 200 * 551), std::vector<unsigned char>(551, 200));
   // The 50 blocks past the limit leave no trace: the remaining 121275 - 110200 = 11075 bytes are
   // still silence.
   EXPECT_EQ(Datos(200 * 551, BytesMuestra()), std::vector<unsigned char>(BytesMuestra() - 200 * 551, 0x80));
   DestruirSonidoRepe();

   // A block that lands exactly on the limit (199 * 200 = 10 * 4000 - 200)
   // is the last one.
   Preparar(8, 4000, 10, 200);
   Grabar(250);
   EXPECT_EQ(contBufferRepe, 199 * 200);
}

TEST_F(Grabacion, LimiteDeSitio16Bits)
{
   // Limit (10 * 11025 - 1102) * 2 = 218296 bytes: 199 blocks of 1102.
   Preparar(16, 11025, 10, 1102);
   Grabar(250);
   EXPECT_EQ(mulBitsSample, 2);
   // After 198 blocks the count is 218196, still under the limit, so one more goes in and brings
   // it to 219298 bytes, or 109649 samples.
   EXPECT_EQ(contBufferRepe, 199 * 1102);
   EXPECT_EQ(LongitudGrabadaRepe(), 199 * 1102 / 2);
   EXPECT_EQ(Datos(198 * 1102, 199 * 1102), std::vector<unsigned char>(1102, 199));
}

TEST_F(Grabacion, NuevaGrabacionEmpiezaDesdeCero)
{
   Preparar(8, 4000, 10, 200);
   Grabar(5);
   buffer.assign(200, 0x77);
   EmpezarGrabacionRepe();
   EXPECT_EQ(contBufferRepe, 200);
   EXPECT_EQ(Datos(0, 200), std::vector<unsigned char>(200, 0x77));
   // Starting over rewinds the count without wiping the sample, so old audio remains beyond
   // contBufferRepe and must not be taken for part of the new recording.
   EXPECT_EQ(Datos(200, 400), std::vector<unsigned char>(200, 2));
}

TEST_F(Grabacion, SilencioTrasReproducirNoTocaLaCuenta)
{
   Preparar(16, 4000, 10, 400);
   Grabar(3);
   RellenarSilencioRepe();
   EXPECT_EQ(Datos(0, BytesMuestra()), std::vector<unsigned char>(BytesMuestra(), 0x80));
   // Silencing covers the whole sample, yet the count keeps the 3 * 400 bytes recorded.
   EXPECT_EQ(contBufferRepe, 1200);
}

TEST_F(Grabacion, BloqueMayorQueLaMuestraSeCorta)
{
   // One second at 4000 Hz (segTope 0) against blocks of 5000 bytes.
   Preparar(8, 4000, 0, 5000);
   buffer.assign(5000, 0x11);
   EmpezarGrabacionRepe();
   // The copy is cut at the end of the sample, and the count holds the bytes stored, not the 5000
   // offered.
   EXPECT_EQ(contBufferRepe, 4000);
   EXPECT_EQ(Datos(0, 4000), std::vector<unsigned char>(4000, 0x11));
   AnadirBloqueRepe();
   EXPECT_EQ(contBufferRepe, 4000);
}

}  // namespace

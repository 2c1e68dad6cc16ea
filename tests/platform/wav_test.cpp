/*
 * Checks the WAV reader and writer on files built in memory. Malformed input is given both to the
 * in-memory parser and to the open from disk, and each must fail with a message. The other tests
 * cover inputs that are not regular files, loading part of a long file, foreign chunks and reading
 * a file back while it is still being written. The fixed byte offsets hold only for a 44-byte
 * header with fmt at 12 and data at 36.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/wav.h"
#include "tests/platform/apoyo.h"

namespace {

std::vector<uint8_t> Valido()
{
   return WavPcm(11025, 1, 8, Ruido(1000, 1));
}

// Overwrites a header field in place, low byte first as WAV stores it: 999 becomes E7 03 00 00.
// The caller must leave four bytes from pos on; nothing checks it.
void Poner32En(std::vector<uint8_t> &v, size_t pos, uint32_t x)
{
   for (int i = 0; i < 4; i++)
      v[pos + i] = (uint8_t)(x >> (8 * i));
}

struct CasoMalo {
   const char *nombre;
   std::vector<uint8_t> bytes;
};

// Patches start again from a fresh valid file, so damage from one case does not leak into the next
// and hide which check refused it.
std::vector<CasoMalo> CasosMalos()
{
   std::vector<CasoMalo> casos;
   std::vector<uint8_t> v = Valido();
   casos.push_back({"vacio", {}});
   casos.push_back({"sin RIFF", std::vector<uint8_t>(v.begin() + 4, v.end())});
   // The header still announces 1000 bytes of data, but 990 are left.
   casos.push_back({"cortado en los datos", std::vector<uint8_t>(v.begin(), v.end() - 10)});
   // 30 bytes end inside the fmt chunk, which runs from 12 to 36.
   casos.push_back({"cortado en la cabecera", std::vector<uint8_t>(v.begin(), v.begin() + 30)});
   v = Valido();
   v[20] = 3;  // IEEE float
   casos.push_back({"no PCM", v});
   v = Valido();
   Poner32En(v, 28, 999);  // byte rate that is not rate * block align
   casos.push_back({"bytes por segundo falsos", v});
   v = Valido();
   v[32] = 2;  // block align 2 for 8-bit mono
   casos.push_back({"alineacion falsa", v});
   // 999 bytes are 333 whole frames of 3 bytes, so the sample size is the only thing wrong; the
   // same goes for the 3 channels below.
   casos.push_back({"24 bits", WavPcm(11025, 1, 24, Ruido(999, 1))});
   casos.push_back({"3 canales", WavPcm(11025, 3, 8, Ruido(999, 1))});
   // 1001 bytes are 500 frames of 2 bytes and one left over.
   casos.push_back({"datos de 16 bits impares", WavPcm(11025, 1, 16, Ruido(1001, 1))});
   v = Valido();
   Poner32En(v, 40, 0x7FFFFFF0);  // data chunk larger than the file
   Poner32En(v, 4, 36);
   casos.push_back({"trozo de datos mayor que el fichero", v});
   v = Valido();
   Poner32En(v, 4, 0xFFFFFFF0);
   casos.push_back({"RIFF mayor que el fichero", v});
   v = Valido();
   v.erase(v.begin() + 12, v.begin() + 36);  // no fmt chunk
   // The RIFF size is made to match the shortened file, so that the missing fmt is the only reason
   // to refuse it.
   Poner32En(v, 4, (uint32_t)(v.size() - 8));
   casos.push_back({"sin fmt", v});
   return casos;
}

TEST(LeerWav, RechazaFicherosMalosSinLeerFueraDeLimites)
{
   DirectorioPrueba dir;
   for (const CasoMalo &caso : CasosMalos()) {
      AudioWav wav;
      std::string error;
      EXPECT_EQ(-1, InterpretarWav(caso.bytes.data(), caso.bytes.size(), &wav, &error)) << caso.nombre;
      EXPECT_FALSE(error.empty()) << caso.nombre;
      // The same file on disk, its header read from the file.
      EscribirFichero(dir.Ruta("malo.wav"), caso.bytes);
      // Emptied so that the message checked next can only come from AbrirWav.
      error.clear();
      EXPECT_EQ(-1, AbrirWav(dir.Ruta("malo.wav"), &wav, &error)) << caso.nombre;
      EXPECT_FALSE(error.empty()) << caso.nombre;
      EXPECT_EQ(-1, wav.fd) << caso.nombre;
   }
}

// A FIFO or a directory in the input's place is refused at once.
TEST(LeerWav, LoQueNoEsUnFicheroNormalSeRechazaSinEsperar)
{
   DirectorioPrueba dir;
   // Opening a FIFO for reading normally blocks until a writer comes, and none does here: a plain
   // open would hang the test.
   ASSERT_EQ(0, mkfifo(dir.Ruta("fifo.wav").c_str(), 0644));
   for (const char *nombre : {"fifo.wav", ""}) {
      AudioWav wav;
      std::string error;
      EXPECT_EQ(-1, AbrirWav(dir.Ruta(nombre), &wav, &error)) << nombre;
      EXPECT_EQ("no es un fichero normal", error) << nombre;
   }
}

// A long input (here 2 GB, sparse) opens at once: only its header is read,
// and then only the frames asked for, wherever they are.
TEST(LeerWav, UnFicheroLargoSeAbreLeyendoSoloLaCabeceraYLuegoLoPedido)
{
   DirectorioPrueba dir;
   const uint32_t bytesDatos = 2000000000u;
   std::vector<uint8_t> cabecera = WavPcm(11025, 1, 8, {});
   Poner32En(cabecera, 4, bytesDatos + 36);
   Poner32En(cabecera, 40, bytesDatos);
   std::vector<uint8_t> tramo = Ruido(551, 9);
   const long long frameTramo = 1500000000LL;
   EscribirFichero(dir.Ruta("largo.wav"), cabecera);
   {
      int fd = open(dir.Ruta("largo.wav").c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      // Growing the file leaves a hole that reads as zeros and takes up almost no disk.
      ASSERT_EQ(0, ftruncate(fd, (off_t)cabecera.size() + bytesDatos));
      // With one byte per frame, frame n lies at byte 44 + n.
      ASSERT_EQ((ssize_t)tramo.size(), pwrite(fd, tramo.data(), tramo.size(), (off_t)(44 + frameTramo)));
      close(fd);
   }
   AudioWav wav;
   std::string error;
   ASSERT_EQ(0, AbrirWav(dir.Ruta("largo.wav"), &wav, &error)) << error;
   EXPECT_EQ(bytesDatos, wav.frames);
   EXPECT_TRUE(wav.datos.empty());
   CargarFramesWav(&wav, frameTramo, 551);
   EXPECT_EQ(tramo, wav.datos);
   // 8-bit samples are unsigned around 128 and come back scaled to 16 bits: a byte of 200 gives 72
   // * 256 = 18432.
   EXPECT_EQ((tramo[10] - 128) * 256, MuestraWav(wav, frameTramo + 10, 0));
   EXPECT_EQ(0, MuestraWav(wav, frameTramo - 1, 0));  // not held: silence
   CargarFramesWav(&wav, bytesDatos - 5, 551);        // the end: what there is
   EXPECT_EQ(5u, wav.datos.size());
   CerrarWavEntrada(&wav);
   EXPECT_EQ(-1, wav.fd);
}

TEST(LeerWav, LeeFormatoYDatosSaltandoTrozosAjenos)
{
   std::vector<uint8_t> datos = Ruido(400, 2);
   std::vector<uint8_t> v = WavPcm(22050, 2, 16, datos);
   // A LIST chunk of odd size (padded) between fmt and data.
   std::vector<uint8_t> lista = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
   v.insert(v.begin() + 36, lista.begin(), lista.end());
   // Only the low byte of the RIFF size is touched, which works because it does not carry: 436 is
   // 0x1B4, and 0xB4 + 12 is 0xC0.
   v[4] += (uint8_t)lista.size();
   AudioWav wav;
   std::string error;
   ASSERT_EQ(0, InterpretarWav(v.data(), v.size(), &wav, &error)) << error;
   EXPECT_EQ(22050, wav.frecuencia);
   EXPECT_EQ(2, wav.canales);
   EXPECT_EQ(16, wav.bits);
   EXPECT_EQ(100, wav.frames);
   EXPECT_EQ(datos, wav.datos);
   // Frame 0, channel 1 is the second 16-bit sample, bytes 2 and 3.
   EXPECT_EQ((int16_t)(datos[2] | (datos[3] << 8)), MuestraWav(wav, 0, 1));
}

TEST(LeerWav, FicheroQueNoExiste)
{
   AudioWav wav;
   std::string error;
   EXPECT_EQ(-1, LeerWav("/nonexistent/dir/x.wav", &wav, &error));
   EXPECT_FALSE(error.empty());
}

TEST(EscritorWav, LaCabeceraEsValidaTrasCadaEscritura)
{
   DirectorioPrueba dir;
   EscritorWav w;
   std::string error;
   ASSERT_EQ(0, AbrirWavSalida(&w, dir.Ruta("s.wav"), 22050, 1, 16, &error)) << error;
   std::vector<uint8_t> todo;
   for (int i = 0; i < 3; i++) {
      std::vector<uint8_t> trozo = Ruido(440, (uint32_t)i);
      ASSERT_EQ(0, EscribirWav(&w, trozo.data(), (int)trozo.size()));
      todo.insert(todo.end(), trozo.begin(), trozo.end());
      // Read back while still open, as after a kill.
      AudioWav leido;
      ASSERT_EQ(0, LeerWav(dir.Ruta("s.wav"), &leido, &error)) << error;
      EXPECT_EQ(todo, leido.datos);
      EXPECT_EQ(22050, leido.frecuencia);
   }
   CerrarWav(&w);
   // Once closed, the writer must refuse more data.
   EXPECT_EQ(-1, EscribirWav(&w, todo.data(), 2));
}

}  // namespace

// The real program on the OSS back end, through Debian's OSS emulation
// (alsa-oss, its library preloaded) over a software ALSA card with a clock
// (tests/platform/tarjeta_reloj.c): /dev/dsp captures from a raw file and
// plays into another, both at the card's pace. The operator picks SONIDO
// "OSS", 320x200, DUPLEX (so the capture, which would start the file again
// on every reopening, runs without a break), no title screen, LOG TXT and
// LOG RAW; REPETIDOR as the dialog starts (ticked).
//
// On the air (seconds from the start of the capture):
//   2.3 .. 4.3   a call: recorded in grabar.raw, played back on /dev/dsp
//                after the silence time
// A key ends the run at 20 s.
#include "tests/support/corrida.h"
#include "tests/support/dialogos.h"
#include "tests/support/senal.h"
#include "tests/support/sesion.h"
#include "tests/support/vistas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

using namespace e2e;

namespace {

constexpr int kRadio = 11025;
constexpr long kBloque = 551;
constexpr double kLlamada = 2.3, kFinLlamada = 4.3;
constexpr double kFin = 20;

struct Resultado : Sesion {
   Entrada entrada;
   std::vector<Trozo> trozos;
   Wav dispositivo;  // what the program played on /dev/dsp
};
Resultado *r = nullptr;

// The card behind /dev/dsp (the emulation's "dsp0").
void ConfigurarAlsa(const Brisalto &b)
{
   std::ofstream f(b.Artefactos() + "/asound.conf");
   f << "</usr/share/alsa/alsa.conf>\n"
     << "pcm_type.reloj { lib \"" << BRISALTO_TARJETA_RELOJ << "\" }\n"
     << "pcm.dsp0 { type reloj infile \"" << b.Artefactos() << "/entrada.raw\" file \"" << b.Artefactos()
     << "/dispositivo.raw\" }\n";
   std::ofstream entrada(b.Artefactos() + "/entrada.raw", std::ios::binary);
   entrada.write(reinterpret_cast<const char *>(r->entrada.Bytes().data()),
                 static_cast<std::streamsize>(r->entrada.Bytes().size()));
}

class Oss : public ::testing::Test {
protected:
   static void SetUpTestSuite()
   {
      r = new Resultado;
      r->brisalto = std::make_unique<Brisalto>("oss");
      Brisalto &b = *r->brisalto;
      r->vistas.Cargar(Brisalto::DirEjecucion() + "/datos.dat", 320, 200, &r->errorVistas);
      r->entrada.Silencio(kLlamada).Ruido(kFinLlamada - kLlamada, 40, 21).Silencio(60);
      ConfigurarAlsa(b);
      b.Copiar("datos.dat");
      b.entorno = {{"LD_PRELOAD", std::string(BRISALTO_SERIE_FALSA ":") + BRISALTO_AOSS},
                   {"ALSA_CONFIG_PATH", b.Artefactos() + "/asound.conf"}};
      b.Arrancar();

      Eleccion e;
      e.ancho = 320;
      e.alto = 200;
      e.marcarVideo = {video::kPortada, video::kDuplex};
      e.listasVideo = {{video::kSonido, 1}, {video::kPixels, 3}};
      e.marcarRepetidor = {repetidor::kLogTxt, repetidor::kLogRaw};
      Recorrer(r, e, kFin);
      r->trozos = Trozos(b.Bytes("grabar.raw"), r->entrada.Bytes(), kBloque);
      // The default output: 44100 Hz, 16-bit stereo.
      r->dispositivo.radio = 44100;
      r->dispositivo.bits = 16;
      r->dispositivo.canales = 2;
      std::string tocado = LeerFichero(b.Artefactos() + "/dispositivo.raw");
      r->dispositivo.datos.assign(tocado.begin(), tocado.end());
   }

   static void TearDownTestSuite()
   {
      delete r;
      r = nullptr;
   }

   void SetUp() override
   {
      ASSERT_TRUE(r->dialogos) << "the dialogs did not show; see " << r->brisalto->Artefactos();
      ASSERT_GT(r->inicio, 0) << "the engine did not start\n" << r->brisalto->Stderr();
   }
};

TEST_F(Oss, TerminaConUnaTeclaYEstadoCeroSinPerderElDispositivo)
{
   EXPECT_EQ(r->estado, 0) << r->brisalto->Stderr();
   EXPECT_EQ(r->brisalto->Stderr().find("OSS:"), std::string::npos) << r->brisalto->Stderr();
}

TEST_F(Oss, GrabarRawTieneLaLlamadaBloqueABloque)
{
   ASSERT_EQ(r->trozos.size(), 1u) << "grabar.raw should hold one reception";
   const Trozo &t = r->trozos[0];
   EXPECT_EQ(t.inicio % kBloque, 0) << "captured blocks keep the device's grid";
   EXPECT_LE(t.inicio, static_cast<long>(kLlamada * kRadio));
   EXPECT_GE(t.inicio + t.largo, static_cast<long>(kFinLlamada * kRadio));
   EXPECT_EQ(static_cast<size_t>(t.largo), r->brisalto->Bytes("grabar.raw").size())
      << "grabar.raw holds something that was never received";
}

TEST_F(Oss, LogTxtConLaRecepcion)
{
   bool exacto = false;
   auto log = LeerLog(r->brisalto->Texto("log.txt"), &exacto);
   EXPECT_TRUE(exacto) << r->brisalto->Texto("log.txt");
   ASSERT_EQ(log.size(), 2u) << r->brisalto->Texto("log.txt");
   EXPECT_EQ(log[0].tipo, "ON");
   EXPECT_EQ(log[1].tipo, "OFF");
}

TEST_F(Oss, LaGrabacionSuenaEnElDispositivo)
{
   ASSERT_EQ(r->trozos.size(), 1u);
   const auto &bytes = r->entrada.Bytes();
   const Trozo &t = r->trozos[0];
   std::vector<uint8_t> grabado(bytes.begin() + t.inicio, bytes.begin() + t.inicio + t.largo);
   Aire aire(r->dispositivo, 0);
   Aire::Hallado h = aire.Buscar(MuestrasDeBytes(grabado), kRadio, 0, aire.Fin());
   EXPECT_GT(h.correlacion, 0.9);
   // Full volume (VOL 10) on the default 16-bit stereo output: a centred
   // voice is at half scale on each channel, so the mean of the two
   // channels peaks at half the received peak.
   EXPECT_NEAR(aire.Pico(h.t, h.t + static_cast<double>(grabado.size()) / kRadio),
               Pico(MuestrasDeBytes(grabado), 0, grabado.size()) / 2, 0.05);
}

}  // namespace

// The repeater end to end, in one run of the real program on the simulated
// station: COM1, 640x480 with the V-METER3 strip, LOG TXT and LOG RAW, TX TOPE
// 10'', the voice beacon every minute, everything else as the dialogs start.
//
// On the air (seconds from the first captured sample):
//   A  2.3 .. 4.3   a short call: recorded, played back after the silence time
//   B 15.3 .. 16.8  a second call: its first block only clears the hold-off
//   C 27.3 .. 40.3  too long: cut at TX TOPE, logged "SANCION OFF", played back
//   the beacon at 60 s with three receptions counted; a key ends the run at 72 s.
// The title screen comes first, on the keyed transmitter.
#include "tests/support/corrida.h"
#include "tests/support/dialogos.h"
#include "tests/support/senal.h"
#include "tests/support/sesion.h"
#include "tests/support/vistas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace e2e;

namespace {

constexpr int kRadio = 11025;
constexpr long kBloque = 551;  // bytes of a block at 11025 Hz, 8 bits (1/20 s)
constexpr int kUmbral = 10;    // UMBRAL RX "10%"
constexpr double kEsperaPtt = 0.5;
constexpr int kSilencio = 3;  // UMBRAL TX OFF "2''"
constexpr int kTope = 10;     // TX TOPE "10''"
constexpr int kTxRx = 1;
constexpr double kBaliza = 60;
constexpr double kFin = 72;

struct Llamada {
   double inicio, fin;
   int nivel;
   uint32_t semilla;
};
constexpr Llamada kLlamadas[3] = {{2.3, 4.3, 40, 1}, {15.3, 16.8, 25, 2}, {27.3, 40.3, 35, 3}};

// Everything the run left, shared by the checks below.
struct Resultado : Sesion {
   Entrada entrada;
   std::vector<Trozo> trozos;
};
Resultado *r = nullptr;

// Wall-clock instant the block ending at input offset `fin` was complete.
double Llegada(long fin)
{
   return r->entradaT0 + static_cast<double>(fin) / kRadio;
}

int NivelEn(long inicio)
{
   const auto &b = r->entrada.Bytes();
   if (inicio < 0 || inicio + kBloque > static_cast<long>(b.size()))
      return 0;
   return Nivel(&b[static_cast<size_t>(inicio)], kBloque);
}

class Repetidor : public ::testing::Test {
protected:
   static void SetUpTestSuite()
   {
      r = new Resultado;
      r->brisalto = std::make_unique<Brisalto>("repetidor");
      Brisalto &b = *r->brisalto;
      r->vistas.Cargar(Brisalto::DirEjecucion() + "/datos.dat", 640, 480, &r->errorVistas);
      double t = 0;
      for (const Llamada &l : kLlamadas) {
         r->entrada.Silencio(l.inicio - t).Ruido(l.fin - l.inicio, l.nivel, l.semilla);
         t = l.fin;
      }
      r->entrada.Silencio(5);
      b.PonerEntrada(r->entrada.wav);
      b.Copiar("datos.dat");
      b.Copiar("voz.dat");
      b.Arrancar();

      Eleccion e;
      e.listasVideo = {{video::kPuerto, 1}};
      e.marcarRepetidor = {repetidor::kLogTxt, repetidor::kLogRaw};
      e.listasRepetidor = {
         {repetidor::kEfecto, 3}, {repetidor::kTxTope, 0}, {repetidor::kBaliza, 1}, {repetidor::kTiempoBaliza, 0}};
      Recorrer(r, e, kFin);
      r->trozos = Trozos(b.Bytes("grabar.raw"), r->entrada.Bytes(), kBloque);
   }

   static void TearDownTestSuite()
   {
      delete r;
      r = nullptr;
   }

   void SetUp() override { ComprobarSesion(*r); }

   // The three receptions as grabar.raw holds them.
   static void ConTrozos() { ASSERT_EQ(r->trozos.size(), 3u) << "grabar.raw should hold three receptions"; }
};

TEST_F(Repetidor, TerminaConUnaTeclaYEstadoCero)
{
   EXPECT_EQ(r->estado, 0) << r->brisalto->Stderr();
}

TEST_F(Repetidor, ElPuertoCom1SeAbreSinTeclearYSeCierraAlFinal)
{
   auto serie = r->brisalto->Serie();
   ASSERT_GE(serie.size(), 3u);
   EXPECT_EQ(serie.front().tipo, "open");
   EXPECT_NE(serie.front().resto.find("/dev/ttyS0 "), std::string::npos) << serie.front().resto;
   EXPECT_EQ(serie[1].tipo, "excl") << "held against other programs' opens";
   EXPECT_EQ(serie[2].tipo, "rts");
   EXPECT_EQ(serie[2].valor, 0) << "the transmitter must start released";
   EXPECT_EQ(serie.back().tipo, "close");
   // Title, three playbacks, the beacon.
   ASSERT_EQ(r->pulsos.size(), 5u);
   EXPECT_TRUE(std::isfinite(r->pulsos.back().baja)) << "RTS left up at the end";
}

TEST_F(Repetidor, LaPortadaSaleConElTransmisorTecleado)
{
   ASSERT_GE(r->pulsos.size(), 1u);
   const Pulso &p = r->pulsos[0];
   EXPECT_LT(p.baja, r->entradaT0) << "the title screen comes before the engine start";
   // PTT delay, three fades and the 3 s hold.
   EXPECT_GE(p.baja - p.sube, kEsperaPtt + 3.0);
   EXPECT_LE(p.baja - p.sube, 12.0);
   // The title sound, from the PTT delay after keying until before release.
   std::vector<Voz> sonidos;
   std::string error;
   ASSERT_TRUE(CargarVoces(Brisalto::DirEjecucion() + "/datos.dat", &sonidos, &error)) << error;
   ASSERT_GE(sonidos.size(), 14u);
   const Voz &titulo = sonidos[13];
   size_t largo = std::min(titulo.x.size(), static_cast<size_t>(titulo.radio * 1.5));
   std::vector<float> comienzo(titulo.x.begin(), titulo.x.begin() + static_cast<long>(largo));
   Aire::Hallado h = r->aire.Buscar(comienzo, titulo.radio, p.sube, p.sube + 1.5);
   EXPECT_GT(h.correlacion, 0.8);
   EXPECT_NEAR(h.t - p.sube, kEsperaPtt, 0.1);
   EXPECT_LT(r->aire.Pico(p.sube - 1, p.sube + kEsperaPtt - 0.02), 0.02) << "sound before the PTT delay";
   double fin = r->aire.UltimoSonido(p.sube, p.baja + 2, 0.01);
   EXPECT_LE(fin, p.baja + 0.06) << "title sound after the release";
   // And the title picture on the screen meanwhile.
   double visto = -1;
   for (const auto &c : r->cambios)
      if (c.clase == "portada" && visto < 0)
         visto = c.t;
   EXPECT_GT(visto, p.sube) << r->errorVistas;
   EXPECT_LT(visto, p.baja);
}

TEST_F(Repetidor, GrabarRawGuardaCadaRecepcionBloqueABloque)
{
   ConTrozos();
   long total = 0;
   for (size_t i = 0; i < r->trozos.size(); i++) {
      const Trozo &t = r->trozos[i];
      total += t.largo;
      SCOPED_TRACE("reception " + std::to_string(i));
      EXPECT_EQ(t.largo % kBloque, 0);
      EXPECT_GT(NivelEn(t.inicio), kUmbral) << "starts on a block above the threshold";
      if (i == 0) {
         EXPECT_LE(NivelEn(t.inicio - kBloque), kUmbral) << "the first block above starts it";
      } else {
         // After a reception the hold-off is armed: the first block above
         // the threshold only clears it, the next starts the reception.
         EXPECT_GT(NivelEn(t.inicio - kBloque), kUmbral);
         EXPECT_LE(NivelEn(t.inicio - 2 * kBloque), kUmbral);
      }
      double segundos = static_cast<double>(t.largo) / kRadio;
      if (i < 2) {
         // Up to the block before the one that ends it, after the silence.
         EXPECT_LE(NivelEn(t.inicio + t.largo), kUmbral);
         long voz = static_cast<long>(kLlamadas[i].fin * kRadio) - t.inicio;
         double cola = segundos - static_cast<double>(voz) / kRadio;
         EXPECT_GE(cola, kSilencio - 1 - 0.1);
         EXPECT_LE(cola, kSilencio + 0.1);
      } else {
         // Cut by the talk time: the cutting block is still loud.
         EXPECT_GT(NivelEn(t.inicio + t.largo), kUmbral);
         EXPECT_GE(segundos, kTope - 1 - 0.1);
         EXPECT_LE(segundos, kTope + 0.1);
      }
   }
   EXPECT_EQ(static_cast<size_t>(total), r->brisalto->Bytes("grabar.raw").size())
      << "grabar.raw holds something that was never received";
}

TEST_F(Repetidor, LogTxtConLasHorasDeCadaRecepcion)
{
   ConTrozos();
   bool exacto = false;
   auto log = LeerLog(r->brisalto->Texto("log.txt"), &exacto);
   EXPECT_TRUE(exacto) << r->brisalto->Texto("log.txt");
   ASSERT_EQ(log.size(), 6u) << r->brisalto->Texto("log.txt");
   for (int i = 0; i < 3; i++) {
      SCOPED_TRACE("reception " + std::to_string(i));
      const Trozo &t = r->trozos[static_cast<size_t>(i)];
      EXPECT_EQ(log[2 * i].tipo, "ON");
      EXPECT_EQ(log[2 * i + 1].tipo, i < 2 ? "OFF" : "SANCION OFF");
      EXPECT_NEAR(log[2 * i].segundos, Llegada(t.inicio + kBloque) - r->entradaT0, 1.0);
      EXPECT_NEAR(log[2 * i + 1].segundos, Llegada(t.inicio + t.largo + kBloque) - r->entradaT0, 1.0);
   }
   // The cut comes on the first block once TX TOPE seconds have passed (each
   // entry reads the clock when written, so either may fall a second later).
   EXPECT_GE(log[5].segundos - log[4].segundos, kTope - 1);
   EXPECT_LE(log[5].segundos - log[4].segundos, kTope + 1);
}

TEST_F(Repetidor, CadaRecepcionSeRetransmiteTrasElRetardoPtt)
{
   ConTrozos();
   ASSERT_GE(r->pulsos.size(), 4u);
   const auto &bytes = r->entrada.Bytes();
   const Ventana ptt = VentanaEsperaPtt(kEsperaPtt);
   for (size_t i = 0; i < 3; i++) {
      SCOPED_TRACE("reception " + std::to_string(i));
      const Trozo &t = r->trozos[i];
      const Pulso &p = r->pulsos[i + 1];
      // Keyed as the block that ends the reception arrives.
      long fin = t.inicio + t.largo + kBloque;
      EXPECT_GE(p.sube, Llegada(fin) - 0.05);
      EXPECT_LE(p.sube, Llegada(fin) + 0.3);
      // The recording, ending block included, played from its first byte.
      std::vector<uint8_t> grabado(bytes.begin() + t.inicio, bytes.begin() + fin);
      Aire::Hallado h = r->aire.Buscar(MuestrasDeBytes(grabado), kRadio, p.sube, p.sube + 1.5);
      EXPECT_GT(h.correlacion, 0.9);
      EXPECT_GE(h.t - p.sube, ptt.desde);
      EXPECT_LE(h.t - p.sube, ptt.hasta);
      EXPECT_LT(r->aire.Pico(p.sube, p.sube + kEsperaPtt - 0.02), 0.02) << "audio inside the PTT delay";
      // Released after the audio.
      double finAudio = h.t + static_cast<double>(grabado.size()) / kRadio;
      EXPECT_GE(p.baja, finAudio - 0.06);
      EXPECT_LE(p.baja, finAudio + 0.35);
   }
}

TEST_F(Repetidor, LaBalizaDiceLosDosAvisosYLaCuenta)
{
   ASSERT_EQ(r->pulsos.size(), 5u);
   const Pulso &p = r->pulsos[4];
   EXPECT_NEAR(p.sube - r->entradaT0, kBaliza, 1.2);
   std::vector<Voz> voces;
   std::string error;
   ASSERT_TRUE(CargarVoces(Brisalto::DirEjecucion() + "/voz.dat", &voces, &error)) << error;
   ASSERT_GE(voces.size(), 40u);
   // Three receptions: first prompt, second prompt, "tres".
   const int palabras[] = {39, 37, 16};
   double desde = p.sube + kEsperaPtt - 0.1, hasta = p.sube + kEsperaPtt + 0.1;
   double fin = 0;
   for (int objeto : palabras) {
      SCOPED_TRACE("voz.dat object " + std::to_string(objeto));
      const Voz &v = voces[static_cast<size_t>(objeto)];
      ASSERT_FALSE(v.x.empty());
      Aire::Hallado h = r->aire.Buscar(v.x, v.radio, desde, hasta);
      EXPECT_GT(h.correlacion, 0.8);
      EXPECT_GE(h.t, desde);
      fin = h.t + static_cast<double>(v.x.size()) / v.radio;
      desde = fin - 0.02;
      hasta = fin + 0.3;
   }
   const Ventana ptt = VentanaEsperaPtt(kEsperaPtt);
   double primerSonido = r->aire.PrimerSonido(p.sube, p.baja, 0.02) - p.sube;
   EXPECT_GE(primerSonido, ptt.desde);
   EXPECT_LE(primerSonido, ptt.hasta);
   EXPECT_GE(p.baja, fin - 0.06);
   EXPECT_LE(p.baja, fin + 0.35);
}

TEST_F(Repetidor, ElTableroLlenaLaPantallaYLaFranjaVaEn200x152)
{
   ASSERT_NO_FATAL_FAILURE(ComprobarTablero(*r, 0.95));
   Rect franja = r->vistas.Franja();
   // V-METER3 paints rows 78..93 of every column in grey 255 (60, 60, 60).
   for (const Imagen *img : {&r->reposo, &r->recepcion}) {
      long grises = 0;
      for (int y = franja.y + 78; y < franja.y + 94; y++)
         for (int x = franja.x; x < franja.x + 320; x++)
            grises += img->En(x, y) == 0xf3f3f3;
      EXPECT_EQ(grises, 320 * 16);
   }
}

std::string EstadoEn(double t)
{
   return ClaseEn(r->cambios, t);
}

double Visto(const std::string &clase, double desde, double hasta)
{
   return VistoEntre(r->cambios, clase, desde, hasta);
}

TEST_F(Repetidor, LasImagenesDeEstadoSiguenAlRepetidor)
{
   ASSERT_TRUE(r->errorVistas.empty()) << r->errorVistas;
   ConTrozos();
   ASSERT_EQ(r->pulsos.size(), 5u);
   EXPECT_EQ(EstadoEn(r->entradaT0 + 1.5), "estado1") << "standby before the first call";
   for (size_t i = 0; i < 3; i++) {
      SCOPED_TRACE("reception " + std::to_string(i));
      double llegada = Llegada(r->trozos[i].inicio + kBloque);
      EXPECT_GT(Visto("estado0", llegada - 0.1, llegada + 0.4), 0)
         << "reception picture not shown within 0.4 s of the block that starts it (shown at "
         << Visto("estado0", llegada - 0.1, llegada + 5) - llegada << " s): is the main loop behind real time?";
   }
   for (size_t i = 1; i < 5; i++) {
      SCOPED_TRACE("transmission " + std::to_string(i));
      const Pulso &p = r->pulsos[i];
      EXPECT_GT(Visto("estado4", p.sube - 0.1, p.sube + 0.4), 0) << "transmit picture";
      EXPECT_EQ(EstadoEn((p.sube + p.baja) / 2), "estado4");
      EXPECT_GT(Visto("estado3", p.baja - 0.4, p.baja + 0.4), 0) << "end picture";
      // TX-RX counts whole seconds of the timer: n seconds last n - 1 to n.
      EXPECT_GT(Visto("estado1", p.baja + kTxRx - 1 - 0.1, p.baja + kTxRx + 0.4), 0) << "standby after TX-RX";
   }
}

}  // namespace

// Direct keying end to end, in one run of the real program on the simulated
// station: REPETIDOR unticked, COM1, 320x200 with the DEGRADA1 strip, no title
// screen, LOG TXT, TX TOPE 10'', TX-RX 4'', penalty 6'' and silence 3''.
//
// On the air (seconds from the first captured sample):
//   A  2.3 .. 4.3   a short call: RTS up while it lasts (and the silence time)
//   C 14.3 .. 31.3  a station that keeps talking: cut at TX TOPE, ignored for
//                   the penalty, then heard again as a new reception
// A key ends the run at 41 s.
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
constexpr long kBloque = 551;
constexpr int kUmbral = 10;
constexpr int kSilencio = 3;
constexpr int kTope = 10;
constexpr int kSancion = 6;
constexpr int kTxRx = 4;
constexpr double kFin = 41;

struct Resultado : Sesion {
   Entrada entrada;
   std::vector<EntradaLog> log;
   bool logExacto = false;
};
Resultado *r = nullptr;

// Relative to the first captured sample. No playback ever stops the capture
// here, so the blocks keep their grid: block k holds frames 551k .. 551k+550.
double Rel(double t)
{
   return t - r->entradaT0;
}

// Arrival of the first block above the threshold at or after `desde` seconds.
double PrimerBloqueAlto(double desde)
{
   const auto &b = r->entrada.Bytes();
   for (long k = static_cast<long>(desde * kRadio) / kBloque; (k + 1) * kBloque <= static_cast<long>(b.size()); k++)
      if (Nivel(&b[static_cast<size_t>(k * kBloque)], kBloque) > kUmbral)
         return static_cast<double>((k + 1) * kBloque) / kRadio;
   return -1;
}

class Directo : public ::testing::Test {
protected:
   static void SetUpTestSuite()
   {
      r = new Resultado;
      r->brisalto = std::make_unique<Brisalto>("directo");
      Brisalto &b = *r->brisalto;
      r->vistas.Cargar(Brisalto::DirEjecucion() + "/datos.dat", 320, 200, &r->errorVistas);
      r->entrada.Silencio(2.3).Ruido(2.0, 40, 11).Silencio(10).Ruido(17, 30, 12).Silencio(5);
      b.PonerEntrada(r->entrada.wav);
      b.Copiar("datos.dat");
      b.Arrancar();

      Eleccion e;
      e.ancho = 320;
      e.alto = 200;
      e.marcarVideo = {video::kPortada};
      e.listasVideo = {{video::kPuerto, 1}, {video::kPixels, 3}};
      e.marcarRepetidor = {repetidor::kLogTxt, repetidor::kRepetidor};
      e.listasRepetidor = {{repetidor::kEfecto, 7}, {repetidor::kTxTope, 0}, {repetidor::kTxRx, kTxRx}};
      Recorrer(r, e, kFin);
      r->log = LeerLog(b.Texto("log.txt"), &r->logExacto);
   }

   static void TearDownTestSuite()
   {
      delete r;
      r = nullptr;
   }

   void SetUp() override { ComprobarSesion(*r); }

   // The log of the run: A; C cut; C heard again after the penalty.
   static void ConLog()
   {
      ASSERT_TRUE(r->logExacto) << r->brisalto->Texto("log.txt");
      ASSERT_EQ(r->log.size(), 6u) << r->brisalto->Texto("log.txt");
      ASSERT_EQ(r->log[1].tipo, "OFF");
      ASSERT_EQ(r->log[3].tipo, "SANCION OFF");
      ASSERT_EQ(r->log[5].tipo, "OFF");
   }
};

TEST_F(Directo, TerminaConUnaTeclaYEstadoCero)
{
   EXPECT_EQ(r->estado, 0) << r->brisalto->Stderr();
}

TEST_F(Directo, NadaSaleAlAireSalvoElTransmisorTecleado)
{
   EXPECT_LT(r->aire.Pico(r->salidaT0, r->aire.Fin()), 0.01);
}

TEST_F(Directo, ElLogCuentaLaSancionYLaVueltaDeLaEstacion)
{
   ConLog();
   EXPECT_NEAR(r->log[0].segundos, PrimerBloqueAlto(0), 1.0);
   // The silence time after the last block above the threshold.
   EXPECT_NEAR(r->log[1].segundos, 4.3 + kSilencio, 1.0);
   // The hold-off is over: the first block of C clears it, the next starts.
   double c = PrimerBloqueAlto(14) + static_cast<double>(kBloque) / kRadio;
   EXPECT_NEAR(r->log[2].segundos, c, 1.0);
   // Each entry reads the clock when it is written, a picture (one retrace)
   // after the state step read it: either may fall one second later.
   EXPECT_GE(r->log[3].segundos - r->log[2].segundos, kTope - 1);
   EXPECT_LE(r->log[3].segundos - r->log[2].segundos, kTope + 1);
   // Ignored for the penalty, then one block clears it and the next starts.
   int vuelta = r->log[4].segundos - r->log[3].segundos;
   EXPECT_GE(vuelta, kSancion - 1);
   EXPECT_LE(vuelta, kSancion + 2);
   EXPECT_NEAR(r->log[5].segundos, 31.3 + kSilencio, 1.0);
}

TEST_F(Directo, RtsSigueALaRecepcion)
{
   ConLog();
   ASSERT_EQ(r->pulsos.size(), 3u) << "one keying per reception";
   double bloque = static_cast<double>(kBloque) / kRadio;
   double empiezan[3] = {PrimerBloqueAlto(0), PrimerBloqueAlto(14) + bloque, 0};
   // The third one starts on the block after the one that clears the penalty.
   empiezan[2] = PrimerBloqueAlto(r->log[3].segundos + kSancion) + bloque;
   for (size_t i = 0; i < 3; i++) {
      SCOPED_TRACE("reception " + std::to_string(i));
      const Pulso &p = r->pulsos[i];
      // Up as the reception's first block arrives ...
      if (i < 2) {
         EXPECT_GE(Rel(p.sube), empiezan[i] - 0.05);
         EXPECT_LE(Rel(p.sube), empiezan[i] + 0.2)
            << "keyed " << Rel(p.sube) - empiezan[i]
            << " s after the block that starts the reception: is the main loop behind real time?";
      } else {
         EXPECT_GE(Rel(p.sube), r->log[4].segundos - 0.05);
         EXPECT_LE(Rel(p.sube), r->log[4].segundos + 1.2);
      }
      // ... down within the second the log gives for the end or the cut.
      int fin = r->log[2 * i + 1].segundos;
      EXPECT_GE(Rel(p.baja), fin - 0.1);
      EXPECT_LE(Rel(p.baja), fin + 1.1);
   }
}

TEST_F(Directo, LasImagenesDeEstadoSiguenALaRecepcion)
{
   ASSERT_TRUE(r->errorVistas.empty()) << r->errorVistas;
   ConLog();
   ASSERT_EQ(r->pulsos.size(), 3u);
   auto EstadoEn = [](double t) { return ClaseEn(r->cambios, t); };
   auto Visto = [](const char *clase, double desde, double hasta) {
      return VistoEntre(r->cambios, clase, desde, hasta);
   };
   EXPECT_EQ(EstadoEn(r->entradaT0 + 1.5), "estado1");
   for (size_t i = 0; i < 3; i++) {
      SCOPED_TRACE("reception " + std::to_string(i));
      const Pulso &p = r->pulsos[i];
      EXPECT_GT(Visto("estado0", p.sube - 0.3, p.sube + 0.4), 0);
      EXPECT_EQ(EstadoEn((p.sube + p.baja) / 2), "estado0");
   }
   // End picture through the hold-off, then standby.
   for (size_t i : {0u, 2u}) {
      SCOPED_TRACE("end " + std::to_string(i));
      const Pulso &p = r->pulsos[i];
      EXPECT_GT(Visto("estado3", p.baja - 0.3, p.baja + 0.4), 0);
      EXPECT_EQ(EstadoEn(p.baja + kTxRx - 1.2), "estado3");
      double fin = r->entradaT0 + r->log[2 * i + 1].segundos;
      EXPECT_GT(Visto("estado1", fin + kTxRx - 0.1, fin + kTxRx + 1.3), 0);
   }
   // The penalty picture while the station is ignored, then standby.
   const Pulso &cortado = r->pulsos[1];
   EXPECT_GT(Visto("estado2", cortado.baja - 0.3, cortado.baja + 0.4), 0);
   EXPECT_EQ(EstadoEn(cortado.baja + kSancion - 1.2), "estado2");
   double corte = r->entradaT0 + r->log[3].segundos;
   // The block that clears the penalty shows standby for one block only;
   // the next starts the new reception.
   EXPECT_GT(Visto("estado0", corte + kSancion - 0.1, corte + kSancion + 1.3), 0);
}

TEST_F(Directo, LaFranjaVaEn0x52)
{
   ASSERT_NO_FATAL_FAILURE(ComprobarTablero(*r, 0.9));
   Rect franja = r->vistas.Franja();
   // DEGRADA1 paints the rows above every trace point with the row gradient:
   // rows 0..7 in 240 (black), rows 8..13 in 241 (4, 4, 4).
   for (const Imagen *img : {&r->reposo, &r->recepcion}) {
      long bien = 0;
      for (int y = 0; y < 14; y++)
         for (int x = 0; x < 320; x++)
            bien += img->En(franja.x + x, franja.y + y) == (y < 8 ? 0x000000u : 0x101010u);
      EXPECT_EQ(bien, 320 * 14);
   }
}

}  // namespace

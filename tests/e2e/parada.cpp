// Ctrl+Z while the transmitter is keyed, in one run of the real program on
// the simulated station: direct keying, COM1, 320x200, LOG TXT, no title
// screen. The test is the program's parent, as a shell is, and stops and
// continues it as a shell's job control does.
//
// On the air (seconds from the first captured sample):
//   A  2.3 ..  9.3  a call: RTS up as it starts; SIGTSTP about 3.6 s in,
//                   SIGCONT 3 s after the program was seen stopped
//   B 15.3 .. 17.3  a second call: the next keying
// A key ends the run at 24 s.
#include "tests/support/corrida.h"
#include "tests/support/dialogos.h"
#include "tests/support/senal.h"
#include "tests/support/sesion.h"
#include "tests/support/vistas.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <regex>

using namespace e2e;

namespace {

constexpr double kParado = 3;
constexpr double kFin = 24;

struct Resultado : Sesion {
   std::vector<EventoSerie> serie;
   double tecleo = -1;  // A's keying
   double senal = -1;   // SIGTSTP sent
   double parado = -1;  // first seen stopped
   int senalParada = 0;
   double sigue = -1;  // SIGCONT sent
   std::vector<EntradaLog> log;
   bool logExacto = false;
};
Resultado *r = nullptr;

// The first event of `tipo` with `valor` at or after `desde`; null if none.
const EventoSerie *Primero(const std::string &tipo, int valor, double desde)
{
   for (const EventoSerie &e : r->serie)
      if (e.tipo == tipo && e.valor == valor && e.t >= desde)
         return &e;
   return nullptr;
}

class Parada : public ::testing::Test {
protected:
   static void SetUpTestSuite()
   {
      r = new Resultado;
      r->brisalto = std::make_unique<Brisalto>("parada");
      Brisalto &b = *r->brisalto;
      r->vistas.Cargar(Brisalto::DirEjecucion() + "/datos.dat", 320, 200, &r->errorVistas);
      Entrada entrada;
      entrada.Silencio(2.3).Ruido(7, 40, 21).Silencio(6).Ruido(2, 40, 22).Silencio(8);
      b.PonerEntrada(entrada.wav);
      b.Copiar("datos.dat");
      b.Arrancar();

      Eleccion e;
      e.ancho = 320;
      e.alto = 200;
      e.marcarVideo = {video::kPortada};
      e.listasVideo = {{video::kPuerto, 1}, {video::kPixels, 3}};
      e.marcarRepetidor = {repetidor::kLogTxt, repetidor::kRepetidor};
      Recorrer(r, e, kFin, [&b](Observador &) {
         r->tecleo = b.EsperarRts(1, 1, 10);
         if (r->tecleo < 0)
            return;
         b.Senal(SIGTSTP);
         r->senal = Ahora();
         r->senalParada = b.EsperarParada(5, &r->parado);
         if (r->senalParada < 0)
            return;
         Dormir(r->parado + kParado - Ahora());
         b.Senal(SIGCONT);
         r->sigue = Ahora();
      });
      r->serie = b.Serie();
      r->log = LeerLog(b.Texto("log.txt"), &r->logExacto);
   }

   static void TearDownTestSuite()
   {
      delete r;
      r = nullptr;
   }

   void SetUp() override
   {
      ComprobarSesion(*r);
      ASSERT_GT(r->tecleo, 0) << "A was never keyed";
      ASSERT_GT(r->parado, 0) << "the program did not stop on SIGTSTP\n" << r->brisalto->Stderr();
   }
};

// The shell sees its job stopped by the signal it sent, as for any program.
TEST_F(Parada, SeDetieneComoPideLaSenal)
{
   EXPECT_EQ(r->senalParada, SIGTSTP);
   EXPECT_LT(r->parado - r->senal, 0.5);
}

// The release comes after the request and before the process stopped;
// nothing touches the line while it is stopped.
TEST_F(Parada, RtsBajaAntesDeDetenerseYNadaMientrasTanto)
{
   const EventoSerie *baja = Primero("rts", 0, r->tecleo);
   ASSERT_NE(baja, nullptr);
   EXPECT_GT(baja->t, r->senal - 0.01);
   EXPECT_LT(baja->t, r->parado) << "RTS still up when the program stopped";
   for (const EventoSerie &e : r->serie)
      EXPECT_FALSE(e.t > baja->t && e.t < r->sigue) << e.tipo << " " << e.valor << " at " << e.t - r->parado;
}

// Once continued, the transmitter stays released through the rest of A (its
// end asks for a release only) until the next keying, B's, which keys and
// releases; the shutdown releases once more, and the run ends on the key.
TEST_F(Parada, SigueLiberadoHastaLaSiguienteLlaveQueLlavea)
{
   ASSERT_GT(r->sigue, 0);
   const EventoSerie *sube = Primero("rts", 1, r->sigue);
   ASSERT_NE(sube, nullptr) << "no keying after the continue";
   // While B is on the air (later on a loaded machine), then down after it.
   EXPECT_GT(sube->t - r->entradaT0, 15.3 - 0.05) << "the next keying is B's";
   EXPECT_LT(sube->t - r->entradaT0, 17.3) << "the next keying is B's";
   const EventoSerie *baja = Primero("rts", 0, sube->t);
   ASSERT_NE(baja, nullptr);
   EXPECT_GT(baja->t - r->entradaT0, 17.3);
   EXPECT_LT(baja->t - r->entradaT0, kFin);
   EXPECT_EQ(r->estado, 0) << r->brisalto->Stderr();
   ASSERT_TRUE(r->logExacto) << r->brisalto->Texto("log.txt");
   EXPECT_EQ(r->log.size(), 4u) << r->brisalto->Texto("log.txt");
}

// The operator is told of the release before the stop, and of the continue
// with how long it lasted.
TEST_F(Parada, StderrCuentaLaParadaYLaContinuacion)
{
   std::string err = r->brisalto->Stderr();
   const std::string prefijo = "Vigilante de transmision: [0-9]{2}:[0-9]{2}:[0-9]{2} ";
   std::smatch m;
   ASSERT_TRUE(std::regex_search(err, m,
                                 std::regex(prefijo + "parada pedida \\(SIGTSTP\\): RTS bajado en /dev/ttyS0\n(.*\n)*" +
                                            prefijo +
                                            "el programa sigue tras una parada de ([0-9]+) s; el "
                                            "transmisor sigue liberado\n")))
      << err;
   int segundos = std::stoi(m[2]);
   EXPECT_GE(segundos, static_cast<int>(kParado) - 1);
   EXPECT_LE(segundos, static_cast<int>(kParado) + 1);
   size_t primera = err.find("parada pedida");
   EXPECT_EQ(err.find("parada pedida", primera + 1), std::string::npos) << "told more than once";
}

}  // namespace

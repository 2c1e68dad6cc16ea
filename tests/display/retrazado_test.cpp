// The retrace wait without a display: the library's retrace counter and its
// retrace_proc are moved by a script in place of its timer, run from the
// wait's sleeps, which are replaced at link time (--wrap) by one that
// records them and only takes the wake-ups given, so nothing sleeps.
#include <functional>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "display/retrazado.h"
#include "platform/despertador.h"
#include "tests/support/envoltura.h"

ENVOLTURA(DormirHastaDespertar);

namespace {

struct Sueno {
   int milisegundos;
   int despertado;  // a wake-up was waiting when it began
};

std::vector<Sueno> suenos;
int despertadorVisto = -1;
// What the library's timer does during sleep k (1 the first).
std::function<void(int k)> duranteElSueno;

// The library's timer moving the counter: it adds one and calls
// retrace_proc, twice in a row as it mostly does.
void TimerMueveElContador()
{
   for (int i = 0; i < 2; i++) {
      retrace_count = retrace_count + 1;
      if (retrace_proc != NULL)
         retrace_proc();
   }
}

}  // namespace

extern "C" int __wrap_DormirHastaDespertar(int despertador, int milisegundos)
{
   despertadorVisto = despertador;
   if (duranteElSueno)
      duranteElSueno((int)suenos.size() + 1);
   int despertado = __real_DormirHastaDespertar(despertador, 0);
   suenos.push_back({milisegundos, despertado});
   return despertado;
}

namespace {

class Retrazado : public testing::Test {
protected:
   void SetUp() override
   {
      suenos.clear();
      duranteElSueno = nullptr;
      retrace_proc = NULL;
   }
   void TearDown() override { retrace_proc = NULL; }
};

// It returns once the counter has moved, sleeping between two looks at it,
// and the move itself (retrace_proc) is what wakes it.
TEST_F(Retrazado, DuermeHastaQueElContadorSeMueve)
{
   for (int movidoEn : {1, 3}) {
      SetUp();
      duranteElSueno = [movidoEn](int k) {
         if (k == movidoEn)
            TimerMueveElContador();
      };
      int antes = retrace_count;
      EsperarRetrazado();
      EXPECT_NE(antes, retrace_count);
      ASSERT_EQ(suenos.size(), (size_t)movidoEn) << movidoEn;
      EXPECT_EQ(suenos.back().despertado, TRUE);
      for (const Sueno &s : suenos)
         EXPECT_LE(s.milisegundos, 30);
   }
}

// A counter that never moves (no timer runs it) does not keep the wait for
// ever: it gives up after four looks, about 0.1 s.
TEST_F(Retrazado, UnContadorQueNoSeMueveNoLaRetienePorSiempre)
{
   int antes = retrace_count;
   EsperarRetrazado();
   EXPECT_EQ(antes, retrace_count);
   EXPECT_EQ(suenos.size(), 4u);
}

// A wake-up without a move of the counter (one left from the wait before)
// does not end it: it sleeps again.
TEST_F(Retrazado, UnDespertarSinQueElContadorSeMuevaNoLaTermina)
{
   duranteElSueno = [](int k) {
      if (k == 1)
         Despertar(despertadorVisto);
      if (k == 2)
         TimerMueveElContador();
   };
   EsperarRetrazado();
   ASSERT_EQ(suenos.size(), 2u);
   EXPECT_EQ(suenos[0].despertado, TRUE);
}

// Outside a wait a move of the counter leaves no wake-up behind: the
// library's timer writes nothing for it, and the next wait sleeps.
TEST_F(Retrazado, FueraDeUnaEsperaElContadorNoDespierta)
{
   duranteElSueno = [](int k) {
      if (k == 1)
         TimerMueveElContador();
   };
   EsperarRetrazado();
   ASSERT_NE(retrace_proc, nullptr);
   TimerMueveElContador();
   EXPECT_EQ(__real_DormirHastaDespertar(despertadorVisto, 0), FALSE);
}

// Its despertador is its own: the engine's wake-ups do not end it, and it
// takes none of them.
TEST_F(Retrazado, NoTocaElDespertadorDelCiclo)
{
   duranteElSueno = [](int k) {
      if (k == 1)
         TimerMueveElContador();
   };
   __real_DormirHastaDespertar(despertadorCiclo, 0);
   Despertar(despertadorCiclo);
   EsperarRetrazado();
   EXPECT_NE(despertadorVisto, despertadorCiclo);
   EXPECT_EQ(__real_DormirHastaDespertar(despertadorCiclo, 0), TRUE);
}

}  // namespace

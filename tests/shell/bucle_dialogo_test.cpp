// The option dialogs' loop (HacerDialogo) in a window under Xvfb, with the
// library's keyboard, timer and mouse. Its sleeps are wrapped (-Wl,--wrap):
// each one is recorded, and the script of the test acts in it as the
// operator would while the loop sleeps.
#include <gtest/gtest.h>

#include <allegro.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/despertador.h"
#include "shell/bucle_dialogo.h"

namespace {

std::vector<int> sueños;
// What happens during sleep number i (from 0); returns whether a wake-up came.
std::function<int(size_t i, int despertador)> guion;

}  // namespace

extern "C" int __real_DormirHastaDespertar(int despertador, int milisegundos);

extern "C" int __wrap_DormirHastaDespertar(int despertador, int milisegundos)
{
   sueños.push_back(milisegundos);
   if (sueños.size() > 50)
      simulate_keypress(27);  // a loop that never sleeps long: Escape ends it
   return guion ? guion(sueños.size() - 1, despertador) : FALSE;
}

namespace {

DIALOG dialogoPrueba[] = {{d_box_proc, 0, 0, 160, 100, 1, 2, 0, 0, 0, 0, nullptr, nullptr, nullptr},
                          {d_button_proc, 10, 10, 90, 15, 1, 2, 1, D_EXIT, 0, 0, (void *)"&Aceptar", nullptr, nullptr},
                          {d_check_proc, 10, 40, 75, 10, 1, 2, 0, 0, 0, 0, (void *)"CASILLA", nullptr, nullptr},
                          {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr}};

class BucleDialogo : public testing::Test {
protected:
   static void SetUpTestSuite()
   {
      ASSERT_EQ(allegro_init(), 0);
      set_color_depth(8);
      ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 320, 200, 0, 0), 0);
      install_keyboard();
      install_timer();
      install_mouse();
   }
   void SetUp() override
   {
      sueños.clear();
      guion = nullptr;
      clear_keybuf();
   }
};

// Left alone, the dialog sleeps until an input between two updates: one
// short sleep at the start, then only the long bound; Ctrl+A given during a
// sleep closes it with the button at the next update.
TEST_F(BucleDialogo, DuermeHastaUnaTeclaYLaAtiende)
{
   guion = [](size_t i, int) {
      if (i < 4)
         return FALSE;
      simulate_keypress(1);
      return TRUE;
   };
   EXPECT_EQ(HacerDialogo(dialogoPrueba, -1), 1);
   EXPECT_EQ(sueños, (std::vector<int>{MS_DIALOGO_SONDEO, MS_DIALOGO_QUIETO, MS_DIALOGO_QUIETO, MS_DIALOGO_QUIETO,
                                       MS_DIALOGO_QUIETO}));
}

// The library's keyboard and mouse handlers wake the loop's sleep: every
// press or release and every mouse event gives its despertador a wake-up;
// the callbacks the program had before are back once the dialog is over.
TEST_F(BucleDialogo, TecladoYRatonDespiertanElSueño)
{
   void (*teclado)(int) = nullptr;
   void (*raton)(int) = nullptr;
   std::vector<int> despertado;
   guion = [&](size_t i, int despertador) {
      if (i == 1) {
         teclado = keyboard_lowlevel_callback;
         raton = mouse_callback;
      }
      if (i == 1 && teclado != nullptr)
         teclado(KEY_DOWN);
      if (i == 2 && teclado != nullptr)
         teclado(KEY_DOWN | 0x80);
      if (i == 3 && raton != nullptr)
         raton(MOUSE_FLAG_MOVE);
      despertado.push_back(__real_DormirHastaDespertar(despertador, 0));
      if (i == 4)
         simulate_keypress(27);
      return despertado.back();
   };
   keyboard_lowlevel_callback = nullptr;
   mouse_callback = nullptr;
   EXPECT_EQ(HacerDialogo(dialogoPrueba, -1), -1);
   ASSERT_NE(teclado, nullptr);
   ASSERT_NE(raton, nullptr);
   EXPECT_EQ(despertado, (std::vector<int>{FALSE, TRUE, TRUE, TRUE, FALSE}));
   EXPECT_EQ(keyboard_lowlevel_callback, nullptr);
   EXPECT_EQ(mouse_callback, nullptr);
}

// A press wakes the loop from the library's keyboard handler a moment
// before the key is in the buffer: the update right after the wake finds
// none, the key lands during the short sleep that follows, and the next
// update gives it to the list box, which the player draws again only at
// the update after. The loop must not sleep long before that one: the list
// would show the key only at the next input (up to MS_DIALOGO_QUIETO
// later; the X server's auto-repeat brought it 0.66 s on with a held key).
const char *Elemento(int indice, int *tamano)
{
   static const char *elementos[] = {"11025", "22050", "44100"};
   if (indice < 0) {
      *tamano = 3;
      return nullptr;
   }
   return elementos[indice];
}

TEST_F(BucleDialogo, UnaTeclaQueLlegaTrasDespertarSeVeAntesDelSueñoLargo)
{
   DIALOG dialogo[] = {{d_box_proc, 0, 0, 160, 100, 1, 2, 0, 0, 0, 0, nullptr, nullptr, nullptr},
                       {d_list_proc, 10, 10, 60, 40, 1, 2, 0, 0, 0, 0, (void *)Elemento, nullptr, nullptr},
                       {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr}};
   std::vector<int> pendientesAlDormirLargo;
   guion = [&](size_t i, int) {
      if (i == 1)
         return TRUE;  // the handler's wake-up, the key not yet in the buffer
      if (i == 2)
         simulate_keypress(KEY_DOWN << 8);  // it lands while the loop sleeps
      if (sueños[i] == MS_DIALOGO_QUIETO && i > 2) {
         pendientesAlDormirLargo.push_back(dialogo[1].flags & D_DIRTY);
         simulate_keypress(27);
      }
      return FALSE;
   };
   position_mouse(300, 190);
   EXPECT_EQ(HacerDialogo(dialogo, 1), -1);
   EXPECT_EQ(dialogo[1].d1, 1);
   ASSERT_FALSE(pendientesAlDormirLargo.empty());
   EXPECT_EQ(pendientesAlDormirLargo[0], 0) << "a long sleep with the list waiting to be drawn again";
}

// How long the loop sleeps before the next update.
TEST(EsperaDialogo, SegunLoQueEspera)
{
   struct Caso {
      int tecla, reciente, dobleClic, ms;
   } casos[] = {
      {TRUE, FALSE, FALSE, 0},                   // a key waits: update at once
      {TRUE, TRUE, FALSE, 0},                    //
      {TRUE, TRUE, TRUE, MS_DIALOGO_SONDEO},     // a click waits for its double: no key taken
      {FALSE, TRUE, FALSE, MS_DIALOGO_SONDEO},   // an input just came
      {FALSE, FALSE, TRUE, MS_DIALOGO_SONDEO},   // a click waits for its double
      {FALSE, FALSE, FALSE, MS_DIALOGO_QUIETO},  // nothing: until the next input
   };
   for (const Caso &c : casos) {
      DIALOG_PLAYER jugador = {};
      jugador.click_wait = c.dobleClic;
      EXPECT_EQ(EsperaDialogo(&jugador, c.tecla, c.reciente), c.ms)
         << "tecla " << c.tecla << " reciente " << c.reciente << " doble clic " << c.dobleClic;
   }
}

}  // namespace

// The setup utility's locale, joystick and mouse choices on the real
// program under X: a keyboard layout and a language chosen, saved, and the
// library's texts in that language on the next start; a joystick type on a
// machine without one; the X mouse driver chosen again and the pointer
// still at work.
#include "tests/support/corrida.h"
#include "tests/support/setup_run.h"
#include "tests/support/setup_text.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace e2e;

namespace {

constexpr int W = 320, H = 200;

// The lines of one section of a configuration text.
std::vector<std::string> Section(const std::string &cfg, const std::string &name)
{
   std::vector<std::string> lines;
   std::istringstream in(cfg);
   std::string line;
   bool inside = false;
   while (std::getline(in, line)) {
      if (!line.empty() && line[0] == '[')
         inside = line == "[" + name + "]";
      else if (inside && !line.empty())
         lines.push_back(line);
   }
   return lines;
}

class SetupDevices : public testing::Test {
protected:
   void SetUp() override
   {
      std::string error;
      ASSERT_TRUE(LoadSetupPictures(&pictures, &error)) << error;
   }
   // Starts the program with these datafiles and enters the utility.
   void Enter(Brisalto &b, const std::vector<std::string> &files)
   {
      for (const std::string &f : files)
         b.Copiar(f);
      b.Arrancar();
      ASSERT_TRUE(EnterSetup(b, {W, H, true}, &entry)) << b.Stderr();
   }
   // Keys, then the screen once it has changed and settled.
   Imagen After(Brisalto &b, const std::string &keys, const std::string &name)
   {
      Imagen before = b.Captura(name + "_before");
      b.Teclas(keys);
      EXPECT_TRUE(b.EsperarPantalla(W, H, 30, &before)) << name;
      return b.Captura(name);
   }
   bool Shows(const Imagen &image, const std::string &text, bool ownColours)
   {
      Mapa8 mask;
      std::string error;
      EXPECT_TRUE(SetupTextMask(Brisalto::DirEjecucion() + "/setup.dat", text, &mask, &error)) << error;
      Rect where;
      return FindText(image, mask, ownColours ? &pictures.palette : nullptr, &where);
   }
   SetupPictures pictures;
   SetupEntry entry;
};

// España and Español chosen in their lists and saved; the next start
// speaks Spanish where the library has a word: the joystick display names
// the driver "Sin joystick".
TEST_F(SetupDevices, ALanguageChosenAndSavedSpeaksOnTheNextStart)
{
   std::string system;
   {
      Brisalto b("setup_locale_choose");
      Enter(b, {"datos.dat", "setup.dat", "keyboard.dat", "language.dat"});
      Imagen locale = After(b, MainMenuKeys(4), "locale");
      EXPECT_TRUE(Shows(locale, "United Kingdom", false)) << "the keyboard list";
      EXPECT_TRUE(Shows(locale,
                        "Fran\xc3\xa7"
                        "ais",
                        false))
         << "the language list";
      After(b, "Tab Tab Tab Home Down Tab Home Down Down Tab Return", "menu_after_locale");
      b.Teclas(MainMenuKeys(7));
      ASSERT_EQ(0, b.EsperarFin(30));
      std::vector<std::string> lines = Section(b.Texto("allegro.cfg"), "system");
      EXPECT_EQ((std::vector<std::string>{"keyboard = ES", "language = ES"}), lines);
      system = "[system]\n";
      for (const std::string &l : lines)
         system += l + "\n";
   }
   Brisalto b("setup_locale_next_start");
   b.cfgExtra = {system};
   Enter(b, {"datos.dat", "setup.dat", "language.dat"});
   After(b, MainMenuKeys(5), "joystick");
   Imagen state = After(b, "Tab Return", "joystick_state");
   EXPECT_TRUE(Shows(state, "Sin joystick", true));
   EXPECT_FALSE(Shows(state, "No joystick", true));
   After(b, "Return", "menu_after_joystick");
   b.Teclas("Escape");
   EXPECT_EQ(0, b.EsperarFin(30));
}

// The Linux joystick driver finds no device: its reason in an alert, then
// the main menu again, and nothing saved.
TEST_F(SetupDevices, AJoystickTypeWithoutAJoystickSaysSoAndGoesBack)
{
   Brisalto b("setup_joystick_missing");
   Enter(b, {"datos.dat", "setup.dat"});
   std::string before = b.Texto("allegro.cfg");
   Imagen dialog = After(b, MainMenuKeys(5), "joystick");
   EXPECT_TRUE(Shows(dialog, "Linux analogue", false));
   Imagen alert = After(b, "Tab Tab Tab Home Return", "joystick_error");
   EXPECT_TRUE(Shows(alert, "Error:", false));
   Imagen menu = After(b, "Return", "menu_after_error");
   EXPECT_FALSE(Shows(menu, "Error:", false));
   EXPECT_TRUE(Shows(menu, "Save and Exit", true));
   b.Teclas("Escape");
   EXPECT_EQ(0, b.EsperarFin(30));
   EXPECT_EQ(before, b.Texto("allegro.cfg"));
}

// Under X the mouse dialog has no Detect; the X mouse driver installed
// again answers the pointer: a click on Save and Exit saves it.
TEST_F(SetupDevices, TheXMouseDriverChosenAgainKeepsThePointerWorking)
{
   Brisalto b("setup_mouse_x");
   Enter(b, {"datos.dat", "setup.dat"});
   Imagen dialog = After(b, MainMenuKeys(6), "mouse");
   EXPECT_TRUE(Shows(dialog, "X-Windows mouse", false));
   EXPECT_FALSE(Shows(dialog, "Detect", true));
   After(b, "Tab Return", "menu_after_mouse");
   Rect save = MainMenuButton(7, W, H);
   b.Clic(save.x + save.ancho / 2, save.y + save.alto / 2);
   ASSERT_EQ(0, b.EsperarFin(30));
   EXPECT_EQ(std::vector<std::string>{"mouse = XWIN"}, Section(b.Texto("allegro.cfg"), "mouse"));
}

}  // namespace

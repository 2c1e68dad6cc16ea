// The setup utility of the real program as an operator meets it: SETUP
// ticked in the video dialog, the main menu fading in over the setup
// backdrop on a window and on the full screen, and the ways out that leave
// allegro.cfg as it was.
#include "tests/support/corrida.h"
#include "tests/support/setup_run.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// An allegro.cfg with more than the utility writes: a comment, the
// simulated station's keys and a section of its own.
const std::vector<std::string> kFixtureCfg = {"sound_stereo = 1", "", "# kept by hand", "[other]", "key = value"};

// What a settled main menu shows: the backdrop around it, each button's
// face in palette entry 16, the help line's band in black.
void CheckSettledMenu(const Imagen &menu, const SetupPictures &pictures, int width, int height)
{
    Imagen backdrop = Estirar(pictures.backdrop, pictures.palette, width, height);
    Rect first = MainMenuButton(0, width, height);
    EXPECT_GT(Coincidencia(menu, 0, 0, backdrop, {{0, 0, width, 12}, {0, first.y - 2, width, height}}), 0.97);
    for (int i = 0; i < 9; i++) {
        Rect b = MainMenuButton(i, width, height);
        EXPECT_EQ(pictures.palette[16], menu.En(b.x + 4, b.y + 3)) << "button " << i;
    }
    int black = 0;
    for (int x = 0; x < width; x++)
        black += menu.En(x, height - 10) == pictures.palette[0];
    EXPECT_GT(black, width * 9 / 10) << "the help line's band";
}

// The frames of the opening: brighter and brighter up to the settled menu.
void CheckFadeIn(const SetupEntry &entry, Brisalto &b)
{
    ASSERT_GE(entry.frames.size(), 3u) << "too few frames of the opening";
    const Imagen &mid = entry.frames[entry.frames.size() / 3];
    GuardarPng(mid, b.Artefactos() + "/menu_opening.png");
    double dim = Brightness(mid), full = Brightness(entry.settled);
    EXPECT_GT(dim, 0.0);
    EXPECT_LT(dim, full * 0.95) << "a frame a third into the opening is as bright as the settled menu";
}

struct MenuRun {
    const char *name;
    SetupMode mode;
    const char *keys;  // how the operator leaves
};

class MainMenu : public testing::TestWithParam<MenuRun> {};

// Each screen and way out: the menu fades in and settles where it should,
// and leaving without saving writes nothing.
TEST_P(MainMenu, FadesInAndLeavesAllegroCfgAsItWas)
{
    const MenuRun &run = GetParam();
    SetupPictures pictures;
    std::string error;
    ASSERT_TRUE(LoadSetupPictures(&pictures, &error)) << error;
    Brisalto b(run.name);
    b.Copiar("datos.dat");
    b.Copiar("setup.dat");
    b.cfgExtra = kFixtureCfg;
    b.Arrancar();
    std::string before = b.Texto("allegro.cfg");
    SetupEntry entry;
    ASSERT_TRUE(EnterSetup(b, run.mode, &entry)) << b.Stderr();
    CheckFadeIn(entry, b);
    CheckSettledMenu(entry.settled, pictures, run.mode.width, run.mode.height);
    b.Teclas(run.keys);
    EXPECT_EQ(0, b.EsperarFin(30));
    EXPECT_EQ(before, b.Texto("allegro.cfg"));
}

INSTANTIATE_TEST_SUITE_P(Screens, MainMenu,
                         testing::Values(MenuRun{"setup_320x200_escape", {320, 200, true}, "Escape"},
                                         MenuRun{"setup_640x480_just_exit", {640, 480, false}, "Tab Tab Tab Tab Tab Tab Tab Tab Tab Return"}),
                         [](const testing::TestParamInfo<MenuRun> &info) { return std::string(info.param.name); });

}  // namespace

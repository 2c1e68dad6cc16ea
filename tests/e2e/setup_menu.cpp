// The setup utility of the real program as an operator meets it: SETUP
// ticked in the video dialog, the main menu fading in over the setup
// backdrop on a window and on the full screen, and the ways out that leave
// allegro.cfg as it was.
#include "tests/e2e/shell_comun.h"
#include "tests/support/corrida.h"
#include "tests/support/dialogos.h"
#include "tests/support/setup_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>

using namespace e2e;

namespace {

// An allegro.cfg with more than the utility writes: a comment, the
// simulated station's keys and a section of its own.
const std::vector<std::string> kFixtureCfg = {"sound_stereo = 1", "", "# kept by hand", "[other]", "key = value"};

// A run with datos.dat, setup.dat and the fixture allegro.cfg (its text
// into *cfg, when given, as it was before the program started), entered
// into the setup utility on this screen.
bool StartInSetup(Brisalto &b, const SetupMode &mode, SetupEntry *entry, std::string *cfg = nullptr)
{
   b.Copiar("datos.dat");
   b.Copiar("setup.dat");
   b.cfgExtra = kFixtureCfg;
   b.Arrancar();
   if (cfg != nullptr)
      *cfg = b.Texto("allegro.cfg");
   return EnterSetup(b, mode, entry);
}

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

// Tab to "Just Exit", the ninth button, and press it.
constexpr const char *kJustExit = "Tab Tab Tab Tab Tab Tab Tab Tab Tab Return";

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
   SetupEntry entry;
   std::string before;
   ASSERT_TRUE(StartInSetup(b, run.mode, &entry, &before)) << b.Stderr();
   CheckFadeIn(entry, b);
   CheckSettledMenu(entry.settled, pictures, run.mode.width, run.mode.height);
   b.Teclas(run.keys);
   EXPECT_EQ(0, b.EsperarFin(30));
   EXPECT_EQ(before, b.Texto("allegro.cfg"));
}

INSTANTIATE_TEST_SUITE_P(Screens, MainMenu,
                         testing::Values(MenuRun{"setup_320x200_escape", {320, 200, true}, "Escape"},
                                         MenuRun{"setup_640x480_just_exit", {640, 480, false}, kJustExit},
                                         MenuRun{"setup_640x400_escape", {640, 400, true}, "Escape"},
                                         MenuRun{"setup_320x240_just_exit", {320, 240, false}, kJustExit}),
                         [](const testing::TestParamInfo<MenuRun> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A value of the run's allegro.cfg as the library reads it.
std::string Saved(Brisalto &b, const std::string &section, const std::string &key)
{
   std::string text = b.Texto("allegro.cfg"), current;
   std::istringstream lines(text);
   std::string line;
   while (std::getline(lines, line)) {
      if (!line.empty() && line[0] == '[') {
         current = line.substr(1, line.find(']') - 1);
         continue;
      }
      size_t eq = line.find('=');
      if (current != section || eq == std::string::npos)
         continue;
      std::string k = line.substr(0, line.find_last_not_of(' ', eq - 1) + 1);
      if (k == key)
         return line.substr(line.find_first_not_of(' ', eq + 1) == std::string::npos
                               ? line.size()
                               : line.find_first_not_of(' ', eq + 1));
   }
   return "(absent)";
}

// Erases a field's text and types another: End, one BackSpace per
// character it held, the new characters.
std::string Retype(int held, const std::string &keys)
{
   std::string all = "End";
   for (int i = 0; i < held; i++)
      all += " BackSpace";
   return all + (keys.empty() ? "" : " " + keys);
}

// The operator picks OSS in the digital driver list and sets every one of
// its fields with the keyboard, on the smallest full screen; Save and Exit
// writes them and keeps the rest of the file.
TEST(DriverChoice, KeyboardChoiceAndSettingsAreSaved)
{
   Brisalto b("setup_driver_keyboard");
   SetupEntry entry;
   ASSERT_TRUE(StartInSetup(b, {320, 200, false}, &entry)) << b.Stderr();
   // Digital Driver; the list opens on SIMU: one up is OSS.
   ASSERT_TRUE(b.TeclasYEsperar(MainMenuKeys(2))) << "no driver list";
   ASSERT_TRUE(b.TeclasYEsperar("Tab Tab Tab Up"));
   b.Captura("driver_choice");
   ASSERT_TRUE(b.TeclasYEsperar("Return")) << "no settings dialog";
   // flip_pan, sound_bits, sound_stereo, oss_numfrags, oss_fragsize,
   // sound_freq (rate list), oss_driver, digi_volume.
   ASSERT_TRUE(b.TeclasYEsperar("Tab space Tab " + Retype(2, "1 6") + " Tab space Tab " + Retype(2, "2") + " Tab " +
                                Retype(2, "") + " Tab Up Tab " + Retype(8, "slash d e v slash d s p 1") + " Tab " +
                                Retype(2, "2 0 0")));
   b.Captura("settings");
   ASSERT_TRUE(b.TeclasYEsperar("Return")) << "the main menu did not come back";
   b.Teclas(MainMenuKeys(7));
   EXPECT_EQ(0, b.EsperarFin(30));
   // Both check boxes toggled: flip_pan was 0, sound_stereo 1 in the file.
   const std::string output = b.Artefactos() + "/salida.wav";
   const struct {
      const char *key, *value;
   } saved[] = {
      {"digi_card", "OSSD"},  {"flip_pan", "1"},      {"sound_bits", "16"},          {"sound_stereo", "0"},
      {"oss_numfrags", "2"},  {"oss_fragsize", "-1"}, {"sound_freq", "22050"},       {"oss_driver", "/dev/dsp1"},
      {"digi_volume", "200"}, {"midi_card", "-1"},    {"sim_output", output.c_str()}};
   for (const auto &s : saved)
      EXPECT_EQ(s.value, Saved(b, "sound", s.key)) << s.key;
   EXPECT_EQ("value", Saved(b, "other", "key"));
   EXPECT_EQ("us", Saved(b, "system", "keyboard"));
   EXPECT_NE(std::string::npos, b.Texto("allegro.cfg").find("# kept by hand\n"));
}

}  // namespace

namespace {

// Loudness of each channel of a 16-bit stereo WAV, in 50 ms windows.
struct Window {
   double left = 0, right = 0;
};
std::vector<Window> Windows(const Wav &wav)
{
   std::vector<Window> windows;
   size_t frames = wav.Cuadros(), step = static_cast<size_t>(wav.radio) / 20;
   auto sample = [&wav](size_t frame, int channel) {
      size_t at = (frame * 2 + channel) * 2;
      return static_cast<int16_t>(wav.datos[at] | wav.datos[at + 1] << 8) / 32768.0;
   };
   for (size_t start = 0; start + step <= frames; start += step) {
      Window w;
      for (size_t f = start; f < start + step; f++) {
         w.left = std::max(w.left, std::abs(sample(f, 0)));
         w.right = std::max(w.right, std::abs(sample(f, 1)));
      }
      windows.push_back(w);
   }
   return windows;
}

// Seconds of the station's output so far (its header is rewritten at every
// write, so it reads whole while it grows); -1 if it does not read.
double OutputSeconds(const Brisalto &b)
{
   Wav out;
   std::string error;
   if (!b.Salida(&out, &error) || out.canales != 2 || out.bits != 16)
      return -1;
   return static_cast<double>(out.Cuadros()) / out.radio;
}

// Waits until the output, past its first `from` seconds, has sounded and then
// been silent for 0.3 s: the test sample played out. False after `seconds`.
bool PlayedOut(const Brisalto &b, double from, double seconds)
{
   for (double limit = Ahora() + seconds; Ahora() < limit; Dormir(0.1)) {
      Wav out;
      std::string error;
      if (!b.Salida(&out, &error) || out.canales != 2 || out.bits != 16)
         continue;
      std::vector<Window> windows = Windows(out);
      size_t first = static_cast<size_t>(from * 20), last = 0;
      for (size_t i = first; i < windows.size(); i++)
         if (windows[i].left > 0.005 || windows[i].right > 0.005)
            last = i;
      if (last > 0 && windows.size() >= last + 7)
         return true;
   }
   return false;
}

// Main menu "Test", then Left, Right and Exit: the station's stereo output
// holds the test sample first in the left channel only, then in the right
// channel only.
TEST(SoundTest, LeftAndRightLandInTheirChannels)
{
   Brisalto b("setup_sound_test");
   SetupEntry entry;
   ASSERT_TRUE(StartInSetup(b, {640, 480, true}, &entry)) << b.Stderr();
   ASSERT_TRUE(b.TeclasYEsperar(MainMenuKeys(1))) << "no test dialog";
   b.Captura("test_dialog");
   for (const char *button : {"left", "right"}) {
      double from = OutputSeconds(b);
      ASSERT_GE(from, 0);
      b.Teclas("Tab Tab Return");
      ASSERT_TRUE(PlayedOut(b, from, 10)) << "the " << button << " test did not play out";
   }
   ASSERT_TRUE(b.TeclasYEsperar("Tab Return")) << "the main menu did not come back";
   b.Teclas("Escape");
   EXPECT_EQ(0, b.EsperarFin(30));
   Wav out;
   std::string error;
   ASSERT_TRUE(b.Salida(&out, &error)) << error;
   ASSERT_EQ(2, out.canales);
   ASSERT_EQ(16, out.bits);
   // A window with sound in one channel is that channel's; in both, both.
   const double sound = 0.005;
   int left_only = 0, right_only = 0, both = 0;
   size_t last_left = 0, first_right = 0;
   std::vector<Window> windows = Windows(out);
   for (size_t i = 0; i < windows.size(); i++) {
      bool left = windows[i].left > sound, right = windows[i].right > sound;
      if (left && right) {
         both++;
      } else if (left) {
         left_only++;
         last_left = i;
      } else if (right) {
         right_only++;
         if (first_right == 0)
            first_right = i;
      }
   }
   // The sample lasts about 2.15 s: some 40 windows each.
   EXPECT_GT(left_only, 30);
   EXPECT_GT(right_only, 30);
   EXPECT_EQ(0, both);
   EXPECT_LT(last_left, first_right);
}

}  // namespace

namespace {

// Whether `text` stands centred on the screen in one colour, as the
// library's alert writes its lines (in its 8x8 font, whose glyphs the
// setup font shares).
// A stretch of one colour is no text: the text's colour must cover its
// glyphs and leave most of the band around them.
bool CentredText(const Imagen &image, const std::string &text)
{
   int width = 8 * static_cast<int>(text.size());
   int x0 = (image.ancho - width) / 2;
   for (int y = 0; y + 8 <= image.alto; y++)
      for (int x = x0 - 2; x <= x0 + 2; x++) {
         std::map<uint32_t, int> colours;
         for (int j = 0; j < 8; j++)
            for (int i = 0; i < width; i++)
               colours[image.En(x + i, y + j)]++;
         if (colours.size() > 4)
            continue;
         for (const auto &[colour, count] : colours)
            if (count < width * 8 / 2 && TextoEn(image, text, x, y, colour) > 0.99)
               return true;
      }
   return false;
}

// No setup data beside the program: the alert on the chosen screen, and
// Return ends the program with status 1.
TEST(Failures, NoSetupDataIsReportedWithStatusOne)
{
   Brisalto b("setup_no_data");
   b.Copiar("datos.dat");
   b.Arrancar();
   ASSERT_TRUE(b.EsperarPantalla(320, 200, 60)) << b.Stderr();
   b.Marcar(video::kSetup);
   Imagen dialog = b.Captura("dialogo_video");
   b.Teclas("ctrl+a");
   ASSERT_TRUE(b.EsperarPantalla(640, 480, 30, &dialog)) << b.Stderr();
   // The library's pointer starts at the window's centre, over "OK": to the
   // corner with the X pointer.
   Rect zone = b.Zona();
   std::system(("xdotool mousemove " + std::to_string(zone.x + zone.ancho - 1) + " " +
                std::to_string(zone.y + zone.alto - 1) + " >/dev/null 2>&1")
                  .c_str());
   // Until the library has drawn its pointer there: both lines readable.
   Imagen alert = b.Captura("alert");
   for (double limit = Ahora() + 10; Ahora() < limit; Dormir(0.05)) {
      if (CentredText(alert, "Error loading setup.dat") && CentredText(alert, "OK"))
         break;
      alert = b.Captura("alert");
   }
   EXPECT_TRUE(CentredText(alert, "Error loading setup.dat"));
   EXPECT_TRUE(CentredText(alert, "OK"));
   b.Teclas("Return");
   EXPECT_EQ(1, b.EsperarFin(30));
}

// allegro.cfg cannot be written (it has become a link to a device): Save
// and Exit says so, and the program ends with status 2.
TEST(Failures, UnwritableAllegroCfgIsReported)
{
   Brisalto b("setup_unwritable");
   SetupEntry entry;
   ASSERT_TRUE(StartInSetup(b, {320, 200, true}, &entry)) << b.Stderr();
   std::filesystem::remove(b.Trabajo() + "/allegro.cfg");
   std::filesystem::create_symlink("/dev/full", b.Trabajo() + "/allegro.cfg");
   ASSERT_TRUE(b.TeclasYEsperar(MainMenuKeys(7))) << "no alert";
   Imagen alert = b.Captura("alert");
   EXPECT_TRUE(CentredText(alert, "Error saving allegro.cfg:"));
   EXPECT_TRUE(CentredText(alert, "not a regular file"));
   EXPECT_TRUE(CentredText(alert, "The settings were not saved."));
   b.Teclas("Return");
   EXPECT_EQ(2, b.EsperarFin(30));
}

// allegro.cfg becomes a FIFO while the utility runs: Save and Exit says at
// once that it is not a regular file; Return ends the program with status
// 2, and so does SIGTERM with its own status (the FIFO never waited on,
// on the way out either). The FIFO is left as it was.
TEST(Failures, AFifoAllegroCfgIsRefusedAndNeverWaitedOn)
{
   for (bool ok : {true, false}) {
      Brisalto b(ok ? "setup_fifo_ok" : "setup_fifo_sigterm");
      SetupEntry entry;
      ASSERT_TRUE(StartInSetup(b, {320, 200, true}, &entry)) << b.Stderr();
      std::filesystem::remove(b.Trabajo() + "/allegro.cfg");
      ASSERT_EQ(0, mkfifo((b.Trabajo() + "/allegro.cfg").c_str(), 0644));
      ASSERT_TRUE(b.TeclasYEsperar(MainMenuKeys(7))) << "no alert";
      Imagen alert = b.Captura("alert");
      EXPECT_TRUE(CentredText(alert, "Error saving allegro.cfg:"));
      EXPECT_TRUE(CentredText(alert, "not a regular file"));
      EXPECT_TRUE(CentredText(alert, "The settings were not saved."));
      if (ok) {
         b.Teclas("Return");
         EXPECT_EQ(2, b.EsperarFin(10));
      } else {
         b.Senal(SIGTERM);
         EXPECT_EQ(128 + SIGTERM, b.EsperarFin(10));
      }
      EXPECT_TRUE(std::filesystem::is_fifo(b.Trabajo() + "/allegro.cfg"));
   }
}

}  // namespace

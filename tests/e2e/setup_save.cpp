// Save and Exit as the next start sees it: the setup utility of the real
// program saves into the allegro.cfg the program reads, with the program
// in another directory than the one it is started from; a save with no
// rate chosen gives the next start on ALSA the card's default rate.
#include "tests/support/corrida.h"
#include "tests/support/pantalla.h"
#include "tests/support/setup_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace e2e;

namespace {

namespace fs = std::filesystem;

// A value of a configuration text as the library reads it (section and key
// as written by the utility).
std::string Saved(const std::string &text, const std::string &section, const std::string &key)
{
   std::istringstream lines(text);
   std::string line, current;
   while (std::getline(lines, line)) {
      if (!line.empty() && line[0] == '[') {
         current = line.substr(1, line.find(']') - 1);
         continue;
      }
      size_t eq = line.find(" = ");
      if (current == section && eq != std::string::npos && line.substr(0, eq) == key)
         return line.substr(eq + 3);
   }
   return "(absent)";
}

// Seconds of audio in a WAV the simulated station writes, and whether any
// of its samples is not silence; -1 while it does not read.
double SegundosDeAudio(const std::string &ruta, bool *sonido)
{
   Wav wav;
   std::string error;
   if (!LeerWav(ruta, &wav, &error) || wav.Cuadros() == 0)
      return -1;
   const uint8_t silencio = wav.bits == 8 ? 128 : 0;
   *sonido = std::any_of(wav.datos.begin(), wav.datos.end(), [silencio](uint8_t b) { return b != silencio; });
   return static_cast<double>(wav.Cuadros()) / wav.radio;
}

// The program and setup.dat in one directory, started from another that
// holds only datos.dat. allegro.cfg beside the program names the OSS
// driver, which this machine lacks; the operator chooses the simulated
// station in the digital driver list (one down from OSS) and saves. The
// next start, from a third directory, runs on the simulated station: it
// read what the utility wrote. The station there writes its output in
// real time, silence while nothing plays: a second of it, all silent (the
// start with arguments plays nothing, no title, no playback in direct
// keying), shows it ran on the station and played nothing.
TEST(SetupSave, TheProgramReadsWhereTheUtilityWrites)
{
   std::string program, output;
   {
      Brisalto b("setup_save_place");
      output = b.Artefactos() + "/salida.wav";
      program = b.Artefactos() + "/programa";
      b.dirPrograma = program;
      b.cfgExtra = {"digi_card = OSSD"};
      b.Copiar("datos.dat");
      fs::create_directories(program);
      fs::copy_file(Brisalto::DirEjecucion() + "/setup.dat", program + "/setup.dat");
      b.Arrancar();
      SetupEntry entry;
      ASSERT_TRUE(EnterSetup(b, {320, 200, true}, &entry)) << b.Stderr();
      ASSERT_TRUE(b.TeclasYEsperar(MainMenuKeys(2))) << "no driver list";
      ASSERT_TRUE(b.TeclasYEsperar("Tab Tab Tab Down"));
      b.Captura("driver_choice");
      ASSERT_TRUE(b.TeclasYEsperar("Return")) << "the main menu did not come back";
      b.Teclas(MainMenuKeys(7));
      ASSERT_EQ(0, b.EsperarFin(30)) << b.Stderr();
      EXPECT_FALSE(b.Existe("allegro.cfg")) << "written in the working directory";
      EXPECT_EQ("SIMU", Saved(LeerFichero(program + "/allegro.cfg"), "sound", "digi_card"));
      fs::remove(output);
   }
   Brisalto next("setup_save_place_next");
   next.dirPrograma = program;
   next.escribirCfg = false;
   next.Copiar("datos.dat");
   next.entorno = {{"DISPLAY", ""}};
   next.Arrancar({"x"});
   bool sonido = false;
   double segundos = -1;
   for (double limite = Ahora() + 30; Ahora() < limite && next.Vivo() && segundos < 1; Dormir(0.1))
      segundos = SegundosDeAudio(output, &sonido);
   next.Senal(SIGTERM);
   EXPECT_EQ(0, next.EsperarFin(20)) << next.Stderr();
   ASSERT_GE(segundos, 1) << "the simulated station did not run\n" << next.Stderr();
   EXPECT_GE(SegundosDeAudio(output, &sonido), segundos);
   EXPECT_FALSE(sonido) << "something was played";
}

// The card with a clock of the platform tests, as ALSA device "tarjeta":
// it records how each stream was set up.
void ConfigureCard(Brisalto &b, const std::string &directory)
{
   std::ofstream f(directory + "/asound.conf");
   f << "</usr/share/alsa/alsa.conf>\n"
     << "pcm_type.reloj { lib \"" << BRISALTO_TARJETA_RELOJ << "\" }\n"
     << "pcm.tarjeta { type reloj infile \"/dev/null\" file \"" << directory << "/tarjeta.raw\" parametros \""
     << directory << "/parametros.txt\" }\n";
   b.entorno.push_back({"ALSA_CONFIG_PATH", directory + "/asound.conf"});
}

// The card's playback set-ups: rate, period and buffer in frames.
std::vector<std::vector<long>> PlaybackSetups(const std::string &directory)
{
   std::vector<std::vector<long>> setups;
   std::istringstream lines(LeerFichero(directory + "/parametros.txt"));
   std::string stream;
   long rate, period, buffer;
   while (lines >> stream >> rate >> period >> buffer)
      if (stream == "playback")
         setups.push_back({rate, period, buffer});
   return setups;
}

// ALSA chosen, no rate ever chosen: Save and Exit writes sound_freq = -1,
// the library's "default". The next start on ALSA opens the card at the
// default 44100 Hz with 10 ms periods, not at the highest rate the card
// has with a period of a third of a second.
TEST(SetupSave, NoRateChosenGivesAlsaItsDefault)
{
   Brisalto b("setup_save_alsa");
   ConfigureCard(b, b.Artefactos());
   b.cfgExtra = {"digi_card = ALSA", "alsa_device = tarjeta"};
   b.Copiar("datos.dat");
   b.Copiar("setup.dat");
   b.Arrancar();
   SetupEntry entry;
   ASSERT_TRUE(EnterSetup(b, {320, 200, true}, &entry)) << b.Stderr();
   b.Teclas(MainMenuKeys(7));
   ASSERT_EQ(0, b.EsperarFin(30)) << b.Stderr();
   ASSERT_EQ("-1", Saved(b.Texto("allegro.cfg"), "sound", "sound_freq"));
   fs::remove(b.Artefactos() + "/parametros.txt");

   Brisalto next("setup_save_alsa_next");
   ConfigureCard(next, b.Artefactos());
   next.dirPrograma = b.Trabajo();
   next.escribirCfg = false;
   next.Copiar("datos.dat");
   next.entorno.push_back({"DISPLAY", ""});
   next.Arrancar({"x"});
   for (int i = 0; i < 100 && PlaybackSetups(b.Artefactos()).empty(); i++)
      Dormir(0.1);
   next.Senal(SIGTERM);
   EXPECT_EQ(0, next.EsperarFin(20)) << next.Stderr();
   EXPECT_EQ(std::string::npos, next.Stderr().find("ALSA:")) << next.Stderr();
   std::vector<std::vector<long>> setups = PlaybackSetups(b.Artefactos());
   ASSERT_FALSE(setups.empty()) << "the card was never set up for playback\n" << next.Stderr();
   for (const std::vector<long> &s : setups) {
      EXPECT_EQ(44100, s[0]);
      EXPECT_EQ(441, s[1]);
      EXPECT_LE(s[2], 441 * 8);
   }
}

}  // namespace

// Title screen: the order of keying, PTT delay, sound, fades and release,
// observed by wrapping the calls it makes, and the title picture on the
// screen when it fades in; an end request at any step cuts it short.
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "datos_prueba.h"
#include "display/datos_graficos.h"
#include "display/portada.h"
#include "display/tablero.h"
#include "comun/llave_transmisor.h"
#include "comun/parametros.h"
#include "comun/senales.h"
#include "display/fundido.h"
#include "tests/support/envoltura.h"

// None of the replacements below calls the real function, so no test keys a transmitter, sleeps,
// plays sound or runs a fade.
ENVOLTURA(Llavear);
ENVOLTURA(DormirSalvoFin);
ENVOLTURA(play_sample);
ENVOLTURA(stop_sample);
ENVOLTURA(FundirSalvoFin);

static std::vector<std::string> llamadas;

// What the screen and the palette hold when the fade-in starts.
static int pantallaEsquinas[4];
// Written, like the corners, only by a fade to a palette other than black_palette, and kept until
// the next one.
static bool paletaNegraAlFundir;

// The call at which an end is requested (by a signal, say), or empty.
static std::string finEn;

static void Anotar(const std::string &texto)
{
   // The call is recorded before the end is requested, so the step that triggers the end is itself
   // in the list. The whole text must match, and a step that occurs twice, such as "fundido
   // negro", triggers at its first occurrence.
   llamadas.push_back(texto);
   if (texto == finEn)
      finPedido = 1;
}

// Identifies a sample or palette by its address, not its contents. Anything unexpected becomes
// "otro", which makes the comparison of the sequences fail.
static std::string QueEs(const void *p)
{
   if (datos_graficos != NULL && p == datos_graficos[13].dat)
      return "titulo";
   if (datos_graficos != NULL && p == datos_graficos[11].dat)
      return "paleta11";
   if (p == black_palette)
      return "negro";
   return "otro";
}

extern "C" void __wrap_Llavear(int llave)
{
   Anotar("Llavear " + std::to_string(llave));
}

extern "C" void __wrap_DormirSalvoFin(int ms)
{
   Anotar("espera " + std::to_string(ms));
}

extern "C" int __wrap_play_sample(const SAMPLE *s, int vol, int pan, int freq, int loop)
{
   Anotar("play_sample " + QueEs(s) + " " + std::to_string(vol) + " " + std::to_string(pan) + " " +
          std::to_string(freq) + " " + std::to_string(loop));
   // Zero is a valid voice number; a negative result would mean that the sound could not be
   // played.
   return 0;
}

extern "C" void __wrap_stop_sample(const SAMPLE *s)
{
   Anotar("stop_sample " + QueEs(s));
}

extern "C" void __wrap_FundirSalvoFin(const RGB *paleta)
{
   Anotar("fundido " + QueEs(paleta));
   // A fade to black is only recorded; the screen is examined when the picture is about to appear.
   if (paleta == black_palette)
      return;
   // The corners go left to right, then top to bottom, the same order as the four colours of the
   // title picture.
   pantallaEsquinas[0] = getpixel(screen, 0, 0);
   pantallaEsquinas[1] = getpixel(screen, SCREEN_W - 1, 0);
   pantallaEsquinas[2] = getpixel(screen, 0, SCREEN_H - 1);
   pantallaEsquinas[3] = getpixel(screen, SCREEN_W - 1, SCREEN_H - 1);
   PALETTE actual;
   get_palette(actual);
   // The replaced fade to black changes no colours, so this stays true only if the palette was
   // made black by some other call. One entry with a nonzero component is enough to clear it.
   paletaNegraAlFundir = true;
   for (int i = 0; i < PAL_SIZE; i++)
      paletaNegraAlFundir = paletaNegraAlFundir && actual[i].r == 0 && actual[i].g == 0 && actual[i].b == 0;
}

class Portada : public testing::Test {
protected:
   void SetUp() override
   {
      RestablecerParametros();
      datos_graficos = CrearDatosPrueba();
      llamadas.clear();
      finEn.clear();
      finPedido = 0;
   }

   void TearDown() override
   {
      DestruirDatosPrueba(datos_graficos);
      // QueEs tests this pointer before reading entries 11 and 13, so it must not keep the freed
      // address.
      datos_graficos = NULL;
      finPedido = 0;
   }
};

// An empty llave or suelta leaves that entry out: Secuencia("", "", 500) has seven steps, from
// "espera 500" to "stop_sample titulo", and with both keying texts there are nine.
static std::vector<std::string> Secuencia(const std::string &llave, const std::string &suelta, int ptt)
{
   std::vector<std::string> s;
   if (!llave.empty())
      s.push_back(llave);
   s.insert(s.end(), {"espera " + std::to_string(ptt), "play_sample titulo 255 127 1000 0", "fundido negro",
                      "fundido paleta11", "espera 3000", "fundido negro", "stop_sample titulo"});
   if (!suelta.empty())
      s.push_back(suelta);
   return s;
}

TEST_F(Portada, LlaveaSuenaFundeYSueltaEnOrden)
{
   struct Caso {
      const char *nombre;
      int puerto;
      int ptt;
      std::vector<std::string> esperado;
   };
   // The PTT wait is expected in every case: with port 5, which expects no keying, and with a
   // delay of 0, recorded as "espera 0".
   const Caso casos[] = {
      {"COM2 abierto", 2, 500, Secuencia("Llavear -1", "Llavear 0", 500)},
      {"COM1 sin retardo", 1, 0, Secuencia("Llavear -1", "Llavear 0", 0)},
      {"VOX", 5, 500, Secuencia("", "", 500)},
      // Asked all the same: the keying opens a device that came late.
      {"puerto que no se abrio", 3, 250, Secuencia("Llavear -1", "Llavear 0", 250)},
   };
   ASSERT_EQ(0, PonerModo(640, 480));
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.nombre);
      llamadas.clear();
      puerto_com = c.puerto;
      parametroEsperaPTT = c.ptt;
      MostrarPortada();
      EXPECT_EQ(c.esperado, llamadas);
   }
}

TEST_F(Portada, LaImagenLlenaLaPantallaEnNegroAntesDeFundir)
{
   for (int ancho : {640, 320}) {
      int alto = ancho == 640 ? 480 : 200;
      SCOPED_TRACE(ancho);
      ASSERT_EQ(0, PonerModo(ancho, alto));
      // Starts from visible colours, so a black palette at the fade-in cannot be left over from
      // before the call.
      set_palette(default_palette);
      MostrarPortada();
      EXPECT_TRUE(paletaNegraAlFundir);
      for (int i = 0; i < 4; i++)
         EXPECT_EQ(COLOR_PORTADA + i, pantallaEsquinas[i]) << "corner " << i;
   }
}

// An end requested during any step stops the title there: no further wait
// or fade, the sound stopped (when it was started) and the transmitter
// released at once.
TEST_F(Portada, UnFinPedidoLaCortaYSueltaElTransmisor)
{
   // Built with the same port and delay as set below, since the steps are compared as text.
   const std::vector<std::string> completa = Secuencia("Llavear -1", "Llavear 0", 500);
   struct Caso {
      const char *paso;
      std::vector<std::string> esperado;
   };
   // The last case names no real step: the end is already pending when the title starts. Keying,
   // the wait call and the release are still expected, but no sound or fade.
   const Caso casos[] = {
      {"espera 500", {"Llavear -1", "espera 500", "Llavear 0"}},
      {"fundido negro",
       {"Llavear -1", "espera 500", "play_sample titulo 255 127 1000 0", "fundido negro", "stop_sample titulo",
        "Llavear 0"}},
      {"fundido paleta11",
       {"Llavear -1", "espera 500", "play_sample titulo 255 127 1000 0", "fundido negro", "fundido paleta11",
        "stop_sample titulo", "Llavear 0"}},
      {"espera 3000",
       {"Llavear -1", "espera 500", "play_sample titulo 255 127 1000 0", "fundido negro", "fundido paleta11",
        "espera 3000", "stop_sample titulo", "Llavear 0"}},
      {"antes de empezar", {"Llavear -1", "espera 500", "Llavear 0"}},
   };
   ASSERT_EQ(0, PonerModo(640, 480));
   puerto_com = 2;
   parametroEsperaPTT = 500;
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.paso);
      llamadas.clear();
      finEn = c.paso;
      // Also clears the request left by the previous case, which would otherwise cut this one at
      // its start.
      finPedido = (finEn == "antes de empezar") ? 1 : 0;
      MostrarPortada();
      EXPECT_EQ(c.esperado, llamadas);
   }
   finPedido = 0;
   // No call produces this text, so nothing requests an end and the title must run complete after
   // the shortened ones.
   finEn = "fundido negro de nuevo";
   llamadas.clear();
   MostrarPortada();
   EXPECT_EQ(completa, llamadas);
}

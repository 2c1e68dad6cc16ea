// The generated datafiles: layout by index, sizes, palettes that keep the
// dialogs readable and the meter visible, audible voices in table order,
// and locale texts the library itself can read.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const std::string dirRun = BRISALTO_RUN_DIR;

void IniciarBiblioteca()
{
   static bool hecho = false;
   if (!hecho) {
      ASSERT_EQ(0, install_allegro(SYSTEM_NONE, &errno, atexit));
      set_color_conversion(COLORCONV_NONE);
      hecho = true;
   }
}

int Objetos(DATAFILE *d)
{
   int n = 0;
   while (d[n].type != DAT_END)
      n++;
   return n;
}

// Perceived brightness of a palette entry, 0..63.
double Luz(const RGB &c)
{
   return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

class Datafile : public ::testing::Test {
protected:
   static DATAFILE *Cargar(const char *nombre)
   {
      IniciarBiblioteca();
      return load_datafile((dirRun + "/" + nombre).c_str());
   }
};

// ---- datos.dat -----------------------------------------------------------

class DatosDat : public Datafile {
protected:
   static void SetUpTestSuite() { datos = Cargar("datos.dat"); }
   static void TearDownTestSuite()
   {
      if (datos)
         unload_datafile(datos);
      datos = NULL;
   }
   void SetUp() override { ASSERT_NE(nullptr, datos) << "datos.dat no carga"; }
   static BITMAP *Bmp(int i) { return (BITMAP *)datos[i].dat; }
   static RGB *Pal(int i) { return (RGB *)datos[i].dat; }
   static DATAFILE *datos;
};
DATAFILE *DatosDat::datos = NULL;

TEST_F(DatosDat, CatorceObjetosDelTipoYTamanoDeCadaIndice)
{
   struct {
      int tipo, w, h;
   } tabla[] = {
      {DAT_BITMAP, 320, 200}, {DAT_BITMAP, 640, 480}, {DAT_BITMAP, 0, 0},  {DAT_BITMAP, 0, 0}, {DAT_BITMAP, 0, 0},
      {DAT_BITMAP, 0, 0},     {DAT_BITMAP, 0, 0},     {DAT_BITMAP, 0, 0},  {DAT_BITMAP, 0, 0}, {DAT_PALETTE, 0, 0},
      {DAT_PALETTE, 0, 0},    {DAT_PALETTE, 0, 0},    {DAT_PALETTE, 0, 0}, {DAT_SAMPLE, 0, 0},
   };
   ASSERT_EQ(14, Objetos(datos));
   for (int i = 0; i < 14; i++) {
      SCOPED_TRACE(i);
      ASSERT_EQ(tabla[i].tipo, datos[i].type);
      if (tabla[i].tipo != DAT_BITMAP)
         continue;
      EXPECT_EQ(8, bitmap_color_depth(Bmp(i)));
      if (tabla[i].w) {
         EXPECT_EQ(tabla[i].w, Bmp(i)->w);
         EXPECT_EQ(tabla[i].h, Bmp(i)->h);
      }
   }
}

TEST_F(DatosDat, ImagenesDeEstadoDeUnTamanoComunSobreLaFranja)
{
   const int estados[] = {7, 4, 5, 8, 3};
   int w = Bmp(3)->w, h = Bmp(3)->h;
   for (int i : estados) {
      SCOPED_TRACE(i);
      EXPECT_EQ(w, Bmp(i)->w);
      EXPECT_EQ(h, Bmp(i)->h);
   }
   // Placed unscaled at (10, 1): no wider than half a 320-wide screen, and
   // above the strip at y 52, so no meter frame ever overwrites it.
   EXPECT_LE(10 + w, 160);
   EXPECT_LE(1 + h, 42);
   EXPECT_GE(w, 100);
   EXPECT_GE(h, 32);
}

TEST_F(DatosDat, ImagenesDeEstadoDistintasEntreSi)
{
   const int estados[] = {7, 4, 5, 8, 3};
   for (int a = 0; a < 5; a++)
      for (int b = a + 1; b < 5; b++) {
         long distintos = 0;
         BITMAP *x = Bmp(estados[a]), *y = Bmp(estados[b]);
         for (int j = 0; j < x->h; j++)
            for (int i = 0; i < x->w; i++)
               distintos += _getpixel(x, i, j) != _getpixel(y, i, j);
         EXPECT_GT(distintos, x->w * x->h / 2) << estados[a] << " y " << estados[b];
      }
}

TEST_F(DatosDat, ColoresDeLosDialogosSeLeen)
{
   struct {
      int paleta, fg, bg;
   } pares[] = {
      {9, 0, 223}, {9, 12, 223}, {9, 128, 223}, {9, 0, 222}, {9, 12, 222}, {10, 0, 255},
   };
   for (const auto &p : pares) {
      SCOPED_TRACE(testing::Message() << "paleta " << p.paleta << " " << p.fg << "/" << p.bg);
      EXPECT_GE(Luz(Pal(p.paleta)[p.bg]) - Luz(Pal(p.paleta)[p.fg]), 30.0);
   }
}

TEST_F(DatosDat, PaletaDelTableroTraeLaRampaGris)
{
   for (int k = 0; k < 16; k++) {
      const RGB &c = Pal(12)[240 + k];
      EXPECT_EQ(4 * k, c.r);
      EXPECT_EQ(4 * k, c.g);
      EXPECT_EQ(4 * k, c.b);
   }
}

struct Modo {
   int w, h, franjaX, franjaY;
};
constexpr Modo modos[] = {{640, 480, 200, 152}, {640, 400, 200, 152}, {320, 240, 0, 52}, {320, 200, 0, 52}};

// The dashboard as it reaches the screen: stretched from its own size, with
// the palette MuestraTablero sets (the grey ramp over 240..255).
class TableroEnPantalla : public DatosDat {
protected:
   void SetUp() override
   {
      DatosDat::SetUp();
      for (int i = 0; i < 256; i++)
         pal[i] = Pal(12)[i];
      for (int k = 0; k < 16; k++)
         pal[240 + k].r = pal[240 + k].g = pal[240 + k].b = 4 * k;
   }
   void TearDown() override
   {
      if (pantalla)
         destroy_bitmap(pantalla);
   }
   void Estirar(const Modo &m)
   {
      if (pantalla)
         destroy_bitmap(pantalla);
      pantalla = create_bitmap_ex(8, m.w, m.h);
      stretch_blit(Bmp(6), pantalla, 0, 0, Bmp(6)->w, Bmp(6)->h, 0, 0, m.w, m.h);
   }
   double LuzEn(int x, int y) { return Luz(pal[_getpixel(pantalla, x, y)]); }
   PALETTE pal;
   BITMAP *pantalla = NULL;
};

// The header's lower edge is the first bright row of the left margin. The
// status picture at (10, 1) must end above it (at 320 x 200 too, where the
// header is squeezed to 42 rows) and the strip must start below it.
TEST_F(TableroEnPantalla, LaCabeceraContieneLaImagenDeEstado)
{
   int altoEstado = 1 + Bmp(4)->h;
   for (const Modo &m : modos) {
      SCOPED_TRACE(testing::Message() << m.w << "x" << m.h);
      Estirar(m);
      int borde = 0;
      while (borde < m.h && LuzEn(2, borde) < 30.0)
         borde++;
      EXPECT_GE(borde, altoEstado);
      EXPECT_LT(borde, m.franjaY);
   }
}

// The meter draws greys from the ramp, up to (60, 60, 60), over the strip's
// background: that background must stay dark in every screen mode, its
// brightest graticule marks included.
TEST_F(TableroEnPantalla, FondoDeLaFranjaOscuro)
{
   for (const Modo &m : modos) {
      SCOPED_TRACE(testing::Message() << m.w << "x" << m.h);
      Estirar(m);
      int oscuros = 0;
      double maxima = 0;
      for (int j = 0; j < 94; j++)
         for (int i = 0; i < 320; i++) {
            double luz = LuzEn(m.franjaX + i, m.franjaY + j);
            maxima = std::max(maxima, luz);
            oscuros += luz <= 16.0;
         }
      EXPECT_LE(maxima, 32.0);
      EXPECT_GE(oscuros, 320 * 94 * 9 / 10);
   }
}

// TRANSPA1 and TRANSPA2 show the background turned grey by its palette
// index (240 + (c >> 4)): the grey version must be a visible mid grey with
// the graticule still in it, not one flat shade.
TEST_F(TableroEnPantalla, VersionGrisDeLaFranjaConTextura)
{
   for (const Modo &m : modos) {
      SCOPED_TRACE(testing::Message() << m.w << "x" << m.h);
      Estirar(m);
      int cuantos[16] = {0};
      for (int j = 0; j < 94; j++)
         for (int i = 0; i < 320; i++)
            cuantos[_getpixel(pantalla, m.franjaX + i, m.franjaY + j) >> 4]++;
      int menor = 16, mayor = -1, frecuentes = 0;
      for (int k = 0; k < 16; k++) {
         if (!cuantos[k])
            continue;
         menor = std::min(menor, k);
         mayor = std::max(mayor, k);
         frecuentes += cuantos[k] >= 320 * 94 / 20;
      }
      EXPECT_GE(menor, 8) << "gris casi negro";
      EXPECT_GE(mayor - menor, 2);
      EXPECT_GE(frecuentes, 2);
   }
}

// ---- samples -------------------------------------------------------------

// Peak distance from silence, 0..1, of an 8- or 16-bit unsigned sample.
double Pico(SAMPLE *s, unsigned long desde, unsigned long hasta)
{
   double pico = 0;
   for (unsigned long i = desde; i < hasta && i < s->len; i++) {
      double v = s->bits == 8 ? (((unsigned char *)s->data)[i] - 128) / 128.0
                              : (((unsigned short *)s->data)[i] - 32768) / 32768.0;
      pico = std::max(pico, std::fabs(v));
   }
   return pico;
}

double Segundos(SAMPLE *s)
{
   return (double)s->len / s->freq;
}

TEST_F(DatosDat, SonidoDeLaPortadaSeOye)
{
   SAMPLE *s = (SAMPLE *)datos[13].dat;
   EXPECT_GT(Pico(s, 0, s->len), 0.5);
   EXPECT_GE(Segundos(s), 1.0);
   EXPECT_LE(Segundos(s), 6.0);
}

class VozDat : public Datafile {};

TEST_F(VozDat, CuarentaVocesAudiblesEnElOrdenDeLaTabla)
{
   DATAFILE *voz = Cargar("voz.dat");
   ASSERT_NE(nullptr, voz);
   ASSERT_EQ(40, Objetos(voz));
   for (int i = 0; i < 40; i++) {
      SCOPED_TRACE(i);
      ASSERT_EQ(DAT_SAMPLE, voz[i].type);
      char prefijo[8];
      std::snprintf(prefijo, sizeof prefijo, "V%02d_", i);
      EXPECT_EQ(0, std::strncmp(prefijo, get_datafile_property(&voz[i], DAT_NAME), 4))
         << get_datafile_property(&voz[i], DAT_NAME);
      SAMPLE *s = (SAMPLE *)voz[i].dat;
      EXPECT_FALSE(s->stereo);
      EXPECT_GE(s->freq, 11025);
      EXPECT_GE(Segundos(s), 0.2);
      EXPECT_LE(Segundos(s), 3.0);
      EXPECT_GT(Pico(s, 0, s->len), 0.5);
   }
   // The fixed prompts are phrases, longer than any single number word.
   SAMPLE *cero = (SAMPLE *)voz[0].dat;
   EXPECT_GT(Segundos((SAMPLE *)voz[37].dat), Segundos(cero) * 2);
   EXPECT_GT(Segundos((SAMPLE *)voz[39].dat), Segundos(cero) * 2);
   unload_datafile(voz);
}

TEST(Demo, LlamadaConSilencioAntesYDespues)
{
   IniciarBiblioteca();
   SAMPLE *s = load_sample(BRISALTO_DEMO_DIR "/llamada.wav");
   ASSERT_NE(nullptr, s);
   EXPECT_EQ(11025, s->freq);
   EXPECT_EQ(16, s->bits);
   EXPECT_FALSE(s->stereo);
   unsigned long f = s->freq;
   EXPECT_LT(Pico(s, 0, f * 3 / 2), 0.01);
   EXPECT_GT(Pico(s, 2 * f, s->len - 8 * f), 0.5);
   EXPECT_LT(Pico(s, s->len - 7 * f, s->len), 0.01);
   destroy_sample(s);
}

// ---- setup.dat -----------------------------------------------------------

class SetupDat : public Datafile {};

TEST_F(SetupDat, CincoObjetosYRampaDeLaLineaDeAyuda)
{
   DATAFILE *d = Cargar("setup.dat");
   ASSERT_NE(nullptr, d);
   ASSERT_EQ(5, Objetos(d));
   const int tipos[] = {DAT_BITMAP, DAT_FONT, DAT_PALETTE, DAT_MIDI, DAT_SAMPLE};
   for (int i = 0; i < 5; i++)
      EXPECT_EQ(tipos[i], d[i].type) << i;
   FONT *f = (FONT *)d[1].dat;
   EXPECT_EQ(8, text_height(f));
   EXPECT_EQ(8 * 8, text_length(f, "Brisalto"));
   // Entries 16..31 grow brighter, from near black to near white.
   RGB *pal = (RGB *)d[2].dat;
   for (int k = 17; k < 32; k++)
      EXPECT_GT(Luz(pal[k]), Luz(pal[k - 1])) << k;
   EXPECT_LE(Luz(pal[16]), 10.0);
   EXPECT_GE(Luz(pal[31]), 55.0);
   SAMPLE *s = (SAMPLE *)d[4].dat;
   EXPECT_GT(Pico(s, 0, s->len), 0.5);
   unload_datafile(d);
}

// ---- keyboard.dat and language.dat --------------------------------------

// Name text of every XX<sufijo> object, read the way the setup utility and
// the library read them: as a config file "file.dat#OBJECT".
std::string Nombres(const char *fichero, const char *sufijo, const char *clave)
{
   std::string ruta = dirRun + "/" + fichero;
   DATAFILE *d = load_datafile(ruta.c_str());
   if (!d)
      return "(no carga)";
   std::string nombres;
   for (int i = 0; d[i].type != DAT_END; i++) {
      std::string objeto = get_datafile_property(&d[i], DAT_NAME);
      size_t pos = objeto.find(sufijo);
      if (pos == std::string::npos || pos + std::strlen(sufijo) != objeto.size())
         continue;
      push_config_state();
      set_config_file((ruta + "#" + objeto).c_str());
      nombres += objeto.substr(0, pos) + "=" + get_config_string(NULL, clave, "") + ";";
      pop_config_state();
   }
   unload_datafile(d);
   return nombres;
}

TEST(Locale, TecladosConNombre)
{
   IniciarBiblioteca();
   EXPECT_EQ("US=United States;UK=United Kingdom;ES=España;FR=France;DE=Deutschland;",
             Nombres("keyboard.dat", "_CFG", "keyboard_name"));
}

TEST(Locale, IdiomasConNombre)
{
   IniciarBiblioteca();
   EXPECT_EQ("EN=English;ES=Español;FR=Français;DE=Deutsch;", Nombres("language.dat", "TEXT_CFG", "language_name"));
}

// The library finds language.dat beside the program and translates its own
// messages with it.
TEST(Locale, LaBibliotecaTraduceConLanguageDat)
{
   IniciarBiblioteca();
   struct {
      const char *idioma, *traduccion;
   } casos[] = {{"es", "Sin ratón"}, {"fr", "Pas de souris"}, {"de", "Keine Maus"}, {"en", "No mouse"}};
   for (const auto &c : casos) {
      std::string cfg = std::string("[system]\nlanguage = ") + c.idioma + "\n";
      push_config_state();
      set_config_data(cfg.c_str(), (int)cfg.size());
      reload_config_texts(NULL);
      pop_config_state();
      EXPECT_STREQ(c.traduccion, get_config_text("No mouse")) << c.idioma;
   }
}

}  // namespace

// brisalto_vistas DATOS SETUP DIR: renders the artwork as the program shows
// it, so a person can look at it: the dialog backdrops with the dialogs
// drawn over them by the library's GUI, the dashboard stretched to every
// screen size with the meter strip marked and the standby picture in its
// place, the five status pictures, the title, and the setup backdrop with
// its font. Writes BMP files into DIR.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <string>

// Set once in main from the third argument, before the first call to Guardar, which builds every
// output path from it.
static std::string dirSalida;
// Counts failed writes. One bad file doesn't stop the run, but main then exits with 1.
static int fallos = 0;

// Takes ownership of b and destroys it whether or not the write worked, so callers draw on a
// bitmap of their own and must not use it afterwards. Never pass a bitmap that belongs to a
// datafile.
static void Guardar(BITMAP *b, const RGB *pal, const char *nombre)
{
   std::string ruta = dirSalida + "/" + nombre;
   if (save_bmp(ruta.c_str(), b, pal) != 0) {
      std::fprintf(stderr, "no se pudo escribir %s\n", ruta.c_str());
      fallos++;
   }
   destroy_bitmap(b);
}

// Sample list getters: the first entries of the real lists are enough to
// show how a list box reads on the backdrop.
#define LISTA(nombre, ...)                    \
   static const char *nombre(int i, int *n)   \
   {                                          \
      static const char *e[] = {__VA_ARGS__}; \
      int c = (int)(sizeof e / sizeof e[0]);  \
      if (i < 0) {                            \
         *n = c;                              \
         return NULL;                         \
      }                                       \
      return i < c ? e[i] : NULL;             \
   }
// Each getter follows the protocol d_list_proc expects: a negative index stores the count in *n
// and returns NULL, any other returns that entry's text, or NULL past the end. For lKhz, -1 stores
// 6 and 5 returns "11025".
LISTA(lDriver, "AUTO", "XWINDOWS")
LISTA(lResolucion, "640x480", "640x400")
LISTA(lSonido, "AUTO", "OSS")
LISTA(lGrabar, "LINE", "MIC")
LISTA(lKhz, "4000", "5000", "6000", "7000", "8000", "11025")
LISTA(lPuerto, "VOX", "COM1")
LISTA(lBits, "8", "16")
LISTA(lRefresco, "0", "60")
LISTA(lVolumen, "10", "9")
LISTA(lEfecto, "NULO", "V-METER")
LISTA(lPorcentajes, "10%", "20%")
LISTA(lTx, "10''", "20''", "30''")
LISTA(lSegundos, "0''", "1''", "2''", "3''", "4''", "5''", "6''")
LISTA(lMini, "0''", "1''", "2''")
LISTA(lMili, "0''", "0.1''", "0.2''", "0.3''", "0.4''", "0.5''")
LISTA(lBaliza, "NULA", "VOZ")
LISTA(lTiempoBaliza, "1 '", "2 '", "5 '")

#define T(x, y, w, h, fg, bg, s)                                         \
   {                                                                     \
      d_text_proc, x, y, w, h, fg, bg, 0, 0, 0, 0, (void *)s, NULL, NULL \
   }
#define C(x, y, w, h, fg, bg, f, s)                                       \
   {                                                                      \
      d_check_proc, x, y, w, h, fg, bg, 0, f, 0, 0, (void *)s, NULL, NULL \
   }
#define L(x, y, w, h, fg, bg, sel, g)                                      \
   {                                                                       \
      d_list_proc, x, y, w, h, fg, bg, 0, 0, sel, 0, (void *)g, NULL, NULL \
   }
#define FIN                                                \
   {                                                       \
      NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL \
   }

static DIALOG video[] = {{d_shadow_box_proc, 0, 0, 141, 138, 0, 223, 0, 0, 0, 0, NULL, NULL, NULL},
                         {d_button_proc, 40, 130, 90, 15, 12, 222, 1, D_EXIT, 0, 0, (void *)"&Aceptar", NULL, NULL},
                         C(2, 2, 75, 10, 12, 223, D_SELECTED, "VENTANA"),
                         C(84, 2, 75, 10, 0, 223, 0, "SETUP"),
                         T(2, 15, 60, 10, 0, 223, "VIDEO"),
                         L(48, 13, 90, 12, 128, 223, 0, lDriver),
                         T(2, 28, 70, 10, 0, 223, "PIXELS"),
                         L(53, 26, 85, 12, 128, 223, 0, lResolucion),
                         T(2, 41, 90, 10, 0, 223, "SONIDO"),
                         L(53, 39, 85, 12, 128, 223, 0, lSonido),
                         T(2, 54, 75, 10, 0, 223, "LINEA"),
                         L(50, 52, 88, 12, 128, 223, 0, lGrabar),
                         T(2, 67, 75, 10, 0, 223, "FREC Hz"),
                         L(65, 65, 73, 12, 128, 223, 5, lKhz),
                         T(2, 80, 90, 10, 0, 223, "PUERTO TX"),
                         L(79, 78, 59, 12, 128, 223, 0, lPuerto),
                         T(2, 93, 90, 10, 0, 223, "BIT"),
                         L(27, 91, 44, 12, 128, 223, 0, lBits),
                         T(77, 93, 90, 10, 0, 223, "HZ"),
                         L(94, 91, 44, 12, 128, 223, 0, lRefresco),
                         C(2, 106, 75, 10, 0, 223, 0, "DUPLEX"),
                         T(67, 107, 90, 10, 0, 223, "VOL"),
                         L(93, 104, 45, 12, 128, 223, 0, lVolumen),
                         C(2, 117, 52, 10, 0, 223, 0, "TEST"),
                         C(68, 117, 75, 10, 0, 223, D_SELECTED, "PORTADA"),
                         FIN};

// Coordinates are absolute pixels and are not scaled, so the dialog has the same size at 640x480
// and at 320x200. The shadow box comes first because entries are drawn in table order and it would
// cover the controls; FIN must stay last, since its NULL proc ends the drawing loop.
static DIALOG repetidor[] = {{d_shadow_box_proc, 1, 1, 280, 80, 0, 255, 0, 0, 0, 0, NULL, NULL, NULL},
                             {d_button_proc, 195, 67, 90, 20, 0, 255, 1, D_EXIT, 0, 0, (void *)"&Aceptar", NULL, NULL},
                             T(3, 5, 60, 10, 0, 255, "EFECTO"),
                             L(51, 3, 90, 12, 0, 255, 0, lEfecto),
                             T(171, 5, 100, 10, 0, 255, "UMBRAL RX"),
                             L(221, 3, 55, 12, 0, 255, 0, lPorcentajes),
                             T(3, 18, 100, 10, 0, 255, "TX TOPE"),
                             L(61, 16, 60, 12, 0, 255, 2, lTx),
                             T(131, 18, 150, 10, 0, 255, "SANCION TX"),
                             L(216, 16, 60, 12, 0, 255, 6, lSegundos),
                             T(3, 31, 150, 10, 0, 255, "UMBRAL TX OFF"),
                             L(111, 29, 50, 12, 0, 255, 2, lMini),
                             T(176, 31, 100, 10, 0, 255, "TX-RX"),
                             L(221, 29, 55, 12, 0, 255, 1, lMini),
                             C(3, 42, 75, 10, 0, 255, 0, "LOG TXT"),
                             C(91, 42, 75, 10, 0, 255, 0, "LOG RAW"),
                             C(190, 42, 140, 10, 0, 255, D_SELECTED, "REPETIDOR"),
                             T(3, 55, 100, 10, 0, 255, "ESPERA PTT"),
                             L(91, 53, 65, 12, 0, 255, 5, lMili),
                             T(161, 55, 70, 10, 0, 255, "BALIZA"),
                             L(211, 53, 65, 12, 0, 255, 0, lBaliza),
                             T(3, 68, 70, 10, 0, 255, "TIEMPO BALIZA"),
                             L(111, 66, 65, 12, 0, 255, 2, lTiempoBaliza),
                             FIN};

// Sends each control only MSG_DRAW, so the dialog is painted without starting it or handling any
// input.
static void DibujarDialogo(BITMAP *b, DIALOG *d)
{
   gui_set_screen(b);
   for (int i = 0; d[i].proc; i++)
      d[i].proc(MSG_DRAW, &d[i], 0);
   // Give up b as the GUI's target: the caller hands it to Guardar next, which destroys it.
   gui_set_screen(NULL);
}

// The cast is unchecked, so i must be the index of a bitmap object. The result still belongs to
// dat: use it as a source only and not after main unloads the datafile.
static BITMAP *Objeto(DATAFILE *dat, int i)
{
   return (BITMAP *)dat[i].dat;
}
// As with Objeto, the type isn't checked and the 256 entries remain the datafile's own; Tableros
// copies them before changing any.
static RGB *Paleta(DATAFILE *dat, int i)
{
   return (RGB *)dat[i].dat;
}

static void Dialogos(DATAFILE *dat)
{
   BITMAP *b = create_bitmap_ex(8, 320, 200);
   blit(Objeto(dat, 0), b, 0, 0, 0, 0, 320, 200);
   DibujarDialogo(b, video);
   Guardar(b, Paleta(dat, 9), "dialogo_video_320x200.bmp");
   static constexpr int modos[][2] = {{640, 480}, {320, 200}};
   for (const auto &m : modos) {
      // b can be reused here because Guardar has already destroyed the previous picture.
      b = create_bitmap_ex(8, m[0], m[1]);
      stretch_blit(Objeto(dat, 1), b, 0, 0, 640, 480, 0, 0, m[0], m[1]);
      DibujarDialogo(b, repetidor);
      char nombre[64];
      std::snprintf(nombre, sizeof nombre, "dialogo_repetidor_%dx%d.bmp", m[0], m[1]);
      Guardar(b, Paleta(dat, 10), nombre);
   }
}

// A sample audio block: a voice-like burst around silence (128).
static unsigned char Muestra(int i)
{
   // A triangle wave of period 97, from -24 to 24, times an envelope from 40 to 119. The result
   // stays within 9..247, so the cast loses nothing. For i = 10, onda is -14 and envolvente 110,
   // giving 128 - 64 = 64. It depends on i alone, so each run draws the same frame.
   int fase = i % 97, envolvente = 40 + (i * 7) % 80;
   int onda = fase < 48 ? fase - 24 : 72 - fase;
   return (unsigned char)(128 + onda * envolvente / 24);
}

// One meter frame over the strip's background, column by column as the
// effects draw it: the level row is (b >> 2) + 14; V-METER3 and V-METER4 a
// bar below it, TRANSPA1 and TRANSPA2 the background turned grey
// (240 + (c >> 4)) above it or from it down, DEGRADA1 and DEGRADA2 the row
// gradient 240 + ((y >> 3) & 15).
static void Efecto(BITMAP *franja, int efecto)
{
   for (int x = 0; x < franja->w; x++) {
      // For any byte r lies in 14..77, inside the 94-row strip; silence (128) gives row 46.
      int b = Muestra(x), r = (b >> 2) + 14;
      // Effects 5 and 7 fill from the top down to the row above the level; the others fill from
      // the level row to the bottom.
      int desde = efecto == 5 || efecto == 7 ? 0 : r;
      int hasta = efecto == 5 || efecto == 7 ? r - 1 : franja->h - 1;
      for (int y = desde; y <= hasta; y++) {
         // Each pixel is read once, before it is overwritten, so the grey conversion never works
         // on its own output. Background index 176 becomes 240 + 11 = 251.
         int c = _getpixel(franja, x, y);
         // Every branch yields an index in 240..255, the grey ramp Tableros sets. Effect 3 is a
         // flat 255; effect 4 takes one shade per column from the level, so b = 200 gives 252; the
         // last branch depends on the row alone, so y = 40 gives 245.
         if (efecto == 3)
            c = 255;
         else if (efecto == 4)
            c = 240 + (b >> 4);
         else if (efecto == 5 || efecto == 6)
            c = 240 + (c >> 4);
         else
            c = 240 + ((y >> 3) & 15);
         _putpixel(franja, x, y, c);
      }
   }
}

// Indexed by effect number, so the names must keep their positions; Tableros uses them in its file
// names.
static const char *nombresEfecto[] = {"", "", "", "vmeter3", "vmeter4", "transpa1", "transpa2", "degrada1", "degrada2"};

// The dashboard as MuestraTablero leaves it, with a sample meter frame of
// one effect and a status picture at (10, 1); and the bare dashboard with
// the strip's outline marked.
static void Tableros(DATAFILE *dat)
{
   // A private copy, because the ramp below overwrites 16 entries and Estados later saves with the
   // datafile's own palette 12.
   PALETTE pal;
   for (int i = 0; i < 256; i++)
      pal[i] = Paleta(dat, 12)[i];
   // Components run from 0 to 60 in steps of 4, within Allegro's 0..63 range.
   for (int k = 0; k < 16; k++)
      pal[240 + k].r = pal[240 + k].g = pal[240 + k].b = 4 * k;
   static constexpr int modos[][2] = {{640, 480}, {640, 400}, {320, 240}, {320, 200}};
   // Effect shown with each status picture 0..4 (objects 7, 4, 5, 8, 3).
   static constexpr struct {
      int efecto, objeto;
   } muestras[] = {{3, 7}, {5, 4}, {6, 5}, {8, 8}, {4, 3}};
   for (const auto &m : modos) {
      BITMAP *t = Objeto(dat, 6);
      // The strip's origin depends on the width alone. Its size is 320x94 in every mode, while the
      // dashboard behind it is stretched.
      int fx = m[0] == 320 ? 0 : 200, fy = m[0] == 320 ? 52 : 152;
      char nombre[64];
      for (const auto &mu : muestras) {
         BITMAP *b = create_bitmap_ex(8, m[0], m[1]);
         stretch_blit(t, b, 0, 0, t->w, t->h, 0, 0, m[0], m[1]);
         // Efecto works in strip coordinates, so the already stretched background is copied out,
         // drawn on and copied back at the same place.
         BITMAP *franja = create_bitmap_ex(8, 320, 94);
         blit(b, franja, fx, fy, 0, 0, 320, 94);
         Efecto(franja, mu.efecto);
         blit(franja, b, 0, 0, fx, fy, 320, 94);
         destroy_bitmap(franja);
         BITMAP *estado = Objeto(dat, mu.objeto);
         blit(estado, b, 0, 0, 10, 1, estado->w, estado->h);
         std::snprintf(nombre, sizeof nombre, "tablero_%dx%d_%s.bmp", m[0], m[1], nombresEfecto[mu.efecto]);
         Guardar(b, pal, nombre);
      }
      BITMAP *b = create_bitmap_ex(8, m[0], m[1]);
      stretch_blit(t, b, 0, 0, t->w, t->h, 0, 0, m[0], m[1]);
      // The outline runs one pixel outside the strip. In the 320-wide modes its sides fall at x =
      // -1 and 320 and are clipped, leaving just the top and bottom lines.
      rect(b, fx - 1, fy - 1, fx + 320, fy + 94, 4);
      std::snprintf(nombre, sizeof nombre, "tablero_%dx%d_franja.bmp", m[0], m[1]);
      Guardar(b, pal, nombre);
   }
}

static void Estados(DATAFILE *dat)
{
   static constexpr int orden[] = {7, 4, 5, 8, 3};  // status pictures 0..4
   // Cells of 180x56 in two columns and three rows, with a margin of 10: n = 3 goes to (190, 66).
   BITMAP *b = create_bitmap_ex(8, 2 * 180 + 10, 3 * 56 + 10);
   clear_to_color(b, 161 + 4);
   for (int n = 0; n < 5; n++) {
      BITMAP *e = Objeto(dat, orden[n]);
      blit(e, b, 0, 0, 10 + (n % 2) * 180, 10 + (n / 2) * 56, e->w, e->h);
   }
   Guardar(b, Paleta(dat, 12), "estados.bmp");
}

static void PortadaYSetup(DATAFILE *dat, DATAFILE *setup)
{
   BITMAP *p = Objeto(dat, 2);
   static constexpr int modos[][2] = {{640, 480}, {320, 200}};
   BITMAP *b;
   for (const auto &m : modos) {
      b = create_bitmap_ex(8, m[0], m[1]);
      stretch_blit(p, b, 0, 0, p->w, p->h, 0, 0, m[0], m[1]);
      char nombre[64];
      std::snprintf(nombre, sizeof nombre, "portada_%dx%d.bmp", m[0], m[1]);
      Guardar(b, Paleta(dat, 11), nombre);
   }
   // The setup datafile is optional; the title pictures are already written by now.
   if (!setup)
      return;
   BITMAP *f = (BITMAP *)setup[0].dat;
   b = create_bitmap_ex(8, 640, 480);
   stretch_blit(f, b, 0, 0, f->w, f->h, 0, 0, 640, 480);
   FONT *fuente = (FONT *)setup[1].dat;
   // Colour -1 keeps a colour font's own colours; as a background, in the calls below, it means
   // transparent.
   textout_centre_ex(b, fuente, "Configuracion Brisalto 1.2.1B", 320, 0, -1, 0);
   static const char *botones[] = {"Autodetect", "Test", "Digital Driver", "Midi Driver", "Locale", "Joystick",
                                   "Mouse",      "",     "Save and Exit",  "Just Exit"};
   // An empty label leaves its cell bare while the later buttons keep their places.
   for (int i = 0; i < 10; i++) {
      if (!*botones[i])
         continue;
      // Two columns 136 apart and rows 28 apart: i = 5 lands at (326, 228).
      int x = 160 + 30 + (i % 2) * 136, y = 140 + 32 + (i / 2) * 28;
      rectfill(b, x, y, x + 124, y + 22, 16);
      rect(b, x, y, x + 124, y + 22, 255);
      textout_centre_ex(b, fuente, botones[i], x + 62, y + 8, -1, -1);
   }
   textout_centre_ex(b, fuente, "Keyboard", 320 - 80, 150, 16, -1);
   // The literal is split after \xa7 because a hex escape takes every hex digit that follows, and
   // the "a" of "ais" is one.
   textout_centre_ex(b, fuente,
                     "Espa\xc3\xb1ol, Fran\xc3\xa7"
                     "ais, Deutsch",
                     320 + 60, 150, 16, -1);
   const char *ayuda = "Attempt to autodetect your soundcard (ie. guess :-)";
   rectfill(b, 0, 464, 639, 471, 0);
   // Drawn one character at a time so each gets its own shade, which takes one byte per character:
   // keep the text ASCII. Its 51 characters of 8 pixels fill 408, so starting at 116 centres it on
   // 640.
   for (int i = 0; ayuda[i]; i++) {
      // d counts steps of 20 pixels from the centre, and the shade falls from 31 by one per step,
      // never below 16. The first character, at x = 116, has d = 10 and colour 21; the one at 316
      // gets 31.
      int x = 116 + 8 * i, d = (320 - x < 0 ? x - 320 : 320 - x) / 20;
      char c[2] = {ayuda[i], 0};
      textout_ex(b, fuente, c, x, 464, 16 + (15 - d > 0 ? 15 - d : 0), 0);
   }
   Guardar(b, (RGB *)setup[2].dat, "setup_640x480.bmp");
}

int main(int argc, char **argv)
{
   if (argc != 4) {
      std::fprintf(stderr, "uso: brisalto_vistas datos.dat setup.dat DIRECTORIO\n");
      return 2;
   }
   // SYSTEM_NONE needs no display: everything is drawn on memory bitmaps.
   if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
      return 1;
   // Must come before the datafiles are loaded, so that their images stay 8-bit; the drawing code
   // works on palette indices.
   set_color_conversion(COLORCONV_NONE);
   dirSalida = argv[3];
   DATAFILE *dat = load_datafile(argv[1]);
   DATAFILE *setup = load_datafile(argv[2]);
   if (!dat) {
      std::fprintf(stderr, "no se pudo cargar %s\n", argv[1]);
      return 1;
   }
   Dialogos(dat);
   Tableros(dat);
   Estados(dat);
   PortadaYSetup(dat, setup);
   unload_datafile(dat);
   if (setup)
      unload_datafile(setup);
   return fallos ? 1 : 0;
}

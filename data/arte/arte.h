// Artwork generator for the datafiles: pictures and palettes drawn with the
// library into 8-bit memory bitmaps and written as BMP files, which the
// `dat` tool then grabs.
#pragma once

#include <allegro.h>

// Palette layout shared by every picture of datos.dat (objects 9 to 12 are
// all built from it). The dialog colours and the grey ramp sit at the
// indices the program draws them with.
enum {
   COL_NEGRO = 0,
   COL_TEXTO_ROJO = 12,  // video dialog: VENTANA and "&Aceptar" text
   COL_BLANCO = 15,      // mouse pointer
   CIELO_0 = 16,
   CIELO_N = 64,
   ORO_0 = 80,
   ORO_N = 32,
   MONTE_0 = 112,
   MONTE_N = 16,
   COL_LISTA = 128,  // video dialog: list boxes
   CIAN_0 = 129,
   CIAN_N = 32,
   ACERO_0 = 161,
   ACERO_N = 32,
   ROJO_0 = 193,
   ROJO_N = 29,
   COL_BOTON = 222,  // video dialog: button background
   COL_CAJA = 223,   // video dialog: box background
   VERDE_0 = 224,
   VERDE_N = 16,
   GRIS_0 = 240,
   GRIS_N = 16  // grey ramp; 255 is the repeater dialog's white
};

// Palette building.
void Rampa(PALETTE pal, int desde, int cuantos, int r1, int g1, int b1, int r2, int g2, int b2);
void PaletaBase(PALETTE pal);
void PaletaSetup(PALETTE pal);

// Index of a ramp at position t (0..1), ordered-dithered by pixel position.
int ColorRampa(int base, int cuantos, float t, int x, int y);
void GradienteVertical(BITMAP *b, int x1, int y1, int x2, int y2, int base, int cuantos, float t1, float t2);
void GradienteHorizontal(BITMAP *b, int x1, int y1, int x2, int y2, int base, int cuantos, float t1, float t2);
// Raised (hundido 0) or sunken (hundido 1) frame of the given thickness.
void Bisel(BITMAP *b, int x1, int y1, int x2, int y2, int grosor, int claro, int oscuro, int hundido);
int Aleatorio(int maximo);
void SemillaAleatoria(unsigned semilla);

// Scenery.
void CieloNocturno(BITMAP *b, int horizonte, unsigned semilla);
void Montanas(BITMAP *b, int alturaMedia, int rugosidad, float tono, unsigned semilla);
void Torre(BITMAP *b, int x, int yBase, int alto, int ancho);
void Ondas(BITMAP *b, int cx, int cy, int radio1, int separacion, int cuantas, int base, int cuantos);

// Text. The library's 8x8 font is the source of every glyph.
// Text smoothed and enlarged by 2^pasos, filled with a vertical ramp,
// outlined and shadowed. Returns the width drawn.
int TextoGrande(BITMAP *b, const char *texto, int x, int y, int pasos, int base, int cuantos, int borde, int sombra);
int AnchoTextoGrande(const char *texto, int pasos);
// 8x16 text (each row of the 8x8 glyphs doubled), with a 1-pixel shadow
// when sombra >= 0.
void TextoAlto(BITMAP *b, const char *texto, int x, int y, int color, int sombra);
void TextoPequeno(BITMAP *b, const char *texto, int x, int y, int color, int sombra);
void TextoPequenoCentrado(BITMAP *b, const char *texto, int cx, int y, int color, int sombra);

// The pictures.
BITMAP *FondoDialogoVideo();
BITMAP *FondoDialogoRepetidor();
BITMAP *Portada();
BITMAP *Tablero();
enum { ESTADO_RECEPCION, ESTADO_ESPERA, ESTADO_SANCION, ESTADO_FIN, ESTADO_TRANSMISION };
// Shown unscaled at (10, 1): inside the header of the squeezed 320 x 200
// dashboard, whose lower edge lands on screen row 42.
constexpr int ANCHO_ESTADO = 150;
constexpr int ALTO_ESTADO = 38;
BITMAP *ImagenEstado(int estado);
BITMAP *FondoSetup();
// Glyph grid of the setup font for the characters primero..ultimo.
BITMAP *RejillaFuente(int primero, int ultimo);

/*
 * Turns text into key-down marks counted in Morse units, then scales them to samples for
 * CrearTonoManipulado. Gaps are not stored: each is the distance from one mark's fin to the next
 * one's inicio.
 */
#include "engine/morse.h"

#include <cctype>
#include <cmath>

#include "engine/tono.h"

constexpr const char *codigosLetras[26] = {
   ".-", "-...", "-.-.", "-..",  ".",   "..-.", "--.", "....", "..",   ".---", "-.-",  ".-..", "--",
   "-.", "---",  ".--.", "--.-", ".-.", "...",  "-",   "..-",  "...-", ".--",  "-..-", "-.--", "--..",
};

constexpr const char *codigosCifras[10] = {
   "-----", ".----", "..---", "...--", "....-", ".....", "-....", "--...", "---..", "----.",
};

constexpr const char *CODIGO_BARRA = "-..-.";

constexpr int UNIDADES_PUNTO = 1;
constexpr int UNIDADES_RAYA = 3;
constexpr int UNIDADES_ENTRE_ELEMENTOS = 1;
constexpr int UNIDADES_ENTRE_LETRAS = 3;
constexpr int UNIDADES_ENTRE_PALABRAS = 7;

const char *CodigoMorse(char c)
{
   // toupper is undefined for a negative char other than EOF, hence the cast.
   int letra = std::toupper((unsigned char)c);
   if (letra >= 'A' && letra <= 'Z')
      return codigosLetras[letra - 'A'];
   if (letra >= '0' && letra <= '9')
      return codigosCifras[letra - '0'];
   if (letra == '/')
      return CODIGO_BARRA;
   return nullptr;
}

// The elements of one character from unit `*u` on; `*u` ends at the end of
// its last element.
static void ManipularLetra(const char *codigo, std::vector<MarcaMorse> *marcas, int *u)
{
   for (const char *e = codigo; *e != '\0'; e++) {
      if (e != codigo)
         *u += UNIDADES_ENTRE_ELEMENTOS;
      int largo = (*e == '-') ? UNIDADES_RAYA : UNIDADES_PUNTO;
      marcas->push_back({*u, *u + largo});
      *u += largo;
   }
}

// A gap is owed until another coded character comes: "A E" gives [0,1), [2,5) and [12,13), 13
// units long, and "A E " 20.
std::vector<MarcaMorse> ManipularMorse(const char *texto, int *unidades)
{
   std::vector<MarcaMorse> marcas;
   int u = 0;
   int espacio = 0;  // units owed before the next character
   for (const char *c = texto; *c != '\0'; c++) {
      const char *codigo = CodigoMorse(*c);
      if (codigo == nullptr) {
         // Set, not added, so a run of spaces or other characters without a code makes one word
         // space, and leading ones add nothing.
         if (!marcas.empty())
            espacio = UNIDADES_ENTRE_PALABRAS;
         continue;
      }
      u += espacio;
      ManipularLetra(codigo, &marcas, &u);
      espacio = UNIDADES_ENTRE_LETRAS;
   }
   if (espacio == UNIDADES_ENTRE_PALABRAS)
      u += espacio;
   *unidades = u;
   return marcas;
}

SAMPLE *CrearMorse(const char *texto, int ppm, int hz, int frecuencia)
{
   int unidades = 0;
   std::vector<MarcaMorse> marcas = ManipularMorse(texto, &unidades);
   // At 20 words per minute a unit lasts 60 ms.
   double msUnidad = 1200.0 / ppm;
   std::vector<Tramo> tramos;
   // Both edges are scaled from the start of the text, so rounding does not build up from mark to
   // mark.
   for (const MarcaMorse &m : marcas)
      tramos.push_back({MuestrasEnMs(m.inicio * msUnidad, frecuencia), MuestrasEnMs(m.fin * msUnidad, frecuencia)});
   long largo = MuestrasEnMs(unidades * msUnidad, frecuencia);
   // A text that ends on a mark needs extra samples after it for the fall; after a trailing word
   // space none are added.
   if (!marcas.empty() && marcas.back().fin == unidades)
      largo += MuestrasEnMs(MS_RAMPA_TONO, frecuencia);
   return CrearTonoManipulado(tramos, largo, hz, frecuencia);
}

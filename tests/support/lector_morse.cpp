/*
 * Reads keyed tones back into text. LeerMorse drives the helpers in a fixed order: Tono finds the
 * pitch, whose period sets the averaging width of Envolvente, and Tramos cuts that envelope into
 * key-down stretches. Positions stay in fractional samples until LeerMorse turns them into
 * milliseconds. Marks and gaps are then measured against the dot length, and each finished group
 * of dots and dashes is looked up in Tabla.
 */
#include "tests/support/lector_morse.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace e2e {

namespace {

const std::map<std::string, char> &Tabla()
{
   static const std::map<std::string, char> tabla = {
      {".-", 'A'},    {"-...", 'B'},  {"-.-.", 'C'},  {"-..", 'D'},   {".", 'E'},     {"..-.", 'F'},  {"--.", 'G'},
      {"....", 'H'},  {"..", 'I'},    {".---", 'J'},  {"-.-", 'K'},   {".-..", 'L'},  {"--", 'M'},    {"-.", 'N'},
      {"---", 'O'},   {".--.", 'P'},  {"--.-", 'Q'},  {".-.", 'R'},   {"...", 'S'},   {"-", 'T'},     {"..-", 'U'},
      {"...-", 'V'},  {".--", 'W'},   {"-..-", 'X'},  {"-.--", 'Y'},  {"--..", 'Z'},  {"-----", '0'}, {".----", '1'},
      {"..---", '2'}, {"...--", '3'}, {"....-", '4'}, {".....", '5'}, {"-....", '6'}, {"--...", '7'}, {"---..", '8'},
      {"----.", '9'}, {"-..-.", '/'},
   };
   return tabla;
}

// The pitch: the mean of the periods between upward zero crossings (placed
// between samples by linear interpolation) that lie within a tenth of the
// median period; crossings across silence give longer ones, left out.
double Tono(const std::vector<float> &x, int radio)
{
   std::vector<double> cruces;
   for (size_t n = 1; n < x.size(); n++)
      if (x[n - 1] < 0 && x[n] >= 0)
         cruces.push_back((double)(n - 1) + x[n - 1] / (x[n - 1] - x[n]));
   std::vector<double> periodos;
   for (size_t i = 1; i < cruces.size(); i++)
      periodos.push_back(cruces[i] - cruces[i - 1]);
   // Fewer than two crossings give no period; LeerMorse takes the 0 as "no tone" and stops.
   if (periodos.empty())
      return 0;
   // nth_element reorders its input, so it works on a copy.
   std::vector<double> orden = periodos;
   std::nth_element(orden.begin(), orden.begin() + orden.size() / 2, orden.end());
   double mediana = orden[orden.size() / 2];
   double suma = 0;
   int cuantos = 0;
   for (double p : periodos)
      if (std::fabs(p - mediana) < 0.1 * mediana) {
         suma += p;
         cuantos++;
      }
   // The median itself passes the test above, so cuantos is at least 1. At 8000 Hz a mean period
   // of 10 samples gives 800 Hz.
   return radio / (suma / cuantos);
}

// |x| averaged over `ancho` samples centred on each sample.
std::vector<double> Envolvente(const std::vector<float> &x, int ancho)
{
   // Running sums make each window one subtraction, whatever its width.
   std::vector<double> acumulado(x.size() + 1, 0.0);
   for (size_t n = 0; n < x.size(); n++)
      acumulado[n + 1] = acumulado[n] + std::fabs(x[n]);
   std::vector<double> e(x.size());
   long mitad = ancho / 2;
   for (long n = 0; n < (long)x.size(); n++) {
      long desde = std::max(0L, n - mitad);
      long hasta = std::min((long)x.size(), n - mitad + ancho);
      // Windows clipped at either end still divide by the full width, as if silence lay beyond.
      e[n] = (acumulado[hasta] - acumulado[desde]) / ancho;
   }
   return e;
}

struct Tramo {
   double inicio;
   double fin;
};

// Where the envelope is at or above `umbral`, its edges placed between
// samples by linear interpolation.
std::vector<Tramo> Tramos(const std::vector<double> &e, double umbral)
{
   std::vector<Tramo> tramos;
   bool arriba = false;
   double inicio = 0;
   for (size_t n = 1; n < e.size(); n++) {
      bool ahora = e[n] >= umbral;
      if (ahora == arriba)
         continue;
      // With umbral 0.5, a rise from 0.4 at sample 10 to 0.6 at sample 11 gives 10.5.
      double t = (double)(n - 1) + (umbral - e[n - 1]) / (e[n] - e[n - 1]);
      if (ahora)
         inicio = t;
      else
         tramos.push_back({inicio, t});
      arriba = ahora;
   }
   if (arriba)
      tramos.push_back({inicio, (double)e.size()});
   return tramos;
}

}  // namespace

LecturaMorse LeerMorse(const std::vector<float> &x, int radio)
{
   LecturaMorse l;
   for (float v : x)
      l.pico = std::max(l.pico, (double)std::fabs(v));
   l.hz = Tono(x, radio);
   if (l.hz <= 0)
      return l;
   std::vector<double> e = Envolvente(x, (int)std::lround(radio / l.hz));
   std::vector<Tramo> tramos = Tramos(e, *std::max_element(e.begin(), e.end()) / 2);
   double ms = 1000.0 / radio;
   // Gaps count too: in a text of dashes alone, the pause inside a letter still shows the unit.
   double menor = 1e9;
   for (size_t i = 0; i < tramos.size(); i++) {
      l.marcas.push_back((tramos[i].fin - tramos[i].inicio) * ms);
      menor = std::min(menor, l.marcas.back());
      if (i > 0)
         menor = std::min(menor, (tramos[i].inicio - tramos[i - 1].fin) * ms);
   }
   double suma = 0;
   int puntos = 0;
   for (double m : l.marcas)
      if (m < 2 * menor) {
         suma += m;
         puntos++;
      }
   l.msUnidad = (puntos > 0) ? suma / puntos : menor;
   std::string codigo;
   for (size_t i = 0; i < tramos.size(); i++) {
      if (i > 0) {
         // Gaps nominally last 1 unit inside a letter, 3 between letters and 7 between words,
         // hence the cuts at 2 and 5.
         double hueco = (tramos[i].inicio - tramos[i - 1].fin) * ms / l.msUnidad;
         if (hueco >= 2) {
            auto it = Tabla().find(codigo);
            l.texto += (it == Tabla().end()) ? '?' : it->second;
            codigo.clear();
         }
         if (hueco >= 5)
            l.texto += ' ';
      }
      codigo += (l.marcas[i] < 2 * l.msUnidad) ? '.' : '-';
   }
   // No gap follows the last letter, so it is looked up here.
   if (!codigo.empty()) {
      auto it = Tabla().find(codigo);
      l.texto += (it == Tabla().end()) ? '?' : it->second;
   }
   return l;
}

}  // namespace e2e

#include "base/claves_config.h"

// One line of the text, without its end of line ("\r" stays in `texto`),
// and what the library makes of it.
struct LineaConfig {
   std::string texto;
   bool cabecera = false;    // a "[section]" line; `seccion` is then its own
   std::string seccion;      // lower case, with its brackets
   std::string nombre;       // a key line's name in lower case, else empty
   bool finAbierto = false;  // the text's last line, without an end of line
};

static bool EsBlanco(char c)
{
   return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

static std::string Minusculas(std::string texto)
{
   for (char &c : texto)
      if (c >= 'A' && c <= 'Z')
         c = (char)(c - 'A' + 'a');
   return texto;
}

// Where the line's first word ends: after the leading blanks, up to a
// blank, "=" or "#".
static size_t FinPrimeraPalabra(const std::string &texto, size_t *inicio)
{
   size_t i = 0;
   while (i < texto.size() && EsBlanco(texto[i]))
      i++;
   *inicio = i;
   while (i < texto.size() && !EsBlanco(texto[i]) && texto[i] != '=' && texto[i] != '#')
      i++;
   return i;
}

// The line's first word as the library takes it: "[name]" is a section
// header; any other word is a key; none (a blank or comment line) is
// neither.
static LineaConfig Clasificar(const std::string &texto, const std::string &seccion)
{
   LineaConfig linea;
   linea.texto = texto;
   linea.seccion = seccion;
   size_t inicio;
   size_t fin = FinPrimeraPalabra(texto, &inicio);
   std::string palabra = Minusculas(texto.substr(inicio, fin - inicio));
   if (palabra.size() >= 2 && palabra.front() == '[' && palabra.back() == ']') {
      linea.cabecera = true;
      linea.seccion = palabra;
   } else {
      linea.nombre = palabra;
   }
   return linea;
}

static std::vector<LineaConfig> PartirLineas(const std::string &texto)
{
   std::vector<LineaConfig> lineas;
   std::string seccion;
   size_t inicio = 0;
   while (inicio < texto.size()) {
      size_t fin = texto.find('\n', inicio);
      if (fin == std::string::npos)
         fin = texto.size();
      lineas.push_back(Clasificar(texto.substr(inicio, fin - inicio), seccion));
      seccion = lineas.back().seccion;
      inicio = fin + 1;
   }
   return lineas;
}

static bool EsClave(const LineaConfig &linea)
{
   return !linea.cabecera && !linea.nombre.empty();
}

static bool EsEnBlanco(const LineaConfig &linea)
{
   return linea.texto.find_first_not_of(" \t\r\v\f") == std::string::npos;
}

static bool TerminaEnRetorno(const std::string &texto)
{
   return !texto.empty() && texto.back() == '\r';
}

// A new key's line, ending like `como`.
static std::string LineaNueva(const ClaveConfig &clave, const std::string &como)
{
   return clave.nombre + " = " + clave.valor + (TerminaEnRetorno(como) ? "\r" : "");
}

// The key line `texto` written again for `clave`, in its own layout: its
// indent, the blanks and "=" between name and value, and its end. Without
// a value, the blanks after its "=" are those before it; without "=" or a
// blank, " = " goes between.
static std::string ConValor(const std::string &texto, const ClaveConfig &clave)
{
   bool retorno = TerminaEnRetorno(texto);
   size_t fin = texto.size() - (retorno ? 1 : 0);
   size_t inicio;
   size_t finNombre = FinPrimeraPalabra(texto, &inicio);
   size_t i = finNombre;
   while (i < fin && EsBlanco(texto[i]))
      i++;
   size_t igual = i;
   bool hayIgual = i < fin && texto[i] == '=';
   if (hayIgual)
      i++;
   size_t trasIgual = i;
   while (i < fin && EsBlanco(texto[i]))
      i++;
   std::string entre = texto.substr(finNombre, i - finNombre);
   if (i == fin && hayIgual)
      entre = texto.substr(finNombre, trasIgual - finNombre) + texto.substr(finNombre, igual - finNombre);
   else if (i == finNombre)
      entre = " = ";
   return texto.substr(0, inicio) + clave.nombre + entre + clave.valor + (retorno ? "\r" : "");
}

// Where a new key of that section goes: after the section's last line that
// is not blank, leaving the blank and comment lines that lead to the next
// header with it; npos when the section is missing.
static size_t PuntoDeInsercion(const std::vector<LineaConfig> &lineas, const std::string &seccion)
{
   size_t cabecera = 0;
   while (cabecera < lineas.size() && !(lineas[cabecera].cabecera && lineas[cabecera].seccion == seccion))
      cabecera++;
   if (cabecera == lineas.size())
      return std::string::npos;
   size_t siguiente = cabecera + 1;
   while (siguiente < lineas.size() && !lineas[siguiente].cabecera)
      siguiente++;
   size_t punto = cabecera + 1;
   for (size_t i = cabecera + 1; i < siguiente; i++)
      if (EsClave(lineas[i]) || (siguiente == lineas.size() && !EsEnBlanco(lineas[i])))
         punto = i + 1;
   return punto;
}

// The section's header at the end of the text, after a blank line when the
// text ends in another kind of line.
static void AnadirSeccion(std::vector<LineaConfig> &lineas, const ClaveConfig &clave)
{
   std::string fin = !lineas.empty() && TerminaEnRetorno(lineas.back().texto) ? "\r" : "";
   if (!lineas.empty() && !EsEnBlanco(lineas.back()))
      lineas.push_back(Clasificar(fin, lineas.back().seccion));
   lineas.push_back(Clasificar("[" + clave.seccion + "]" + fin, ""));
}

static void PonerClave(std::vector<LineaConfig> &lineas, const ClaveConfig &clave)
{
   std::string seccion = "[" + Minusculas(clave.seccion) + "]";
   std::string nombre = Minusculas(clave.nombre);
   for (LineaConfig &linea : lineas)
      if (EsClave(linea) && linea.seccion == seccion && linea.nombre == nombre) {
         linea.texto = ConValor(linea.texto, clave);
         return;
      }
   size_t punto = PuntoDeInsercion(lineas, seccion);
   if (punto == std::string::npos) {
      AnadirSeccion(lineas, clave);
      punto = lineas.size();
   }
   LineaConfig nueva = Clasificar(LineaNueva(clave, lineas[punto - 1].texto), seccion);
   lineas.insert(lineas.begin() + (long)punto, nueva);
}

std::string PonerClavesConfig(const std::string &texto, const std::vector<ClaveConfig> &claves)
{
   std::vector<LineaConfig> lineas = PartirLineas(texto);
   // A text that ends without an end of line keeps it so, unless lines come
   // after its last one.
   if (!texto.empty() && texto.back() != '\n')
      lineas.back().finAbierto = true;
   for (const ClaveConfig &clave : claves)
      PonerClave(lineas, clave);
   std::string resultado;
   for (size_t i = 0; i < lineas.size(); i++) {
      resultado += lineas[i].texto;
      if (!lineas[i].finAbierto || i + 1 < lineas.size())
         resultado += '\n';
   }
   return resultado;
}

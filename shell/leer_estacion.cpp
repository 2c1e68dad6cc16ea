/*
 * Turns the text of a station file into an Estacion, or into one error message. The raw bytes are
 * checked first, then handed to the library's configuration parser, whose view is checked for
 * sections, key names and repeated keys; only then are the values converted and the rules between
 * keys tested. A check that fails writes its message through Falla and returns FALSE, which ends
 * the reading, so the operator hears of one fault at a time. LeerEstacion works on a copy
 * throughout, and the caller's station changes only when the whole file is good.
 */
#include "shell/leer_estacion.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>

#include "base/fichero_entero.h"
#include "comun/llave_transmisor.h"
#include "platform/fichero_normal.h"
#include "shell/texto_visible.h"

// A station file is a few hundred bytes; anything much larger is not one.
constexpr size_t LARGO_MAX_ESTACION = 65536;

// One reading: where the message goes, and the file it names.
struct Lectura {
   const char *ruta;
   char *error;
   size_t largo;
};

// The message goes out with the control characters of the file's text (or
// of its name) escaped: a terminal would act on them.
static int Falla(const Lectura *l, const char *formato, ...)
{
   // A cause longer than this buffer is cut by vsnprintf, terminator included, so a long list of
   // permitted values cannot overrun it.
   char causa[LARGO_ERROR_ESTACION];
   va_list args;
   va_start(args, formato);
   vsnprintf(causa, sizeof(causa), formato, args);
   va_end(args);
   // The path joins after the formatting, so a % in a file name is never taken as a conversion.
   std::string mensaje = std::string("Fichero de estacion \"") + l->ruta + "\": " + causa;
   snprintf(l->error, l->largo, "%s", TextoVisible(mensaje).c_str());
   return FALSE;
}

// The whole file, through an open that refuses anything but a regular file
// without ever blocking on it.
static int LeerContenido(const Lectura *l, std::string *contenido)
{
   int error = LeerFicheroEntero(l->ruta, contenido, LARGO_MAX_ESTACION);
   if (error != 0)
      return Falla(l, "no se puede leer: %s", CausaFichero(error, O_RDONLY));
   // A file of exactly 65536 bytes still passes; one byte more is refused. This bound is also what
   // lets LeerEstacion pass the size to the library as an int.
   if (contenido->size() > LARGO_MAX_ESTACION)
      return Falla(l, "no se puede leer: mide mas de %zu bytes, no es un fichero de estacion", LARGO_MAX_ESTACION);
   return TRUE;
}

void QuitarMarcaUtf8(std::string *texto)
{
   // A text shorter than three bytes simply compares unequal, so an empty one is fine. Left in
   // place, the mark would sit before the first line's "[" and that line would no longer be seen
   // as a section.
   if (texto->compare(0, 3, "\xEF\xBB\xBF") == 0)
      texto->erase(0, 3);
}

// A station file is text: a control character other than the tab and the
// line ends (the zeros a power cut can leave, binary garbage) is refused
// with its line, before the library would cut a value at it or skip it.
static int ComprobarTexto(const Lectura *l, const std::string &contenido)
{
   int linea = 1;
   size_t inicioLinea = 0;
   for (size_t i = 0; i < contenido.size(); i++) {
      // Unsigned, because accented letters in UTF-8 use bytes from 0x80 up: as a signed char they
      // would be negative, fall below 0x20 and be refused as control characters.
      unsigned char c = (unsigned char)contenido[i];
      if (c == '\n') {
         linea++;
         inicioLinea = i + 1;
      } else if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F) {
         return Falla(
            l, "la linea %d tiene el caracter de control \\x%02x (columna %zu); un fichero de estacion es solo texto",
            linea, c, i - inicioLinea + 1);
      }
   }
   return TRUE;
}

// A line as a message shows it: without its surrounding blanks, and cut
// when long.
static std::string LineaParaMensaje(const std::string &linea)
{
   size_t desde = linea.find_first_not_of(" \t\r");
   size_t hasta = linea.find_last_not_of(" \t\r");
   // A line of blanks alone has no first character, and substr would throw on npos, so it becomes
   // an empty text here.
   std::string texto = (desde == std::string::npos) ? "" : linea.substr(desde, hasta + 1 - desde);
   return (texto.size() > 60) ? texto.substr(0, 60) + "..." : texto;
}

// The library takes a line for a section only when its first word is the
// whole of [name]: "[ estacion ]" or "[estacion" would be a key named "["
// or "[estacion" outside any section. Such a line is refused as the section
// line it was meant to be.
static int ComprobarLineasDeSeccion(const Lectura *l, const std::string &contenido)
{
   int numero = 0;
   for (size_t desde = 0; desde < contenido.size();) {
      size_t fin = contenido.find('\n', desde);
      // The last line may lack its newline. Its end is then the size of the text, and the step to
      // fin + 1 goes past it and stops the loop.
      if (fin == std::string::npos)
         fin = contenido.size();
      std::string linea = contenido.substr(desde, fin - desde);
      desde = fin + 1;
      numero++;
      size_t primero = linea.find_first_not_of(" \t\r");
      if (primero == std::string::npos || linea[primero] != '[')
         continue;
      size_t finPalabra = linea.find_first_of(" \t\r=", primero);
      std::string palabra = linea.substr(primero, finPalabra - primero);  // to the end when npos
      // "[ estacion ]" gives the word "[", too short, and "[estacion" lacks its bracket: both are
      // refused. "[otra]" is well formed and passes here; ComprobarSecciones refuses it later by
      // its name.
      if (palabra.size() < 2 || palabra.back() != ']')
         return Falla(l,
                      "la linea %d, \"%s\", empieza por [ pero no es una linea de seccion; la seccion se escribe [%s]",
                      numero, LineaParaMensaje(linea).c_str(), SECCION_ESTACION);
   }
   return TRUE;
}

// The value of a key as the library gives it, "" when empty.
static std::string Valor(const char *seccion, const char *clave)
{
   // The NULL default stands for a missing key, which also comes out as "", so presence has to be
   // asked of EstaEn. The copy into a string keeps the text valid after ComprobarRepetida removes
   // the key from the configuration.
   const char *valor = get_config_string(seccion, clave, NULL);
   return (valor != NULL) ? valor : "";
}

static int EsClaveConocida(const char *nombre)
{
   // Case is ignored, as in the library's own lookup; otherwise a key that the library would find
   // could be refused as unknown.
   for (const OpcionDialogo &opcion : opcionesDialogos)
      if (ustricmp(nombre, opcion.clave) == 0)
         return TRUE;
   for (const char *clave : clavesPropias)
      if (ustricmp(nombre, clave) == 0)
         return TRUE;
   return FALSE;
}

static std::string ClavesPermitidas()
{
   std::string texto;
   for (const OpcionDialogo &opcion : opcionesDialogos)
      texto += std::string(texto.empty() ? "" : ", ") + opcion.clave;
   // The comma needs no test here: the dialogs' keys already stand before the station's own.
   for (const char *clave : clavesPropias)
      texto += std::string(", ") + clave;
   return texto;
}

// The names the library lists for a section (NULL: outside any section).
struct Nombres {
   // It must start as NULL: the library's list functions take a non-null pointer as an array of
   // theirs to reuse.
   const char **nombres = NULL;
   int cuantos = 0;
   // Frees the array on each way out, early returns included. Pass the struct by reference: a copy
   // would free the same array twice.
   ~Nombres() { free_config_entries(&nombres); }
};

// Nothing before the first section, and no section but [estacion] (the
// library lists sections with their brackets and matches names whatever
// their case).
static int ComprobarSecciones(const Lectura *l)
{
   // Keys outside any section are looked for first, since the list of sections does not show them
   // and they would otherwise be ignored without a word.
   Nombres raiz;
   raiz.cuantos = list_config_entries(NULL, &raiz.nombres);
   if (raiz.cuantos > 0)
      return Falla(l, "la clave %s = \"%s\" esta fuera de la seccion [%s]; las claves van tras una linea [%s]",
                   raiz.nombres[0], Valor(NULL, raiz.nombres[0]).c_str(), SECCION_ESTACION, SECCION_ESTACION);
   Nombres secciones;
   secciones.cuantos = list_config_sections(&secciones.nombres);
   for (int i = 0; i < secciones.cuantos; i++) {
      std::string nombre = secciones.nombres[i];
      // list_config_entries and get_config_string are given the bare name here, so "[otra]"
      // becomes "otra", which also allows the comparison with SECCION_ESTACION.
      if (nombre.size() >= 2 && nombre.front() == '[' && nombre.back() == ']')
         nombre = nombre.substr(1, nombre.size() - 2);
      if (ustricmp(nombre.c_str(), SECCION_ESTACION) == 0)
         continue;
      // When the unknown section holds a key, the message quotes the first one with its value,
      // which makes the place easier to find. An empty unknown section is refused all the same.
      Nombres claves;
      claves.cuantos = list_config_entries(nombre.c_str(), &claves.nombres);
      if (claves.cuantos > 0)
         return Falla(l, "seccion desconocida [%s] (clave %s = \"%s\"); la unica seccion es [%s]", nombre.c_str(),
                      claves.nombres[0], Valor(nombre.c_str(), claves.nombres[0]).c_str(), SECCION_ESTACION);
      return Falla(l, "seccion desconocida [%s]; la unica seccion es [%s]", nombre.c_str(), SECCION_ESTACION);
   }
   return TRUE;
}

static int ComprobarClaves(const Lectura *l, const Nombres &claves)
{
   // A misspelt key is an error and not something to skip: ignored, it would leave its option at
   // the previous value with nothing to tell the operator.
   for (int i = 0; i < claves.cuantos; i++)
      if (!EsClaveConocida(claves.nombres[i]))
         return Falla(l, "clave desconocida %s = \"%s\" en [%s]; las claves son: %s", claves.nombres[i],
                      Valor(SECCION_ESTACION, claves.nombres[i]).c_str(), SECCION_ESTACION, ClavesPermitidas().c_str());
   return TRUE;
}

static int EstaEn(const Nombres &claves, const char *clave)
{
   // This is what separates a key written with nothing after the = from one that is absent: the
   // first must be converted or refused, the second leaves the station's value alone.
   for (int i = 0; i < claves.cuantos; i++)
      if (ustricmp(claves.nombres[i], clave) == 0)
         return TRUE;
   return FALSE;
}

// The library keeps every line and gives the first of a key given twice; a
// key it still has once that one is removed was given more than once.
static int ComprobarRepetida(const Lectura *l, const char *clave)
{
   // The first value is saved before the removal because the message quotes both. For a key given
   // as 3 and then as 5, this holds "3", the line with 5 survives the removal, and Valor then
   // returns "5". A key that is absent leaves nothing behind and passes.
   std::string primero = Valor(SECCION_ESTACION, clave);
   set_config_string(SECCION_ESTACION, clave, NULL);
   // The list has to be asked for again: the caller's was made before the removal and would still
   // show the key.
   Nombres quedan;
   quedan.cuantos = list_config_entries(SECCION_ESTACION, &quedan.nombres);
   if (!EstaEn(quedan, clave))
      return TRUE;
   return Falla(l, "la clave %s aparece mas de una vez (\"%s\", \"%s\"); debe aparecer una sola vez", clave,
                primero.c_str(), Valor(SECCION_ESTACION, clave).c_str());
}

// Reads every value first, then removes each key to find the repeated ones.
struct Valores {
   std::string dialogos[OPCIONES_DIALOGOS];
   std::string propias[CLAVES_PROPIAS];
   // Presence flags, the dialogs' options first and the station's own keys after them from
   // OPCIONES_DIALOGOS on. Estacion's enFichero uses the same layout, and LeerValores copies one
   // into the other index by index.
   int hay[OPCIONES_DIALOGOS + CLAVES_PROPIAS] = {};
};

static int TomarValores(const Lectura *l, const Nombres &claves, Valores *v)
{
   for (int i = 0; i < OPCIONES_DIALOGOS; i++) {
      v->hay[i] = EstaEn(claves, opcionesDialogos[i].clave);
      v->dialogos[i] = Valor(SECCION_ESTACION, opcionesDialogos[i].clave);
   }
   for (int i = 0; i < CLAVES_PROPIAS; i++) {
      v->hay[OPCIONES_DIALOGOS + i] = EstaEn(claves, clavesPropias[i]);
      v->propias[i] = Valor(SECCION_ESTACION, clavesPropias[i]);
   }
   // From here on the configuration is being emptied key by key. Any value needed later must
   // already be in `v`, which is why LeerValores reads from there and not from the library.
   for (const OpcionDialogo &opcion : opcionesDialogos)
      if (!ComprobarRepetida(l, opcion.clave))
         return FALSE;
   for (const char *clave : clavesPropias)
      if (!ComprobarRepetida(l, clave))
         return FALSE;
   return TRUE;
}

static int ValorNoPermitido(const Lectura *l, const char *clave, const std::string &valor, const std::string &permitido)
{
   // An empty value gets its own wording, as quoting "" would not tell the operator that the value
   // is missing. The key's reader decides whether empty is an error; LeerIndicativo accepts it.
   if (valor.empty())
      return Falla(l, "la clave %s no tiene valor; valores permitidos: %s", clave, permitido.c_str());
   return Falla(l, "%s = \"%s\" no es un valor permitido; valores permitidos: %s", clave, valor.c_str(),
                permitido.c_str());
}

static int LeerOpcion(const Lectura *l, int i, const std::string &valor, Estacion *e)
{
   const OpcionDialogo *opcion = &opcionesDialogos[i];
   std::string permitido;
   // The texts compared are those the dialog's list shows, matched exactly, case included. The
   // permitted list grows as entries fail to match, so it is complete when the loops end without a
   // hit.
   for (int k = 0; k < ValoresOpcion(opcion); k++) {
      const char *texto = TextoSeleccion(opcion, SeleccionOpcion(opcion, k));
      if (valor == texto) {
         e->seleccion[i] = SeleccionOpcion(opcion, k);
         return TRUE;
      }
      permitido += std::string(permitido.empty() ? "" : ", ") + texto;
   }
   // Runs only for the option that takes extra ports. A match sets puertoExtra and leaves
   // seleccion[i] as it was, since no list entry stands for that port.
   for (int k = 0; opcion->conPuertosExtra && k < PUERTOS_EXTRA; k++) {
      if (valor == puertosExtra[k].valor) {
         e->puertoExtra = puertosExtra[k].puerto;
         return TRUE;
      }
      permitido += std::string(", ") + puertosExtra[k].valor;
   }
   return ValorNoPermitido(l, opcion->clave, valor, permitido);
}

static int LeerSiNo(const Lectura *l, const char *clave, const std::string &valor, int *destino)
{
   if (valor == MARCADA || valor == NO_MARCADA) {
      *destino = (valor == MARCADA) ? TRUE : FALSE;
      return TRUE;
   }
   return ValorNoPermitido(l, clave, valor, std::string(MARCADA) + ", " + NO_MARCADA);
}

static int LeerRuta(const Lectura *l, const char *clave, const std::string &valor, char *destino)
{
   // The strict comparison leaves room for the terminator, so `destino` must hold
   // LARGO_DISPOSITIVO bytes. Only the length is checked: whether the device exists is not looked
   // at here.
   if (!valor.empty() && valor.size() < (size_t)LARGO_DISPOSITIVO) {
      strcpy(destino, valor.c_str());
      return TRUE;
   }
   char permitido[96];
   snprintf(permitido, sizeof(permitido), "la ruta de un dispositivo, de 1 a %d caracteres", LARGO_DISPOSITIVO - 1);
   return ValorNoPermitido(l, clave, valor, permitido);
}

static int LeerLinea(const Lectura *l, const char *clave, const std::string &valor, int *destino)
{
   // The order of valoresLineaPtt matters: its first text must be the one for RTS and its second
   // the one for DTR.
   for (int k = 0; k < 2; k++)
      if (valor == valoresLineaPtt[k]) {
         *destino = (k == 0) ? LINEA_PTT_RTS : LINEA_PTT_DTR;
         return TRUE;
      }
   return ValorNoPermitido(l, clave, valor, std::string(valoresLineaPtt[0]) + ", " + valoresLineaPtt[1]);
}

// A whole number written in digits alone, from `minimo` to `maximo`.
static int LeerNumero(const Lectura *l, const char *clave, const std::string &valor, int minimo, int maximo,
                      const char *unidad, int *destino)
{
   // Stays at -1 for anything that is not plain digits, which the range test then refuses; this
   // relies on `minimo` being zero or more. Nine digits at most, 999999999, fit a 32-bit long, so
   // strtol cannot overflow. "007" is read as 7, while "+7" and "7.0" are refused.
   long numero = -1;
   if (!valor.empty() && valor.size() <= 9 && valor.find_first_not_of("0123456789") == std::string::npos)
      numero = strtol(valor.c_str(), NULL, 10);
   if (numero >= minimo && numero <= maximo) {
      *destino = (int)numero;
      return TRUE;
   }
   char permitido[96];
   // `unidad` is glued to the word before it, so it carries its own leading space, as in " de
   // minutos", or is empty.
   snprintf(permitido, sizeof(permitido), "un numero entero%s de %d a %d", unidad, minimo, maximo);
   return ValorNoPermitido(l, clave, valor, permitido);
}

// A callsign: 3 to 16 of A-Z, 0-9 and '/', in any case, kept in upper case;
// empty for none.
static int LeerIndicativo(const Lectura *l, const char *clave, const std::string &valor, char *destino)
{
   const char *permitidos = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/";
   if (valor.empty() || (valor.size() >= (size_t)INDICATIVO_MIN && valor.size() <= (size_t)INDICATIVO_MAX &&
                         valor.find_first_not_of(permitidos) == std::string::npos)) {
      // Runs up to and including the size, so the terminator is copied too: "ab1/p" takes six
      // steps and gives "AB1/P". An empty value writes just the terminator, which clears any
      // callsign already there. `destino` needs INDICATIVO_MAX + 1 bytes.
      for (size_t k = 0; k <= valor.size(); k++)
         destino[k] = (char)toupper((unsigned char)valor.c_str()[k]);
      return TRUE;
   }
   char permitido[128];
   snprintf(permitido, sizeof(permitido), "un indicativo de %d a %d caracteres entre A-Z, 0-9 y /, o nada",
            INDICATIVO_MIN, INDICATIVO_MAX);
   return ValorNoPermitido(l, clave, valor, permitido);
}

static int LeerModoIdentificacion(const Lectura *l, const char *clave, const std::string &valor, int *destino)
{
   // In the same order as valoresIdentificacion; ComprobarVozIdentificacion also counts on the
   // positions 1 and 2.
   const int modos[3] = {IDENTIFICACION_CW, IDENTIFICACION_VOZ, IDENTIFICACION_CW_VOZ};
   for (int k = 0; k < 3; k++)
      if (valor == valoresIdentificacion[k]) {
         *destino = modos[k];
         return TRUE;
      }
   return ValorNoPermitido(l, clave, valor,
                           std::string(valoresIdentificacion[0]) + ", " + valoresIdentificacion[1] + ", " +
                              valoresIdentificacion[2]);
}

// One of the standard CTCSS tones, written as their list writes it ("88.5").
static int LeerTonoCtcss(const Lectura *l, const char *clave, const std::string &valor, int *destino)
{
   std::string permitido = "un tono CTCSS de la lista:";
   char texto[16];
   for (int k = 0; k < TONOS_CTCSS; k++) {
      // Comparing texts avoids any rounding of decimals, at the price of accepting one spelling
      // alone: "88.50" does not match "88.5". What is stored is the table's own entry.
      TextoTonoCtcss(tonosCtcss[k], texto, sizeof(texto));
      if (valor == texto) {
         *destino = tonosCtcss[k];
         return TRUE;
      }
      permitido += std::string(k == 0 ? " " : ", ") + texto;
   }
   return ValorNoPermitido(l, clave, valor, permitido);
}

// The recorded message's file: a path, read when the station starts.
static int LeerFicheroVoz(const Lectura *l, const char *clave, const std::string &valor, char *destino)
{
   // The same bound as LeerRuta, with a message that speaks of a WAV file; the file is not opened
   // here.
   if (!valor.empty() && valor.size() < (size_t)LARGO_DISPOSITIVO) {
      strcpy(destino, valor.c_str());
      return TRUE;
   }
   char permitido[96];
   snprintf(permitido, sizeof(permitido), "la ruta de un fichero WAV, de 1 a %d caracteres", LARGO_DISPOSITIVO - 1);
   return ValorNoPermitido(l, clave, valor, permitido);
}

// The status file's path.
static int LeerFicheroEstado(const Lectura *l, const char *clave, const std::string &valor, char *destino)
{
   // Only the length is tested: a path that cannot be written is not noticed at this point.
   if (!valor.empty() && valor.size() < (size_t)LARGO_DISPOSITIVO) {
      strcpy(destino, valor.c_str());
      return TRUE;
   }
   char permitido[96];
   snprintf(permitido, sizeof(permitido), "la ruta de un fichero, de 1 a %d caracteres", LARGO_DISPOSITIVO - 1);
   return ValorNoPermitido(l, clave, valor, permitido);
}

static int LeerRotacion(const Lectura *l, const char *clave, const std::string &valor, int *destino)
{
   // The second text of valoresRotacion is the one that turns daily rotation on.
   for (int k = 0; k < 2; k++)
      if (valor == valoresRotacion[k]) {
         *destino = (k == 1) ? TRUE : FALSE;
         return TRUE;
      }
   return ValorNoPermitido(l, clave, valor, std::string(valoresRotacion[0]) + ", " + valoresRotacion[1]);
}

static int LeerCos(const Lectura *l, const char *clave, const std::string &valor, int *destino)
{
   std::string permitido;
   for (int k = 0; k < LINEAS_COS; k++) {
      // The index itself is stored, so nombresCos must follow the order of the COS constants;
      // ComprobarCos uses the stored number to get the name back.
      if (valor == nombresCos[k]) {
         *destino = k;
         return TRUE;
      }
      permitido += std::string(k == 0 ? "" : ", ") + nombresCos[k];
   }
   return ValorNoPermitido(l, clave, valor, permitido);
}

// The control's PIN: 4 to 8 digits.
static int LeerPinControl(const Lectura *l, const char *clave, const std::string &valor, char *destino)
{
   // Kept as text and not as a number so that leading zeros count: "0042" stays four digits.
   // `destino` needs PIN_CONTROL_MAX + 1 bytes.
   if (valor.size() >= (size_t)PIN_CONTROL_MIN && valor.size() <= (size_t)PIN_CONTROL_MAX &&
       valor.find_first_not_of("0123456789") == std::string::npos) {
      strcpy(destino, valor.c_str());
      return TRUE;
   }
   char permitido[64];
   snprintf(permitido, sizeof(permitido), "de %d a %d cifras", PIN_CONTROL_MIN, PIN_CONTROL_MAX);
   return ValorNoPermitido(l, clave, valor, permitido);
}

static int LeerPropia(const Lectura *l, int i, const std::string &valor, Estacion *e)
{
   const char *clave = clavesPropias[i];
   switch (i) {
   case PROPIA_PANTALLA:
      return LeerSiNo(l, clave, valor, &e->pantalla);
   case PROPIA_DISPOSITIVO_COM1:
   case PROPIA_DISPOSITIVO_COM2:
   case PROPIA_DISPOSITIVO_COM3:
   case PROPIA_DISPOSITIVO_COM4:
      // Depends on the four COM constants being consecutive: COM3 gives index 2.
      return LeerRuta(l, clave, valor, e->dispositivoCom[i - PROPIA_DISPOSITIVO_COM1]);
   case PROPIA_LINEA_PTT:
      return LeerLinea(l, clave, valor, &e->lineaPtt);
   case PROPIA_PTT_INVERTIDO:
      return LeerSiNo(l, clave, valor, &e->pttInvertido);
   case PROPIA_DISPOSITIVO_CM108:
      return LeerRuta(l, clave, valor, e->dispositivoCm108);
   case PROPIA_GPIO_CM108:
      return LeerNumero(l, clave, valor, GPIO_CM108_MIN, GPIO_CM108_MAX, "", &e->gpioCm108);
   case PROPIA_INDICATIVO:
      return LeerIndicativo(l, clave, valor, e->indicativo);
   case PROPIA_IDENTIFICACION:
      return LeerModoIdentificacion(l, clave, valor, &e->modoIdentificacion);
   case PROPIA_VOZ_IDENTIFICACION:
      return LeerFicheroVoz(l, clave, valor, e->vozIdentificacion);
   case PROPIA_INTERVALO_IDENTIFICACION:
      return LeerNumero(l, clave, valor, INTERVALO_IDENTIFICACION_MIN, INTERVALO_IDENTIFICACION_MAX, " de minutos",
                        &e->minutosIdentificacion);
   case PROPIA_SILENCIO_IDENTIFICACION:
      return LeerNumero(l, clave, valor, SILENCIO_IDENTIFICACION_MIN, SILENCIO_IDENTIFICACION_MAX, " de segundos",
                        &e->silencioIdentificacion);
   case PROPIA_CW_PPM:
      return LeerNumero(l, clave, valor, CW_PPM_MIN, CW_PPM_MAX, " de palabras por minuto", &e->cwPpm);
   case PROPIA_CW_TONO_HZ:
      return LeerNumero(l, clave, valor, CW_TONO_HZ_MIN, CW_TONO_HZ_MAX, " de Hz", &e->cwTonoHz);
   case PROPIA_TONO_CORTESIA:
      return LeerSiNo(l, clave, valor, &e->tonoCortesia);
   case PROPIA_CTCSS_HZ:
      return LeerTonoCtcss(l, clave, valor, &e->ctcssDecimas);
   case PROPIA_CTCSS_TX_HZ:
      return LeerTonoCtcss(l, clave, valor, &e->ctcssTxDecimas);
   case PROPIA_CTCSS_TX_NIVEL:
      return LeerNumero(l, clave, valor, CTCSS_TX_NIVEL_MIN, CTCSS_TX_NIVEL_MAX, " de por ciento", &e->ctcssTxNivel);
   case PROPIA_FICHERO_ESTADO:
      return LeerFicheroEstado(l, clave, valor, e->ficheroEstado);
   case PROPIA_ROTACION:
      return LeerRotacion(l, clave, valor, &e->rotacionDiaria);
   case PROPIA_COS:
      return LeerCos(l, clave, valor, &e->lineaCos);
   case PROPIA_COS_INVERTIDO:
      return LeerSiNo(l, clave, valor, &e->cosInvertido);
   case PROPIA_PIN_CONTROL:
      return LeerPinControl(l, clave, valor, e->pinControl);
   // Takes the history limit, and with it any index that has no case above: a key added to
   // clavesPropias without its own case would be read as megabytes into historialMaxMb.
   default:
      return LeerNumero(l, clave, valor, 0, HISTORIAL_MAX_MB_TOPE, " de megabytes", &e->historialMaxMb);
   }
}

static int LeerValores(const Lectura *l, const Valores &v, Estacion *e)
{
   // Recorded for absent keys as well, so flags left from an earlier reading do not survive.
   for (int i = 0; i < OPCIONES_DIALOGOS + CLAVES_PROPIAS; i++)
      e->enFichero[i] = v.hay[i];
   // Values are converted in the order of the tables, not of the file, so with two bad values the
   // one reported need not be the first in the file. A key that is absent keeps what `e` already
   // had.
   for (int i = 0; i < OPCIONES_DIALOGOS; i++)
      if (v.hay[i] && !LeerOpcion(l, i, v.dialogos[i], e))
         return FALSE;
   for (int i = 0; i < CLAVES_PROPIAS; i++)
      if (v.hay[OPCIONES_DIALOGOS + i] && !LeerPropia(l, i, v.propias[i], e))
         return FALSE;
   return TRUE;
}

// The recorded message is required by an identification that speaks it.
static int ComprobarVozIdentificacion(const Lectura *l, const Estacion *e)
{
   // The mode is tested as bits, so Morse with voice needs the recording just as voice alone does.
   // It can be judged only after all the values are in, since the two keys may come in any order.
   if (!(e->modoIdentificacion & IDENTIFICACION_VOZ) || e->vozIdentificacion[0] != '\0')
      return TRUE;
   const char *modo = valoresIdentificacion[(e->modoIdentificacion == IDENTIFICACION_VOZ) ? 1 : 2];
   return Falla(l, "identificacion = \"%s\" necesita voz_identificacion = FICHERO.wav (el mensaje grabado)", modo);
}

// The carrier line is read on the PTT's serial line: there must be one.
static int ComprobarCos(const Lectura *l, const Estacion *e)
{
   int puerto = PuertoEstacion(e);
   // With no carrier line the port does not matter; otherwise it must be one of the serial ports 1
   // to 4.
   if (e->lineaCos == COS_NO || (puerto >= 1 && puerto <= 4))
      return TRUE;
   const char *extra = ValorPuertoExtra(e);
   // With no extra port set, the one choice left that is not a COM port is VOX, hence that name in
   // the message.
   return Falla(l, "cos = \"%s\" se lee en la linea serie del PTT: necesita puerto_tx = COM1, COM2, COM3 o COM4, no %s",
                nombresCos[e->lineaCos], (extra == NULL) ? "VOX" : extra);
}

// With the file as the library's current configuration.
static int LeerConfiguracion(const Lectura *l, Estacion *e)
{
   if (!ComprobarSecciones(l))
      return FALSE;
   Nombres claves;
   claves.cuantos = list_config_entries(SECCION_ESTACION, &claves.nombres);
   if (!ComprobarClaves(l, claves))
      return FALSE;
   // Filled only after the key names are checked: it has places for known keys alone, so an
   // unknown one would go unnoticed from here on.
   Valores valores;
   if (!TomarValores(l, claves, &valores))
      return FALSE;
   if (!LeerValores(l, valores, e))
      return FALSE;
   if (!ComprobarVozIdentificacion(l, e))
      return FALSE;
   return ComprobarCos(l, e);
}

// An empty file, or one with just the section line, sets no values: the result is the station
// passed in, with its enFichero flags cleared. `*estacion` must therefore hold valid starting
// values before the call.
int LeerEstacion(const char *ruta, Estacion *estacion, char *error, size_t largo)
{
   Lectura l = {ruta, error, largo};
   std::string contenido;
   if (!LeerContenido(&l, &contenido))
      return FALSE;
   QuitarMarcaUtf8(&contenido);
   if (!ComprobarTexto(&l, contenido) || !ComprobarLineasDeSeccion(&l, contenido))
      return FALSE;
   Estacion leida = *estacion;
   // The program's own configuration is set aside while the file takes its place. The pop below
   // must always be reached, so the checks in between report by returning and do not leave the
   // program.
   push_config_state();
   set_config_data(contenido.data(), (int)contenido.size());
   int bien = LeerConfiguracion(&l, &leida);
   pop_config_state();
   // On failure the copy is dropped, half-converted values included, and `error` holds the reason.
   if (bien)
      *estacion = leida;
   return bien;
}

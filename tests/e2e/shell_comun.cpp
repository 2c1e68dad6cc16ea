/*
 * Works on the X screen from outside the program under test: shell calls to xdotool find and
 * dismiss the message window, while screenshots are compared with text that Allegro renders in
 * memory. Both message functions share one window search, and an empty id stands for "not found".
 */
#include "tests/e2e/shell_comun.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace e2e {

static std::string Ejecutar(const std::string &orden)
{
   std::string salida;
   FILE *p = popen(orden.c_str(), "r");
   // A failed start looks the same as a command that printed nothing; the exit status is dropped
   // too, so callers judge by the output alone.
   if (p == nullptr)
      return salida;
   char linea[256];
   while (fgets(linea, sizeof linea, p) != nullptr)
      salida += linea;
   pclose(p);
   return salida;
}

// The id of the library's message window, waiting up to `segundos` for it;
// empty if there is none.
static std::string VentanaMensaje(double segundos)
{
   std::string espera = segundos > 0 ? "timeout " + std::to_string(static_cast<int>(segundos)) + " " : "";
   std::string sync = segundos > 0 ? "--sync " : "";
   std::string ids = Ejecutar(espera + "xdotool search " + sync + "--onlyvisible --name '^xmessage$' 2>/dev/null");
   return ids.substr(0, ids.find('\n'));
}

bool EsperarVentanaMensaje(double segundos)
{
   return !VentanaMensaje(segundos).empty();
}

bool CerrarMensaje(Brisalto &brisalto, const std::string &nombre, double segundos)
{
   std::string id = VentanaMensaje(segundos);
   if (id.empty()) {
      brisalto.Nota("no message window");
      return false;
   }
   // Once it has drawn: the screen the same twice, 0.1 s apart.
   Pantalla pantalla;
   Imagen antes, ahora = pantalla.CapturarTodo();
   // `antes` starts empty, which forces at least one second capture; after 5 s the latest capture
   // is kept even if the screen still changes.
   for (double limite = Ahora() + 5; Ahora() < limite && (antes.Vacia() || ahora.px != antes.px);) {
      Dormir(0.1);
      antes = std::move(ahora);
      ahora = pantalla.CapturarTodo();
   }
   GuardarPng(ahora, brisalto.Artefactos() + "/" + nombre + ".png");
   brisalto.Nota("message window " + id + " (" + nombre + ".png), Return");
   // --sync holds the key back until the window has the focus, or Return could land elsewhere.
   Ejecutar("timeout 15 xdotool windowfocus --sync " + id + " key Return 2>/dev/null");
   return true;
}

static bool LibreriaLista()
{
   // 0 is untried, 1 ready, -1 failed; a failure is remembered, not retried.
   static int hecho = 0;
   if (hecho == 0)
      hecho = (system_driver != nullptr || install_allegro(SYSTEM_NONE, &errno, atexit) == 0) ? 1 : -1;
   return hecho == 1;
}

double TextoEn(const Imagen &pantalla, const std::string &texto, int x, int y, uint32_t color)
{
   if (!LibreriaLista())
      return 0;
   int ancho = text_length(font, texto.c_str());
   int alto = text_height(font);
   if (x < 0 || y < 0 || x + ancho > pantalla.ancho || y + alto > pantalla.alto)
      return 0;
   BITMAP *letras = create_bitmap_ex(8, ancho, alto);
   clear_to_color(letras, 0);
   textout_ex(letras, font, texto.c_str(), 0, 0, 1, 0);
   int total = 0, bien = 0;
   // Only the letters' own pixels count, not the background: 95 matches out of 100 give 0.95, and
   // a solid area of `color` gives 1.
   for (int j = 0; j < alto; j++)
      for (int i = 0; i < ancho; i++)
         if (getpixel(letras, i, j) == 1) {
            total++;
            if (pantalla.En(x + i, y + j) == color)
               bien++;
         }
   destroy_bitmap(letras);
   return total > 0 ? static_cast<double>(bien) / total : 0;
}

bool HayVentana(int ancho, int alto)
{
   Pantalla pantalla;
   Rect zona;
   return pantalla.Valida() && pantalla.BuscarVentana(ancho, alto, &zona) != 0;
}

}  // namespace e2e

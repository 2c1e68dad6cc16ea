/*
 * Prepares the expected pictures once in Cargar, with the title and dashboard stretched to the
 * screen size, so that Clasificar can name a frame by comparing it with them.
 */
#include "tests/support/vistas.h"

#include <algorithm>

namespace e2e {

bool Vistas::Cargar(const std::string &datosDat, int ancho, int alto, std::string *error)
{
   if (!CargarDatos(datosDat, &datos_, error))
      return false;
   Paleta paleta = PaletaTablero(datos_);
   tablero_ = Estirar(datos_.mapas[6], paleta, ancho, alto);
   portada_ = Estirar(datos_.mapas[2], datos_.paletas[2], ancho, alto);
   int w = 0, h = 0;
   for (int n = 0; n < 5; n++) {
      estados_[n] = Pintar(ImagenDeEstado(datos_, n), paleta);
      w = std::max(w, estados_[n].ancho);
      h = std::max(h, estados_[n].alto);
   }
   // Takes the largest width and the largest height, so the zone covers whichever of the five is
   // showing.
   zonaEstado_ = {10, 1, w, h};
   franja_ = ancho == 320 ? Rect{0, 52, 320, 94} : Rect{200, 152, 320, 94};
   return true;
}

std::string Vistas::Clasificar(const Imagen &img) const
{
   // A Vistas not yet loaded has no title picture and answers "otro".
   if (img.Vacia() || portada_.Vacia())
      return "otro";
   if (Coincidencia(img, 0, 0, portada_, {}, 4) >= 0.9)
      return "portada";
   for (int n = 0; n < 5; n++)
      if (Coincidencia(img, 10, 1, estados_[n], {franja_}) >= 0.99)
         return "estado" + std::to_string(n);
   return "otro";
}

}  // namespace e2e

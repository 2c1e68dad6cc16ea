// What the screen should show, built from datos.dat: the title screen, the
// dashboard and the five status pictures in a given mode, and the names the
// tests give to captured frames ("portada", "estado0".."estado4", "otro").
#pragma once

#include "tests/support/datos.h"
#include "tests/support/pantalla.h"

#include <string>

namespace e2e {

class Vistas {
public:
   // From datos.dat, for a screen of ancho x alto.
   bool Cargar(const std::string &datosDat, int ancho, int alto, std::string *error);

   // "portada" for the title picture, "estadoN" when status picture N is at
   // (10, 1) (the meter strip left out), otherwise "otro".
   std::string Clasificar(const Imagen &img) const;

   Rect Franja() const { return franja_; }          // the meter strip
   Rect ZonaEstado() const { return zonaEstado_; }  // (10, 1), largest picture
   const Imagen &Tablero() const { return tablero_; }
   const Imagen &Portada() const { return portada_; }
   const Imagen &Estado(int n) const { return estados_[n]; }

private:
   DatosGraficos datos_;
   Imagen tablero_, portada_, estados_[5];
   Rect franja_, zonaEstado_;
};

}  // namespace e2e

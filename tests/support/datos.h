// datos.dat and voz.dat as the end-to-end tests read them, and the pictures
// of datos.dat as they should look on the screen.
#pragma once

#include "tests/support/pantalla.h"

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Mapa8 {
   int ancho = 0;
   int alto = 0;
   std::vector<uint8_t> px;
};

// 256 colours already as they show on screen (6-bit components widened).
using Paleta = std::vector<uint32_t>;

struct DatosGraficos {
   std::vector<Mapa8> mapas;     // objects 0..8
   std::vector<Paleta> paletas;  // objects 9..12, at [0..3]
};

// Loads datos.dat with the library; false with a reason on failure.
bool CargarDatos(const std::string &ruta, DatosGraficos *datos, std::string *error);

// setup.dat's backdrop (object 0) and palette (object 2).
bool CargarSetup(const std::string &ruta, Mapa8 *fondo, Paleta *paleta, std::string *error);

struct Voz {
   int radio = 0;
   std::vector<float> x;  // -1..1
};
// Loads the sample objects of a datafile (voz.dat, or the title sound of
// datos.dat), at their object index; other objects are left empty.
bool CargarVoces(const std::string &ruta, std::vector<Voz> *voces, std::string *error);

// The dashboard palette (object 12) with the grey ramp in entries 240..255.
Paleta PaletaTablero(const DatosGraficos &datos);

// Status picture n (0..4) as its datafile object (0 reception, 1 standby,
// 2 penalty, 3 end, 4 transmit).
const Mapa8 &ImagenDeEstado(const DatosGraficos &datos, int n);

Imagen Pintar(const Mapa8 &mapa, const Paleta &paleta);
// The picture stretched over ancho x alto, sampled as the library's stretch.
Imagen Estirar(const Mapa8 &mapa, const Paleta &paleta, int ancho, int alto);

}  // namespace e2e

// The screen in the end-to-end tests: captures of the test's X display
// (Xvfb), PNG artefacts, the pictures of datos.dat as they should look on
// screen, and a watcher that follows what the program shows over time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct _XDisplay;

namespace e2e {

// 0xRRGGBB pixels, row by row.
struct Imagen {
   int ancho = 0;
   int alto = 0;
   std::vector<uint32_t> px;

   uint32_t En(int x, int y) const { return px[static_cast<size_t>(y) * ancho + x]; }
   bool Vacia() const { return px.empty(); }
};

struct Rect {
   int x = 0, y = 0, ancho = 0, alto = 0;
   bool Contiene(int px, int py) const { return px >= x && px < x + ancho && py >= y && py < y + alto; }
};

// A connection to $DISPLAY. One per thread.
class Pantalla {
public:
   Pantalla();
   ~Pantalla();
   Pantalla(const Pantalla &) = delete;
   Pantalla &operator=(const Pantalla &) = delete;

   bool Valida() const { return display_ != nullptr; }
   // The rectangle (x, y, ancho, alto) of the root window; empty on failure.
   Imagen Capturar(int x, int y, int ancho, int alto);
   Imagen CapturarTodo();
   Imagen Capturar(const Rect &r) { return Capturar(r.x, r.y, r.ancho, r.alto); }
   // A viewable window of exactly ancho x alto, the deepest and last in
   // stacking order: the program's drawing area (a windowed mode's window, or
   // the centred child of the library's full-screen window). Its place on
   // the root goes to *zona. 0 if there is none.
   unsigned long BuscarVentana(int ancho, int alto, Rect *zona);

private:
   ::_XDisplay *display_ = nullptr;
};

// Writes the image as PNG.
bool GuardarPng(const Imagen &imagen, const std::string &ruta);

// Share of the pixels of `esperado`, placed at (x, y) of `pantalla`, that
// match exactly, leaving out pixels inside `fuera`. Steps of `paso` pixels.
double Coincidencia(const Imagen &pantalla, int x, int y, const Imagen &esperado, const std::vector<Rect> &fuera = {},
                    int paso = 1);

// Bounding box of the pixels of `pantalla` that differ from `esperado`
// (same size), leaving out `fuera`; empty rect when none differ.
Rect Diferencias(const Imagen &pantalla, const Imagen &esperado, const std::vector<Rect> &fuera = {});

// Follows the screen in a thread of its own: every `periodo` seconds captures
// the program's drawing area and names it with `clasificar`; keeps each change
// of name with the first frame of it and the frame `retardo` seconds later.
class Observador {
public:
   using Clasificador = std::function<std::string(const Imagen &)>;
   struct Cambio {
      double t = 0;  // CLOCK_REALTIME seconds
      std::string clase;
      Imagen imagen;
      Imagen imagenLuego;  // captured about `retardo` later, if still showing
   };

   explicit Observador(Clasificador clasificar, double periodo = 0.08, double retardo = 0.6);
   ~Observador();
   void Iniciar(const Rect &zona);  // the drawing area, on the root window
   void Parar();
   std::vector<Cambio> Cambios();
   // Seconds of the first change to `clase` at or after `desde`; -1 if none.
   double Primera(const std::string &clase, double desde = 0);
   // The same, waiting up to `segundos` for it (woken by each change seen).
   double EsperarPrimera(const std::string &clase, double desde, double segundos);

private:
   void Bucle();

   Rect zona_;
   Clasificador clasificar_;
   double periodo_, retardo_;
   std::atomic<bool> seguir_{false};
   std::thread hilo_;
   std::mutex mutex_;
   std::condition_variable nuevoCambio_;
   std::vector<Cambio> cambios_;
};

// What the watcher was showing at wall-clock time t ("?" before anything).
std::string ClaseEn(const std::vector<Observador::Cambio> &cambios, double t);
// First change to `clase` within [desde, hasta]; -1 if none.
double VistoEntre(const std::vector<Observador::Cambio> &cambios, const std::string &clase, double desde, double hasta);

double Ahora();  // CLOCK_REALTIME, seconds
void Dormir(double segundos);

}  // namespace e2e

/*
 * Captures the X display, finds a window by its size, writes PNG files and records over time what
 * the screen shows. Observador runs Bucle in its own thread: each pass captures zona_, names the
 * picture with the caller's classifier and appends to cambios_ when the name changes. That list is
 * shared with the querying threads under mutex_, and nuevoCambio_ wakes those waiting in
 * EsperarPrimera. Times in the list come from Ahora, so callers must compare them with the same
 * clock.
 */
#include "tests/support/pantalla.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace e2e {

double Ahora()
{
   timespec t;
   clock_gettime(CLOCK_REALTIME, &t);
   return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Zero or negative times return at once; Bucle relies on it when a pass has taken longer than its
// period.
void Dormir(double segundos)
{
   if (segundos > 0)
      std::this_thread::sleep_for(std::chrono::duration<double>(segundos));
}

Pantalla::Pantalla() : display_(XOpenDisplay(nullptr))
{
}

Pantalla::~Pantalla()
{
   if (display_)
      XCloseDisplay(display_);
}

// Counts the zero bits below the mask: 0xff00 gives 8. An empty mask gives 0 instead of looping
// for ever.
static int Desplazamiento(unsigned long mascara)
{
   int d = 0;
   while (mascara && !(mascara & 1)) {
      mascara >>= 1;
      d++;
   }
   return d;
}

Imagen Pantalla::Capturar(int x, int y, int ancho, int alto)
{
   Imagen img;
   if (!display_ || ancho <= 0 || alto <= 0)
      return img;
   // The rectangle has to lie wholly inside the root window, or the server answers BadMatch.
   XImage *xi = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(ancho),
                          static_cast<unsigned>(alto), AllPlanes, ZPixmap);
   if (!xi)
      return img;
   int dr = Desplazamiento(xi->red_mask), dg = Desplazamiento(xi->green_mask), db = Desplazamiento(xi->blue_mask);
   img.ancho = ancho;
   img.alto = alto;
   img.px.resize(static_cast<size_t>(ancho) * alto);
   if (xi->bits_per_pixel == 32 && xi->byte_order == LSBFirst && xi->red_mask == 0xff0000 && xi->green_mask == 0xff00 &&
       xi->blue_mask == 0xff) {
      // Xvfb's 24-bit screen: the pixels already are 0x00RRGGBB words. The
      // watcher captures every 80 ms in every test at once; a call per pixel
      // would cost it a good part of a core.
      for (int j = 0; j < alto; j++) {
         // Rows are stepped by bytes_per_line, since the server may pad them beyond 4 * ancho.
         const char *fila = xi->data + static_cast<size_t>(j) * xi->bytes_per_line;
         for (int i = 0; i < ancho; i++) {
            uint32_t p;
            std::memcpy(&p, fila + 4 * i, 4);
            img.px[static_cast<size_t>(j) * ancho + i] = p & 0xffffff;
         }
      }
      XDestroyImage(xi);
      return img;
   }
   // For other layouts XGetPixel sorts out depth and byte order, and the masks pick out each
   // channel.
   for (int j = 0; j < alto; j++)
      for (int i = 0; i < ancho; i++) {
         unsigned long p = XGetPixel(xi, i, j);
         uint32_t r = static_cast<uint32_t>((p & xi->red_mask) >> dr) & 0xff;
         uint32_t g = static_cast<uint32_t>((p & xi->green_mask) >> dg) & 0xff;
         uint32_t b = static_cast<uint32_t>((p & xi->blue_mask) >> db) & 0xff;
         img.px[static_cast<size_t>(j) * ancho + i] = (r << 16) | (g << 8) | b;
      }
   XDestroyImage(xi);
   return img;
}

// Visits a window before its children, and siblings from bottom to top as XQueryTree lists them.
// Each match overwrites the one before, so the last one visited remains; without a match, *id and
// *zona stay untouched.
static void Buscar(Display *d, Window w, int ancho, int alto, unsigned long *id, Rect *zona)
{
   XWindowAttributes a;
   if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && a.width == ancho && a.height == alto) {
      int x, y;
      Window hijo;
      // The attributes give a position relative to the parent, while captures need one relative to
      // the root.
      XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &hijo);
      *id = w;
      *zona = {x, y, ancho, alto};
   }
   Window raiz, padre, *hijos = nullptr;
   unsigned n = 0;
   if (!XQueryTree(d, w, &raiz, &padre, &hijos, &n))
      return;
   for (unsigned i = 0; i < n; i++)
      Buscar(d, hijos[i], ancho, alto, id, zona);
   if (hijos)
      XFree(hijos);
}

unsigned long Pantalla::BuscarVentana(int ancho, int alto, Rect *zona)
{
   unsigned long id = 0;
   if (display_)
      Buscar(display_, DefaultRootWindow(display_), ancho, alto, &id, zona);
   return id;
}

Imagen Pantalla::CapturarTodo()
{
   if (!display_)
      return {};
   Screen *s = DefaultScreenOfDisplay(display_);
   return Capturar(0, 0, WidthOfScreen(s), HeightOfScreen(s));
}

bool GuardarPng(const Imagen &imagen, const std::string &ruta)
{
   if (imagen.Vacia())
      return false;
   std::vector<uint8_t> rgb;
   rgb.reserve(imagen.px.size() * 3);
   for (uint32_t p : imagen.px) {
      rgb.push_back(static_cast<uint8_t>(p >> 16));
      rgb.push_back(static_cast<uint8_t>(p >> 8));
      rgb.push_back(static_cast<uint8_t>(p));
   }
   // In the test's own process, and compressed for speed over size: the
   // screenshots are taken on the run's timeline, every test at once.
   png_image png{};
   // libpng requires the structure zeroed and its version set before the call. The row stride of 0
   // passed below means rows packed without padding.
   png.version = PNG_IMAGE_VERSION;
   png.width = static_cast<png_uint_32>(imagen.ancho);
   png.height = static_cast<png_uint_32>(imagen.alto);
   png.format = PNG_FORMAT_RGB;
   png.flags = PNG_IMAGE_FLAG_FAST;
   bool bien = png_image_write_to_file(&png, ruta.c_str(), 0, rgb.data(), 0, nullptr) != 0;
   png_image_free(&png);
   return bien;
}

// --- watcher ---

Observador::Observador(Clasificador clasificar, double periodo, double retardo)
    : clasificar_(std::move(clasificar)), periodo_(periodo), retardo_(retardo)
{
}

Observador::~Observador()
{
   // Destroying a std::thread that is still joinable ends the program, and Bucle uses members that
   // are about to go.
   Parar();
}

void Observador::Iniciar(const Rect &zona)
{
   // Written before the thread starts, so Bucle can read it without the lock. A running watcher
   // must be stopped before another Iniciar, because assigning over a joinable thread ends the
   // program.
   zona_ = zona;
   seguir_ = true;
   hilo_ = std::thread(&Observador::Bucle, this);
}

// Waits for the pass under way, including its sleep. Calling it again, or without Iniciar, does
// nothing; the recorded changes remain readable.
void Observador::Parar()
{
   seguir_ = false;
   if (hilo_.joinable())
      hilo_.join();
}

void Observador::Bucle()
{
   Pantalla pantalla;
   std::string actual;
   double desde = 0;
   bool pendienteLuego = false;
   while (seguir_) {
      // Taken before the capture, so the capture and classifier time does not delay the recorded
      // instant.
      double t = Ahora();
      Imagen img = pantalla.Capturar(zona_);
      if (!img.Vacia()) {
         // Classified before taking the lock, so a slow classifier does not hold up the readers.
         std::string clase = clasificar_(img);
         std::lock_guard<std::mutex> cerrojo(mutex_);
         if (clase != actual) {
            actual = clase;
            desde = t;
            pendienteLuego = true;
            cambios_.push_back({t, clase, std::move(img), {}});
            nuevoCambio_.notify_all();
         } else if (pendienteLuego && t - desde >= retardo_) {
            // One later frame per change. With the default 0.08 and 0.6 and passes on schedule, it
            // is the one at 0.64 s. If the name changes earlier, the older entry keeps an empty
            // imagenLuego.
            pendienteLuego = false;
            cambios_.back().imagenLuego = std::move(img);
         }
      }
      // Sleeps only what is left of the period: after a pass of 0.03 s out of 0.08, 0.05 s.
      Dormir(periodo_ - (Ahora() - t));
   }
}

std::vector<Observador::Cambio> Observador::Cambios()
{
   // The copy includes the images, so the caller can go through it while the watcher keeps adding.
   std::lock_guard<std::mutex> cerrojo(mutex_);
   return cambios_;
}

// With mutex_ held.
static double PrimeraEn(const std::vector<Observador::Cambio> &cambios, const std::string &clase, double desde)
{
   for (const Observador::Cambio &c : cambios)
      if (c.clase == clase && c.t >= desde)
         return c.t;
   return -1;
}

double Observador::Primera(const std::string &clase, double desde)
{
   std::lock_guard<std::mutex> cerrojo(mutex_);
   return PrimeraEn(cambios_, clase, desde);
}

double Observador::EsperarPrimera(const std::string &clase, double desde, double segundos)
{
   // The deadline uses the steady clock, so setting the wall clock does not alter the wait;
   // `desde` is still wall-clock time.
   auto limite = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
   std::unique_lock<std::mutex> cerrojo(mutex_);
   double t = PrimeraEn(cambios_, clase, desde);
   while (t < 0 && nuevoCambio_.wait_until(cerrojo, limite) != std::cv_status::timeout)
      t = PrimeraEn(cambios_, clase, desde);
   // A change may be recorded just as the wait times out, hence one last look.
   return t < 0 ? PrimeraEn(cambios_, clase, desde) : t;
}

std::string ClaseEn(const std::vector<Observador::Cambio> &cambios, double t)
{
   // Relies on the list being in time order: the last change not later than t wins.
   std::string clase = "?";
   for (const auto &c : cambios)
      if (c.t <= t)
         clase = c.clase;
   return clase;
}

double VistoEntre(const std::vector<Observador::Cambio> &cambios, const std::string &clase, double desde, double hasta)
{
   // Only the start of a showing counts; a class already on screen before `desde` is not found.
   for (const auto &c : cambios)
      if (c.clase == clase && c.t >= desde && c.t <= hasta)
         return c.t;
   return -1;
}

}  // namespace e2e

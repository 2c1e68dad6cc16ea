// Loading datos.dat: files of the right layout load; short, mistyped or
// undersized ones are refused and freed. The files are built with the
// library's dat tool into a temporary directory.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "display/datos_graficos.h"

// One object of a file to build: 'B' bitmap of ancho x alto, 'P' palette,
// 'S' sample.
struct Objeto {
   char tipo;
   int ancho;
   int alto;
};

static const char *TipoDat(char tipo)
{
   return tipo == 'B' ? "-t BMP -bpp 8" : tipo == 'P' ? "-t PAL" : "-t SAMP";
}

// 8-bit mono WAV of 100 silent samples at 11025 Hz.
static void EscribirWav(const std::string &nombre)
{
   static constexpr unsigned char cabecera[44] = {
      'R', 'I', 'F',  'F',  136, 0, 0,    0,    'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16,  0,   0,   0, 1, 0,
      1,   0,   0x11, 0x2b, 0,   0, 0x11, 0x2b, 0,   0,   1,   0,   8,   0,   'd', 'a', 't', 'a', 100, 0, 0, 0};
   FILE *f = fopen(nombre.c_str(), "wb");
   fwrite(cabecera, 1, sizeof cabecera, f);
   for (int i = 0; i < 100; i++)
      fputc(128, f);
   fclose(f);
}

class CargaDatos : public testing::Test {
protected:
   static std::string dir;

   static void SetUpTestSuite()
   {
      char plantilla[] = "/tmp/brisalto_datos_XXXXXX";
      ASSERT_NE(nullptr, mkdtemp(plantilla));
      dir = plantilla;
   }

   static void TearDownTestSuite() { ASSERT_EQ(0, system(("rm -rf " + dir).c_str())); }

   void SetUp() override { set_color_depth(8); }

   // The source file of object i, named after its index so that dat keeps
   // every object.
   std::string Fuente(int i, const Objeto &o)
   {
      char nombre[32];
      snprintf(nombre, sizeof nombre, "/o%02d.%s", i, o.tipo == 'S' ? "wav" : "bmp");
      std::string ruta = dir + nombre;
      if (o.tipo == 'S') {
         EscribirWav(ruta);
      } else {
         BITMAP *b = create_bitmap_ex(8, o.tipo == 'B' ? o.ancho : 8, o.tipo == 'B' ? o.alto : 8);
         clear_to_color(b, 3);
         PALETTE p;
         get_palette(p);
         save_bmp(ruta.c_str(), b, p);
         destroy_bitmap(b);
      }
      return ruta;
   }

   // Builds nombre in the temporary directory with the objects in order.
   std::string Construir(const std::string &nombre, const std::vector<Objeto> &objetos)
   {
      std::string fichero = dir + "/" + nombre;
      remove(fichero.c_str());
      for (size_t i = 0; i < objetos.size(); i++) {
         std::string orden = "dat -n0 -s1 " + fichero + " -a " + TipoDat(objetos[i].tipo) + " " +
                             Fuente(i, objetos[i]) + " >/dev/null 2>&1";
         EXPECT_EQ(0, system(orden.c_str())) << orden;
      }
      return fichero;
   }
};

std::string CargaDatos::dir;

static std::vector<Objeto> Completo()
{
   std::vector<Objeto> o = {{'B', 320, 200}, {'B', 640, 480}};
   for (int i = 2; i <= 8; i++)
      o.push_back({'B', 16, 12});
   for (int i = 9; i <= 12; i++)
      o.push_back({'P', 0, 0});
   o.push_back({'S', 0, 0});
   return o;
}

TEST_F(CargaDatos, AceptaLaDisposicionCompletaYObjetosDeMas)
{
   std::vector<Objeto> conExtra = Completo();
   conExtra.push_back({'B', 8, 8});
   for (const auto &objetos : {Completo(), conExtra}) {
      DATAFILE *datos = CargarDatosGraficos(Construir("bueno.dat", objetos).c_str());
      ASSERT_NE(nullptr, datos);
      EXPECT_EQ(640, ((BITMAP *)datos[1].dat)->w);
      EXPECT_EQ(DAT_SAMPLE, datos[13].type);
      unload_datafile(datos);
   }
}

TEST_F(CargaDatos, RechazaFicherosQueNoTienenLaDisposicion)
{
   // Each case is the complete layout with one change.
   struct Caso {
      const char *nombre;
      void (*cambio)(std::vector<Objeto> &o);
   };
   const Caso casos[] = {
      {"sin sonido (13 objetos)", [](std::vector<Objeto> &o) { o.pop_back(); }},
      {"solo los fondos", [](std::vector<Objeto> &o) { o.resize(2); }},
      {"bitmap en lugar de la paleta 9",
       [](std::vector<Objeto> &o) {
          o[9] = {'B', 16, 12};
       }},
      {"paleta en lugar de la imagen 8",
       [](std::vector<Objeto> &o) {
          o[8] = {'P', 0, 0};
       }},
      {"paleta en lugar del sonido",
       [](std::vector<Objeto> &o) {
          o[13] = {'P', 0, 0};
       }},
      {"fondo de video estrecho",
       [](std::vector<Objeto> &o) {
          o[0] = {'B', 300, 200};
       }},
      {"fondo del repetidor bajo",
       [](std::vector<Objeto> &o) {
          o[1] = {'B', 640, 400};
       }},
   };
   for (const Caso &c : casos) {
      std::vector<Objeto> objetos = Completo();
      c.cambio(objetos);
      EXPECT_EQ(nullptr, CargarDatosGraficos(Construir("malo.dat", objetos).c_str())) << c.nombre;
   }
}

// Writes the first bytes of origen into destino.
static void Cortar(const std::string &origen, const std::string &destino, long bytes)
{
   FILE *f = fopen(origen.c_str(), "rb");
   FILE *g = fopen(destino.c_str(), "wb");
   for (long i = 0; i < bytes; i++)
      fputc(fgetc(f), g);
   fclose(f);
   fclose(g);
}

static long Tamano(const std::string &nombre)
{
   FILE *f = fopen(nombre.c_str(), "rb");
   fseek(f, 0, SEEK_END);
   long n = ftell(f);
   fclose(f);
   return n;
}

// A cut file (an interrupted copy) must be refused, not crash the loader.
TEST_F(CargaDatos, RechazaUnFicheroCortadoOAusente)
{
   std::string bueno = Construir("bueno.dat", Completo());
   std::string comprimido = dir + "/comprimido.dat";
   ASSERT_EQ(0,
             system(("cp " + bueno + " " + comprimido + " && dat -n0 -c2 " + comprimido + " >/dev/null 2>&1").c_str()));
   DATAFILE *datos = CargarDatosGraficos(comprimido.c_str());
   ASSERT_NE(nullptr, datos) << "a compressed file of the right layout loads";
   unload_datafile(datos);

   std::string cortado = dir + "/cortado.dat";
   for (const std::string &origen : {bueno, comprimido}) {
      long n = Tamano(origen);
      for (long bytes : {4L, 12L, n / 2, n - 100, n - 1}) {
         Cortar(origen, cortado, bytes);
         EXPECT_EQ(nullptr, CargarDatosGraficos(cortado.c_str())) << origen << " cut at " << bytes;
      }
   }
   EXPECT_EQ(nullptr, CargarDatosGraficos((dir + "/no_existe.dat").c_str()));
}

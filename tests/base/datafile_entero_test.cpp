#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/datafile_entero.h"

namespace {

// The library's packfile routines, without a system driver.
class Biblioteca : public ::testing::Environment {
public:
   void SetUp() override { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }
};
::testing::Environment *const biblioteca = ::testing::AddGlobalTestEnvironment(new Biblioteca);

std::string Largo(uint32_t n)
{
   return {(char)(n >> 24), (char)(n >> 16), (char)(n >> 8), (char)n};
}

// An object with a property, the type, the sizes and the data.
std::string Objeto(uint32_t tipo, const std::string &datos)
{
   return Largo(DAT_PROPERTY) + Largo(DAT_ID('N', 'A', 'M', 'E')) + Largo(3) + "uno" + Largo(tipo) +
          Largo((uint32_t)datos.size()) + Largo((uint32_t)datos.size()) + datos;
}

// An uncompressed datafile of these objects.
std::string Datafile(uint32_t cuantos, const std::string &objetos)
{
   return Largo(F_NOPACK_MAGIC) + Largo(DAT_MAGIC) + Largo(cuantos) + objetos;
}

class DatafileEnteroTest : public ::testing::Test {
protected:
   void SetUp() override
   {
      char plantilla[] = "/tmp/brisalto_datafile_XXXXXX";
      ASSERT_NE(mkdtemp(plantilla), nullptr);
      dir = plantilla;
      ruta = dir + "/datos.dat";
   }
   void TearDown() override
   {
      std::string orden = "rm -rf '" + dir + "'";
      ASSERT_EQ(system(orden.c_str()), 0);
   }
   void Escribir(const std::string &contenido) const { std::ofstream(ruta, std::ios::binary) << contenido; }

   std::string dir, ruta;
};

// A whole file passes; cut anywhere, it is refused. An object larger than
// what is skipped at a time too.
TEST_F(DatafileEnteroTest, EnteroPasaYCortadoEnCualquierPuntoNo)
{
   const std::string entero =
      Datafile(3, Objeto(DAT_DATA, "abc") + Objeto(DAT_DATA, "") + Objeto(DAT_DATA, std::string(100, 'x')));
   Escribir(entero);
   EXPECT_TRUE(DatafileEntero(ruta.c_str()));
   for (size_t largo = 0; largo < entero.size(); largo++) {
      Escribir(entero.substr(0, largo));
      EXPECT_FALSE(DatafileEntero(ruta.c_str())) << "cut at " << largo;
   }
   const std::string grande = Datafile(1, Objeto(DAT_DATA, std::string(10000, 'y')));
   Escribir(grande);
   EXPECT_TRUE(DatafileEntero(ruta.c_str())) << "a large object";
   Escribir(grande.substr(0, grande.size() - 1));
   EXPECT_FALSE(DatafileEntero(ruta.c_str())) << "a large object one byte short";
}

// What the loader would take wrong: another magic number, a negative count
// or size, the end marker as an object's type.
TEST_F(DatafileEnteroTest, LoQueElCargadorTomariaMalSeRechaza)
{
   struct Caso {
      const char *nombre;
      std::string contenido;
   };
   const Caso casos[] = {
      {"otra magia", Largo(F_NOPACK_MAGIC) + Largo(DAT_ID('A', 'L', 'L', '!')) + Largo(0)},
      {"cuenta negativa", Datafile(0xFFFFFFFF, "")},
      {"tamano negativo", Datafile(1, Largo(DAT_DATA) + Largo(0xFFFFFFF0) + Largo(0))},
      {"la marca del final", Datafile(1, Largo(DAT_END) + Largo(0) + Largo(0))},
      {"la marca tras una propiedad", Datafile(1, Objeto(DAT_END, ""))},
   };
   for (const Caso &c : casos) {
      Escribir(c.contenido);
      EXPECT_FALSE(DatafileEntero(ruta.c_str())) << c.nombre;
   }
   Escribir(Datafile(0, ""));
   EXPECT_TRUE(DatafileEntero(ruta.c_str())) << "an empty datafile";
}

// Only a regular file is read: a FIFO is refused at once, never waited on.
TEST_F(DatafileEnteroTest, SoloUnFicheroNormal)
{
   EXPECT_FALSE(DatafileEntero(ruta.c_str())) << "missing";
   ASSERT_EQ(mkfifo(ruta.c_str(), 0644), 0);
   EXPECT_FALSE(DatafileEntero(ruta.c_str())) << "a FIFO";
   EXPECT_FALSE(DatafileEntero(dir.c_str())) << "a directory";
   EXPECT_FALSE(DatafileEntero("/dev/zero")) << "a device";
}

}  // namespace

// Loading voz.dat: the datafile the build makes loads; a file cut short, a
// datafile that is not a voice one, a missing file or a FIFO are refused
// (and nothing is left loaded), without crashing or waiting.
#include <allegro.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "directorio_temporal.h"
#include "engine/datos_voz.h"
#include "estacion_prueba.h"

namespace {

const std::string kDirEjecucion = BRISALTO_RUN_DIR;

class DatosVoz : public ::testing::Test {
protected:
   DirectorioTemporal directorio;

   void SetUp() override { IniciarEstacionPrueba(); }
};

TEST_F(DatosVoz, LaVozDatDeLaConstruccionCarga)
{
   DATAFILE *datos = CargarDatosVoz((kDirEjecucion + "/voz.dat").c_str());
   ASSERT_NE(datos, nullptr);
   for (int i = 0; i < 40; i++)
      EXPECT_EQ(datos[i].type, DAT_SAMPLE) << i;
   unload_datafile(datos);
}

TEST_F(DatosVoz, CortadaAjenaAusenteOFifoSeRechazan)
{
   std::string voz = LeerFichero(kDirEjecucion + "/voz.dat");
   struct {
      const char *caso;
      std::string contenido;
   } casos[] = {
      {"100 bytes", voz.substr(0, 100)},
      {"la mitad", voz.substr(0, voz.size() / 2)},
      {"sin el ultimo byte", voz.substr(0, voz.size() - 1)},
      {"datos.dat", LeerFichero(kDirEjecucion + "/datos.dat")},
   };
   for (auto &c : casos) {
      EscribirFichero("voz.dat", c.contenido);
      EXPECT_EQ(CargarDatosVoz("voz.dat"), nullptr) << c.caso;
   }
   unlink("voz.dat");
   EXPECT_EQ(CargarDatosVoz("voz.dat"), nullptr) << "ausente";
   ASSERT_EQ(mkfifo("voz.dat", 0644), 0);
   EXPECT_EQ(CargarDatosVoz("voz.dat"), nullptr) << "fifo";
}

}  // namespace

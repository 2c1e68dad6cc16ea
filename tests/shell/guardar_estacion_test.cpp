// Saving the dialogs' choices into a station file: every value written as
// the file reads it back, the rest of an existing file kept, whole or not at
// all. The library runs headless (its configuration routines write the file).
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/controladores.h"
#include "shell/claves_estacion.h"
#include "shell/dialogos.h"
#include "shell/guardar_estacion.h"
#include "shell/leer_estacion.h"

namespace {

class Biblioteca : public ::testing::Environment {
public:
   void SetUp() override { ASSERT_EQ(IniciarSistemaSinPantalla(), 0); }
};
::testing::Environment *const biblioteca = ::testing::AddGlobalTestEnvironment(new Biblioteca);

const std::vector<DIALOG> videoInicial(dialogoOpcionesVideo, dialogoOpcionesVideo + VID_OBJETOS + 1);
const std::vector<DIALOG> repeInicial(dialogo, dialogo + REP_OBJETOS + 1);

int IndiceOpcion(const char *clave)
{
   for (int i = 0; i < OPCIONES_DIALOGOS; i++)
      if (strcmp(opcionesDialogos[i].clave, clave) == 0)
         return i;
   abort();
}

std::string Leer(const std::string &ruta)
{
   std::ifstream f(ruta, std::ios::binary);
   std::stringstream s;
   s << f.rdbuf();
   return s.str();
}

class GuardarEstacionTest : public ::testing::Test {
protected:
   void SetUp() override
   {
      std::copy(videoInicial.begin(), videoInicial.end(), dialogoOpcionesVideo);
      std::copy(repeInicial.begin(), repeInicial.end(), dialogo);
      char plantilla[] = "/tmp/brisalto_guardar_XXXXXX";
      ASSERT_NE(mkdtemp(plantilla), nullptr);
      dir = plantilla;
      ruta = dir + "/estacion.ini";
   }
   void TearDown() override
   {
      std::copy(videoInicial.begin(), videoInicial.end(), dialogoOpcionesVideo);
      std::copy(repeInicial.begin(), repeInicial.end(), dialogo);
      std::string orden = "chmod -R u+w '" + dir + "'; rm -rf '" + dir + "'";
      ASSERT_EQ(system(orden.c_str()), 0);
   }
   // What the operator left in the dialogs.
   void Elegir(const OpcionDialogo &o, int seleccion)
   {
      DIALOG &objeto = o.dialogo[o.objeto];
      if (objeto.proc == d_check_proc)
         objeto.flags = seleccion ? (D_SELECTED | D_GOTFOCUS) : D_GOTFOCUS;
      else
         objeto.d1 = seleccion;
   }
   bool Guardar()
   {
      error[0] = '\0';
      return GuardarEstacion(ruta.c_str(), error, sizeof(error)) == TRUE;
   }
   // The names in the directory.
   std::vector<std::string> Ficheros()
   {
      std::vector<std::string> nombres;
      DIR *d = opendir(dir.c_str());
      while (struct dirent *e = readdir(d))
         if (e->d_name[0] != '.')
            nombres.push_back(e->d_name);
      closedir(d);
      std::sort(nombres.begin(), nombres.end());
      return nombres;
   }

   std::string dir, ruta;
   char error[LARGO_ERROR_ESTACION];
};

// Every value of every option, saved and read back, is the selection the
// dialogs had; the file holds one line per option, in the table's order, as
// "clave = valor", after the heading.
TEST_F(GuardarEstacionTest, CadaValorSeGuardaComoSeLee)
{
   int vueltas = 0;
   for (const OpcionDialogo &o : opcionesDialogos)
      vueltas = std::max(vueltas, ValoresOpcion(&o));
   for (int vuelta = 0; vuelta < vueltas; vuelta++) {
      SCOPED_TRACE(vuelta);
      Estacion elegida;
      for (int i = 0; i < OPCIONES_DIALOGOS; i++) {
         const OpcionDialogo &o = opcionesDialogos[i];
         elegida.seleccion[i] = SeleccionOpcion(&o, (vuelta + i) % ValoresOpcion(&o));
         Elegir(o, elegida.seleccion[i]);
      }
      unlink(ruta.c_str());
      ASSERT_TRUE(Guardar()) << error;
      std::string texto = Leer(ruta);
      std::string esperado = "[estacion]\n";
      for (int i = 0; i < OPCIONES_DIALOGOS; i++)
         esperado += std::string(opcionesDialogos[i].clave) + " = " +
                     TextoSeleccion(&opcionesDialogos[i], elegida.seleccion[i]) + "\n";
      size_t seccion = texto.find("[estacion]\n");
      ASSERT_NE(seccion, std::string::npos) << texto;
      EXPECT_EQ(texto.substr(seccion), esperado);
      EXPECT_EQ(texto[0], '#') << texto;

      Estacion leida;
      EstacionInicial(&leida);
      char errorLectura[LARGO_ERROR_ESTACION];
      ASSERT_TRUE(LeerEstacion(ruta.c_str(), &leida, errorLectura, sizeof(errorLectura))) << errorLectura;
      for (int i = 0; i < OPCIONES_DIALOGOS; i++)
         EXPECT_EQ(leida.seleccion[i], elegida.seleccion[i]) << opcionesDialogos[i].clave;
      EXPECT_EQ(Ficheros(), std::vector<std::string>{"estacion.ini"});
   }
}

// A new file is readable by the service's user.
TEST_F(GuardarEstacionTest, FicheroNuevoLegiblePorTodos)
{
   ASSERT_TRUE(Guardar()) << error;
   struct stat info;
   ASSERT_EQ(stat(ruta.c_str(), &info), 0);
   EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// An existing file keeps its comments and the station's own keys; the
// dialogs' keys take the new choices, where they stood.
TEST_F(GuardarEstacionTest, ElRestoDelFicheroSeConserva)
{
   std::ofstream(ruta) << "# estacion del cerro\n"
                          "[estacion]\n"
                          "dispositivo_com1 = /dev/ttyUSB0\n"
                          "puerto_tx = CM108\n"
                          "# historial de un mes\n"
                          "historial_max_mb = 50\n";
   const int puerto = IndiceOpcion("puerto_tx");
   Elegir(opcionesDialogos[puerto], 1);  // COM1
   ASSERT_TRUE(Guardar()) << error;
   std::string texto = Leer(ruta);
   EXPECT_EQ(texto.rfind("# estacion del cerro\n[estacion]\ndispositivo_com1 = /dev/ttyUSB0\npuerto_tx = COM1\n"
                         "# historial de un mes\nhistorial_max_mb = 50\n",
                         0),
             0u)
      << texto;
   Estacion leida;
   EstacionInicial(&leida);
   char errorLectura[LARGO_ERROR_ESTACION];
   ASSERT_TRUE(LeerEstacion(ruta.c_str(), &leida, errorLectura, sizeof(errorLectura))) << errorLectura;
   EXPECT_STREQ(leida.dispositivoCom[0], "/dev/ttyUSB0");
   EXPECT_EQ(leida.historialMaxMb, 50);
   EXPECT_EQ(leida.puertoCm108, FALSE);
   EXPECT_EQ(leida.seleccion[puerto], 1);
}

// Nothing is written where the file cannot go, and nothing is left behind.
TEST_F(GuardarEstacionTest, SiNoSePuedeNoQuedaNada)
{
   ruta = dir + "/no_hay/estacion.ini";
   ASSERT_FALSE(Guardar());
   EXPECT_EQ(std::string(error),
             "No se puede guardar la estacion en \"" + ruta + "\": No such file or directory; no se ha guardado nada");
   EXPECT_TRUE(Ficheros().empty());

   ruta = dir + "/directorio";
   ASSERT_EQ(mkdir(ruta.c_str(), 0755), 0);
   ASSERT_FALSE(Guardar());
   EXPECT_EQ(std::string(error),
             "No se puede guardar la estacion en \"" + ruta + "\": no es un fichero normal; no se ha guardado nada");
   EXPECT_EQ(Ficheros(), std::vector<std::string>{"directorio"});
}

// Before the dialogs: no file, or one that reads, is a place to save to;
// anything else is refused with the reading's own message.
TEST_F(GuardarEstacionTest, DestinoValido)
{
   char mensaje[LARGO_ERROR_ESTACION] = "";
   EXPECT_TRUE(DestinoEstacionValido(ruta.c_str(), mensaje, sizeof(mensaje)));
   std::ofstream(ruta) << "[estacion]\nvol = 5\n";
   EXPECT_TRUE(DestinoEstacionValido(ruta.c_str(), mensaje, sizeof(mensaje))) << mensaje;
   std::ofstream(ruta) << "[estacion]\nvolumen = 5\n";
   EXPECT_FALSE(DestinoEstacionValido(ruta.c_str(), mensaje, sizeof(mensaje)));
   EXPECT_NE(std::string(mensaje).find("clave desconocida volumen"), std::string::npos) << mensaje;
   EXPECT_FALSE(DestinoEstacionValido(dir.c_str(), mensaje, sizeof(mensaje)));
   EXPECT_NE(std::string(mensaje).find("no es un fichero normal"), std::string::npos) << mensaje;
}

}  // namespace

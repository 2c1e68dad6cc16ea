// Saving the dialogs' choices into a station file: the dialogs started from
// the file's values, every value written as the file reads it back, the rest
// of an existing file kept (what no dialog shows included), its permissions
// and its symbolic link kept, whole or not at all. The library runs headless
// (its configuration routines write the file).
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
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
      EstacionInicial(&previa);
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
   // Before the dialogs, as the program does: the file read, its choices
   // into the dialogs; what it tells on stderr into `aviso`.
   bool Preparar()
   {
      error[0] = '\0';
      testing::internal::CaptureStderr();
      bool bien = PrepararGuardarEstacion(ruta.c_str(), &previa, error, sizeof(error)) == TRUE;
      aviso = testing::internal::GetCapturedStderr();
      return bien;
   }
   bool Guardar()
   {
      error[0] = '\0';
      return GuardarEstacion(ruta.c_str(), &previa, error, sizeof(error)) == TRUE;
   }
   // What a station file at `r` gives.
   Estacion LeerComoEstacion(const std::string &r)
   {
      Estacion leida;
      EstacionInicial(&leida);
      char errorLectura[LARGO_ERROR_ESTACION];
      EXPECT_TRUE(LeerEstacion(r.c_str(), &leida, errorLectura, sizeof(errorLectura))) << errorLectura;
      return leida;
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
   Estacion previa;
   std::string aviso;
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
      }
      unlink(ruta.c_str());
      ASSERT_TRUE(Preparar()) << error;
      for (int i = 0; i < OPCIONES_DIALOGOS; i++)
         Elegir(opcionesDialogos[i], elegida.seleccion[i]);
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

      Estacion leida = LeerComoEstacion(ruta);
      for (int i = 0; i < OPCIONES_DIALOGOS; i++)
         EXPECT_EQ(leida.seleccion[i], elegida.seleccion[i]) << opcionesDialogos[i].clave;
      EXPECT_EQ(Ficheros(), std::vector<std::string>{"estacion.ini"});
   }
}

// The dialogs open showing the file's value of every option; saved without
// a change, the file reads as the same station.
TEST_F(GuardarEstacionTest, LosDialogosEmpiezanConLosValoresDelFichero)
{
   int vueltas = 0;
   for (const OpcionDialogo &o : opcionesDialogos)
      vueltas = std::max(vueltas, ValoresOpcion(&o));
   for (int vuelta = 0; vuelta < vueltas; vuelta++) {
      SCOPED_TRACE(vuelta);
      std::ostringstream texto;
      texto << "[estacion]\n";
      int enFichero[OPCIONES_DIALOGOS];
      for (int i = 0; i < OPCIONES_DIALOGOS; i++) {
         const OpcionDialogo &o = opcionesDialogos[i];
         enFichero[i] = SeleccionOpcion(&o, (vuelta + 2 * i + 1) % ValoresOpcion(&o));
         texto << o.clave << " = " << TextoSeleccion(&o, enFichero[i]) << "\n";
      }
      std::ofstream(ruta) << texto.str();
      std::copy(videoInicial.begin(), videoInicial.end(), dialogoOpcionesVideo);
      std::copy(repeInicial.begin(), repeInicial.end(), dialogo);
      ASSERT_TRUE(Preparar()) << error;
      EXPECT_EQ(aviso, "");
      Estacion enDialogos;
      EstacionDeDialogos(&enDialogos);
      for (int i = 0; i < OPCIONES_DIALOGOS; i++)
         EXPECT_EQ(enDialogos.seleccion[i], enFichero[i]) << opcionesDialogos[i].clave;
      ASSERT_TRUE(Guardar()) << error;
      EXPECT_EQ(Leer(ruta), texto.str());
   }
}

// A new file is readable by the service's user.
TEST_F(GuardarEstacionTest, FicheroNuevoLegiblePorTodos)
{
   ASSERT_TRUE(Preparar()) << error;
   ASSERT_TRUE(Guardar()) << error;
   struct stat info;
   ASSERT_EQ(stat(ruta.c_str(), &info), 0);
   EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// An existing file keeps its comments and every key no dialog shows (the
// PTT devices, CM108 and its pin, the screen, the history) as they were; the
// dialogs' keys take the choices, where they stood. puerto_tx = CM108, which
// PUERTO TX's list does not hold, is told before the dialogs (which show
// VOX) and stays unless the operator changes PUERTO TX.
TEST_F(GuardarEstacionTest, LoQueLosDialogosNoMuestranSeConserva)
{
   const std::string cabeza = "# estacion del cerro\n"
                              "[estacion]\n"
                              "dispositivo_com1 = /dev/ttyUSB0\n";
   const std::string cola = "dispositivo_cm108 = /dev/hidraw2\n"
                            "gpio_cm108 = 5\n"
                            "# historial de un mes\n"
                            "historial_max_mb = 50\n"
                            "pantalla = si\n"
                            "linea_ptt = DTR\n"
                            "ptt_invertido = si\n"
                            "dispositivo_com4 = /dev/serial/by-id/usb-FTDI-if00-port0\n";
   const int puerto = IndiceOpcion("puerto_tx"), log = IndiceOpcion("log_txt");
   struct Caso {
      const char *nombre;
      int puertoElegido;  // -1: left as the dialog showed it
      int logElegido;     // -1: left
      const char *puertoGuardado, *logGuardado;
   };
   const Caso casos[] = {
      {"sin cambios", -1, -1, "CM108", "si"},
      {"COM1 elegido", 1, -1, "COM1", "si"},
      {"VOX dejado tras otro", 0, -1, "CM108", "si"},
      {"LOG TXT desmarcado", -1, FALSE, "CM108", "no"},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.nombre);
      std::ofstream(ruta) << cabeza << "puerto_tx = CM108\nlog_txt = si\n" << cola;
      std::copy(videoInicial.begin(), videoInicial.end(), dialogoOpcionesVideo);
      std::copy(repeInicial.begin(), repeInicial.end(), dialogo);
      ASSERT_TRUE(Preparar()) << error;
      EXPECT_EQ(aviso, "Fichero de estacion \"" + ruta +
                          "\": puerto_tx = CM108 no esta en la lista de PUERTO TX; el dialogo muestra VOX, y el "
                          "fichero conserva CM108 si PUERTO TX se deja en VOX\n");
      EXPECT_EQ(dialogoOpcionesVideo[VID_PUERTO].d1, 0);
      EXPECT_TRUE(CasillaMarcada(&dialogo[REP_LOG_TXT]));
      if (c.puertoElegido >= 0)
         Elegir(opcionesDialogos[puerto], c.puertoElegido);
      if (c.logElegido >= 0)
         Elegir(opcionesDialogos[log], c.logElegido);
      ASSERT_TRUE(Guardar()) << error;
      std::string texto = Leer(ruta);
      EXPECT_EQ(
         texto.rfind(cabeza + "puerto_tx = " + c.puertoGuardado + "\nlog_txt = " + c.logGuardado + "\n" + cola, 0), 0u)
         << texto;
      Estacion leida = LeerComoEstacion(ruta);
      EXPECT_EQ(ValorPuertoExtra(&leida) != NULL, std::string(c.puertoGuardado) == "CM108");
      EXPECT_STREQ(leida.dispositivoCom[0], "/dev/ttyUSB0");
      EXPECT_STREQ(leida.dispositivoCom[3], "/dev/serial/by-id/usb-FTDI-if00-port0");
      EXPECT_STREQ(leida.dispositivoCm108, "/dev/hidraw2");
      EXPECT_EQ(leida.gpioCm108, 5);
      EXPECT_EQ(leida.historialMaxMb, 50);
      EXPECT_EQ(leida.pantalla, TRUE);
      EXPECT_EQ(leida.lineaPtt, LINEA_PTT_DTR);
      EXPECT_EQ(leida.pttInvertido, TRUE);
   }
}

// A file that begins with a byte-order mark reads, and is saved without it.
TEST_F(GuardarEstacionTest, MarcaDeOrdenUtf8)
{
   std::ofstream(ruta) << "\xEF\xBB\xBF# cerro\n[estacion]\nvol = 5\n";
   ASSERT_TRUE(Preparar()) << error;
   EXPECT_EQ(dialogoOpcionesVideo[VID_VOL].d1, 5);
   ASSERT_TRUE(Guardar()) << error;
   std::string texto = Leer(ruta);
   EXPECT_EQ(texto.rfind("# cerro\n[estacion]\nvol = 5\nventana = si\n", 0), 0u) << texto;
}

// Each key line keeps its own form (`clave=valor`, indents, tabs); the keys
// the file lacked go in as "clave = valor" after its last line.
TEST_F(GuardarEstacionTest, CadaLineaConservaSuForma)
{
   std::ofstream(ruta) << "[estacion]\nvol=5\n  log_txt\t=\tsi\n# fin\n";
   ASSERT_TRUE(Preparar()) << error;
   ASSERT_TRUE(Guardar()) << error;
   std::string texto = Leer(ruta);
   EXPECT_EQ(texto.rfind("[estacion]\nvol=5\n  log_txt\t=\tsi\n# fin\nventana = si\n", 0), 0u) << texto;
}

// Under a file-size limit (ulimit -f) a write past it raises SIGXFSZ, which
// would end the program with its temporary file left: the save fails and
// says why, the file is as it was, nothing is left behind. The limit
// reached while the old text is copied, and while the choices are written.
TEST_F(GuardarEstacionTest, LimiteDeTamanoDeLosFicheros)
{
   const std::string antes = "# una estacion con un comentario largo, mas largo que el limite\n[estacion]\nvol = 5\n";
   for (rlim_t limite : {40, 200}) {
      SCOPED_TRACE(limite);
      std::ofstream(ruta) << antes;
      ASSERT_TRUE(Preparar()) << error;
      auto guardarConTope = [this, limite]() {
         struct rlimit tope = {limite, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &tope);
         bool guardado = Guardar();
         tope.rlim_cur = RLIM_INFINITY;
         setrlimit(RLIMIT_FSIZE, &tope);
         fprintf(stderr, "%s\n", error);
         _exit(guardado ? 1 : 0);
      };
      EXPECT_EXIT(guardarConTope(), ::testing::ExitedWithCode(0),
                  "^No se puede guardar la estacion en \"[^\"]*\": pasa del limite de tamano de los ficheros \\(ulimit "
                  "-f\\); no se ha guardado nada\n$");
      EXPECT_EQ(Leer(ruta), antes);
      EXPECT_EQ(Ficheros(), std::vector<std::string>{"estacion.ini"});
   }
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
// anything else is refused with the reading's own message, and the dialogs
// are left as they were.
TEST_F(GuardarEstacionTest, DestinoValido)
{
   EXPECT_TRUE(Preparar()) << error;
   std::ofstream(ruta) << "[estacion]\nvol = 5\n";
   EXPECT_TRUE(Preparar()) << error;
   std::copy(videoInicial.begin(), videoInicial.end(), dialogoOpcionesVideo);
   std::ofstream(ruta) << "[estacion]\nvol = 6\nvolumen = 5\n";
   EXPECT_FALSE(Preparar());
   EXPECT_NE(std::string(error).find("clave desconocida volumen"), std::string::npos) << error;
   EXPECT_EQ(dialogoOpcionesVideo[VID_VOL].d1, 0);
   ruta = dir;
   EXPECT_FALSE(Preparar());
   EXPECT_NE(std::string(error).find("no es un fichero normal"), std::string::npos) << error;
   EXPECT_EQ(aviso, "");
}

}  // namespace

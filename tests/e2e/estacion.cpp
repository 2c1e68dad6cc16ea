// A station run end to end: the station file in place of the dialogs, on the
// simulated station, with the fake serial lines.
//
// Runs of the real program; on the air (seconds from the first captured
// sample) one short call, 2.3 .. 4.3, recorded and played back after the
// silence time:
//   - "estacion_dialogos": `--guardar-estacion estacion.ini` under Xvfb, the
//     dialogs passed with repeater mode, COM1, LOG TXT, LOG RAW, UMBRAL TX OFF
//     0'' and no title screen; estacion.ini is there before, with a comment
//     and two of the station's own keys (COM1 mapped to /dev/ttyUSB7, a
//     history limit). A key ends it 12 s after the engine start.
//   - "estacion_sin_pantalla": `--estacion estacion.ini` with that file and no
//     X server at all, in a directory holding the dialog run's log.txt and
//     grabar.raw as it left them. SIGTERM 12 s after the engine start.
//   - "estacion_de_nuevo": `--estacion` again where the previous one left its
//     files; silence, SIGTERM 2 s after the engine start.
//   - "estacion_pantalla": `pantalla = si` under Xvfb: the dashboard with no
//     dialog and no title screen; a key ends it.
//   - "estacion_guardar_lo_que_no_se_ve": `--guardar-estacion` through a
//     symbolic link on a file of mode 0600 with puerto_tx = CM108, the
//     dialogs closed as they open; SIGTERM once it is saved.
//   - files that do not read, each its own run: status 2 at once, one line,
//     nothing opened.
#include "comun/errores.h"
#include "tests/e2e/shell_comun.h"
#include "tests/support/corrida.h"
#include "tests/support/dialogos.h"
#include "tests/support/senal.h"
#include "tests/support/sesion.h"
#include "tests/support/vistas.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

using namespace e2e;
namespace fs = std::filesystem;

namespace {

constexpr int kRadio = 11025;
constexpr long kBloque = 551;
constexpr double kFin = 12;
// What the dialog run finds in estacion.ini before it saves its choices.
constexpr const char *kMapeado = "/dev/ttyUSB7";
constexpr const char *kEstacionPrevia = "# la estacion del cerro\n"
                                        "[estacion]\n"
                                        "dispositivo_com1 = /dev/ttyUSB7\n"
                                        "historial_max_mb = 50\n";

struct Corrida {
   std::unique_ptr<Brisalto> brisalto;
   double inicio = -1;  // the engine start (input_t0); -1 if it never came
   int estado = -2;
   std::vector<EventoSerie> serie;
   std::vector<EntradaLog> log;
   bool logExacto = false;
   std::vector<Trozo> trozos;
};

struct Resultado : Sesion {
   Entrada entrada;
   std::vector<EventoSerie> serie;
   std::vector<EntradaLog> log;
   bool logExacto = false;
   std::vector<Trozo> trozos;
   std::string logTxt;
   std::vector<uint8_t> grabarRaw;
   time_t horaFicheros = 0;  // the later mtime of its log.txt and grabar.raw
   Corrida sinPantalla, deNuevo;
   std::string logSinPantalla;
   std::vector<uint8_t> grabarSinPantalla;
   time_t horaSinPantalla = 0;
};
Resultado *r = nullptr;

time_t HoraModificacion(const std::string &ruta)
{
   struct stat info;
   return stat(ruta.c_str(), &info) == 0 ? info.st_mtime : 0;
}

// "AAAAMMDD-hhmmss" in local time, as kept files are named.
std::string Sello(time_t t)
{
   struct tm partes;
   localtime_r(&t, &partes);
   char texto[32];
   strftime(texto, sizeof(texto), "%Y%m%d-%H%M%S", &partes);
   return texto;
}

// The working directory's files into another run's, with their times, as if
// the next run started where the last one ended.
void CopiarTrabajo(const Brisalto &de, const Brisalto &a)
{
   for (const auto &e : fs::directory_iterator(de.Trabajo())) {
      std::string nombre = e.path().filename();
      if (!e.is_regular_file() || nombre == "brisalto" || nombre == "allegro.cfg")
         continue;
      fs::path destino = fs::path(a.Trabajo()) / nombre;
      fs::copy_file(e.path(), destino, fs::copy_options::overwrite_existing);
      fs::last_write_time(destino, fs::last_write_time(e.path()));
   }
}

// A station run with no X server: started, ended by SIGTERM `fin` seconds
// after its engine start, its results collected.
void SinPantalla(Corrida *c, const Entrada &entrada, double fin)
{
   Brisalto &b = *c->brisalto;
   b.PonerEntrada(entrada.wav);
   b.entorno = {{"DISPLAY", ""}, {"BRISALTO_SERIE_DISPOSITIVOS", kMapeado}};
   b.Arrancar({"--estacion", "estacion.ini"});
   double limite = Ahora() + 30, salida = 0, entradaT0 = 0;
   while (Ahora() < limite && b.Vivo() && !(b.Tiempos(&salida, &entradaT0) && entradaT0 > 0))
      Dormir(0.05);
   if (entradaT0 > 0) {
      c->inicio = entradaT0;
      Dormir(entradaT0 + fin - Ahora());
      b.Senal(SIGTERM);
   }
   c->estado = b.EsperarFin(20);
   c->serie = b.Serie();
   c->log = LeerLog(b.Texto("log.txt"), &c->logExacto);
   c->trozos = Trozos(b.Bytes("grabar.raw"), entrada.Bytes(), kBloque);
}

class EstacionComoDialogos : public ::testing::Test {
protected:
   static void SetUpTestSuite()
   {
      r = new Resultado;
      r->entrada.Silencio(2.3).Ruido(2.0, 40, 7).Silencio(20);

      r->brisalto = std::make_unique<Brisalto>("estacion_dialogos");
      Brisalto &b = *r->brisalto;
      r->vistas.Cargar(Brisalto::DirEjecucion() + "/datos.dat", 640, 480, &r->errorVistas);
      b.PonerEntrada(r->entrada.wav);
      b.Copiar("datos.dat");
      std::ofstream(b.Trabajo() + "/estacion.ini") << kEstacionPrevia;
      b.Arrancar({"--guardar-estacion", "estacion.ini"});
      Eleccion e;
      e.marcarVideo = {video::kPortada};
      e.listasVideo = {{video::kPuerto, 1}};
      e.marcarRepetidor = {repetidor::kLogTxt, repetidor::kLogRaw};
      e.listasRepetidor = {{repetidor::kUmbralTxOff, 0}};
      Recorrer(r, e, kFin);
      r->serie = b.Serie();
      r->logTxt = b.Texto("log.txt");
      r->log = LeerLog(r->logTxt, &r->logExacto);
      r->grabarRaw = b.Bytes("grabar.raw");
      r->trozos = Trozos(r->grabarRaw, r->entrada.Bytes(), kBloque);
      r->horaFicheros =
         std::max(HoraModificacion(b.Trabajo() + "/log.txt"), HoraModificacion(b.Trabajo() + "/grabar.raw"));

      r->sinPantalla.brisalto = std::make_unique<Brisalto>("estacion_sin_pantalla");
      CopiarTrabajo(b, *r->sinPantalla.brisalto);
      SinPantalla(&r->sinPantalla, r->entrada, kFin);
      const Brisalto &s = *r->sinPantalla.brisalto;
      r->logSinPantalla = s.Texto("log.txt");
      r->grabarSinPantalla = s.Bytes("grabar.raw");
      r->horaSinPantalla =
         std::max(HoraModificacion(s.Trabajo() + "/log.txt"), HoraModificacion(s.Trabajo() + "/grabar.raw"));

      r->deNuevo.brisalto = std::make_unique<Brisalto>("estacion_de_nuevo");
      CopiarTrabajo(s, *r->deNuevo.brisalto);
      Entrada silencio;
      silencio.Silencio(10);
      SinPantalla(&r->deNuevo, silencio, 2);
   }

   static void TearDownTestSuite()
   {
      delete r;
      r = nullptr;
   }

   void SetUp() override
   {
      ComprobarSesion(*r);
      ASSERT_GT(r->sinPantalla.inicio, 0) << "the station run did not start\n" << r->sinPantalla.brisalto->Stderr();
   }
};

TEST_F(EstacionComoDialogos, ElFicheroGuardaLasEleccionesDeLosDialogosYConservaElResto)
{
   EXPECT_EQ(r->estado, 0) << r->brisalto->Stderr();
   EXPECT_NE(r->brisalto->Stderr().find("Estacion guardada en \"estacion.ini\"\n"), std::string::npos)
      << r->brisalto->Stderr();
   EXPECT_EQ(r->brisalto->Texto("estacion.ini"), std::string(kEstacionPrevia) + "ventana = si\n"
                                                                                "video = AUTO\n"
                                                                                "pixels = 640x480\n"
                                                                                "sonido = AUTO\n"
                                                                                "linea = LINE\n"
                                                                                "frec_hz = 11025\n"
                                                                                "puerto_tx = COM1\n"
                                                                                "bit = 8\n"
                                                                                "hz = 0\n"
                                                                                "duplex = no\n"
                                                                                "vol = 10\n"
                                                                                "portada = no\n"
                                                                                "efecto = NULO\n"
                                                                                "umbral_rx = 10%\n"
                                                                                "tx_tope = 30''\n"
                                                                                "sancion_tx = 6''\n"
                                                                                "umbral_tx_off = 0''\n"
                                                                                "tx_rx = 1''\n"
                                                                                "log_txt = si\n"
                                                                                "log_raw = si\n"
                                                                                "repetidor = si\n"
                                                                                "espera_ptt = 0.5''\n"
                                                                                "baliza = NULA\n"
                                                                                "tiempo_baliza = 5 '\n");
}

// Headless: status lines with the wall clock's date and time and the seconds
// counter, the engine's states in order; SIGTERM ends it with status 0, and
// the last line says so.
TEST_F(EstacionComoDialogos, SinPantallaLineasConFechaYEstadoCero)
{
   const Corrida &c = r->sinPantalla;
   EXPECT_EQ(c.estado, 0) << c.brisalto->Stderr();
   EXPECT_NE(c.brisalto->Stderr().find("estacion \"estacion.ini\" en modo consola"), std::string::npos)
      << c.brisalto->Stderr();
   std::regex forma("([0-9]{4})-([0-9]{2})-([0-9]{2}) ([0-9]{2}):([0-9]{2}):([0-9]{2}) "
                    "([0-9]+):([0-5][0-9]):([0-5][0-9]) (recepcion|espera|sancion|fin|transmision|terminado: .*)");
   std::istringstream s(c.brisalto->Stdout());
   std::string linea;
   std::vector<std::string> estados;
   while (std::getline(s, linea)) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(linea, m, forma)) << linea;
      struct tm partes = {};
      partes.tm_year = std::stoi(m[1]) - 1900;
      partes.tm_mon = std::stoi(m[2]) - 1;
      partes.tm_mday = std::stoi(m[3]);
      partes.tm_hour = std::stoi(m[4]);
      partes.tm_min = std::stoi(m[5]);
      partes.tm_sec = std::stoi(m[6]);
      partes.tm_isdst = -1;
      double reloj = static_cast<double>(mktime(&partes));
      int contador = std::stoi(m[7]) * 3600 + std::stoi(m[8]) * 60 + std::stoi(m[9]);
      EXPECT_NEAR(reloj, c.inicio + contador, 2) << linea;
      estados.push_back(m[10]);
   }
   EXPECT_EQ(estados, (std::vector<std::string>{"espera", "recepcion", "fin", "transmision", "fin", "espera",
                                                "terminado: SIGTERM"}));
}

TEST_F(EstacionComoDialogos, LasMismasEntradasDeLog)
{
   const Corrida &c = r->sinPantalla;
   ASSERT_TRUE(r->logExacto) << r->logTxt;
   ASSERT_TRUE(c.logExacto) << r->logSinPantalla;
   ASSERT_EQ(r->log.size(), 2u) << r->logTxt;
   ASSERT_EQ(c.log.size(), r->log.size()) << r->logSinPantalla;
   for (size_t i = 0; i < r->log.size(); i++) {
      EXPECT_EQ(c.log[i].tipo, r->log[i].tipo) << i;
      EXPECT_NEAR(c.log[i].segundos, r->log[i].segundos, 1) << i;
   }
}

// The same blocks of the input: the call from its first block, up to the one
// that ends it (the silence time is counted in whole seconds of the
// counter, whose phase may differ by a second between two runs).
TEST_F(EstacionComoDialogos, LaMismaGrabacionRaw)
{
   const Corrida &c = r->sinPantalla;
   ASSERT_EQ(r->trozos.size(), 1u) << r->brisalto->Artefactos();
   ASSERT_EQ(c.trozos.size(), 1u) << c.brisalto->Artefactos();
   EXPECT_EQ(c.trozos[0].inicio, r->trozos[0].inicio);
   EXPECT_NEAR(static_cast<double>(c.trozos[0].largo), static_cast<double>(r->trozos[0].largo), 20.0 * kBloque);
   EXPECT_EQ(r->grabarRaw.size() % kBloque, 0u);
   EXPECT_EQ(r->grabarSinPantalla.size() % kBloque, 0u);
}

// The same keying, on the device COM1 is mapped to: opened and released
// before the engine starts, one pulse for the playback at the same time and
// of the same length as the recording allows, released and closed at the end.
TEST_F(EstacionComoDialogos, LaMismaLineaRtsEnElDispositivoMapeado)
{
   const Corrida &c = r->sinPantalla;
   struct Linea {
      const std::vector<EventoSerie> &serie;
      double inicio;
      const char *dispositivo;
   };
   for (const Linea &l : {Linea{r->serie, r->entradaT0, "/dev/ttyS0"}, Linea{c.serie, c.inicio, kMapeado}}) {
      SCOPED_TRACE(l.dispositivo);
      ASSERT_GE(l.serie.size(), 4u);
      EXPECT_EQ(l.serie.front().tipo, "open");
      EXPECT_EQ(l.serie.front().resto.rfind(" " + std::string(l.dispositivo) + " ", 0), 0u) << l.serie.front().resto;
      EXPECT_EQ(l.serie[1].tipo, "excl");
      EXPECT_EQ(l.serie[2].tipo, "rts");
      EXPECT_EQ(l.serie[2].valor, 0);
      EXPECT_LT(l.serie[2].t, l.inicio);
      EXPECT_EQ(l.serie.back().tipo, "close");
      const EventoSerie &ultimo = l.serie[l.serie.size() - 2];
      EXPECT_EQ(ultimo.tipo, "rts");
      EXPECT_EQ(ultimo.valor, 0);
   }
   std::vector<Pulso> dialogos = PulsosRts(r->serie), estacion = PulsosRts(c.serie);
   ASSERT_EQ(dialogos.size(), 1u);
   ASSERT_EQ(estacion.size(), 1u);
   // The reception ends, and the playback keys, when the seconds counter has
   // seen the silence time; its phase may differ between the runs, and so the
   // recording's length (LaMismaGrabacionRaw): keying and playback move with it.
   ASSERT_EQ(r->trozos.size(), 1u);
   ASSERT_EQ(c.trozos.size(), 1u);
   double mas = static_cast<double>(c.trozos[0].largo - r->trozos[0].largo) / kRadio;
   EXPECT_NEAR(estacion[0].sube - c.inicio, dialogos[0].sube - r->entradaT0 + mas, 0.3);
   EXPECT_NEAR(estacion[0].baja - estacion[0].sube, dialogos[0].baja - dialogos[0].sube + mas, 0.3);
}

// Each run keeps the one before it byte for byte, named by the time its files
// were last written; the kept files of earlier runs stay as they were.
TEST_F(EstacionComoDialogos, CadaCorridaGuardaLaAnterior)
{
   const Brisalto &s = *r->sinPantalla.brisalto;
   const Brisalto &n = *r->deNuevo.brisalto;
   ASSERT_EQ(r->deNuevo.estado, 0) << n.Stderr();
   std::string dialogos = Sello(r->horaFicheros), estacion = Sello(r->horaSinPantalla);
   ASSERT_NE(dialogos, estacion);
   EXPECT_EQ(s.Texto("log-" + dialogos + ".txt"), r->logTxt);
   EXPECT_EQ(s.Bytes("grabar-" + dialogos + ".raw"), r->grabarRaw);
   EXPECT_NE(s.Stderr().find("Historial: log.txt guardado como log-" + dialogos + ".txt\n"), std::string::npos)
      << s.Stderr();
   EXPECT_EQ(n.Texto("log-" + dialogos + ".txt"), r->logTxt);
   EXPECT_EQ(n.Bytes("grabar-" + dialogos + ".raw"), r->grabarRaw);
   EXPECT_EQ(n.Texto("log-" + estacion + ".txt"), r->logSinPantalla);
   EXPECT_EQ(n.Bytes("grabar-" + estacion + ".raw"), r->grabarSinPantalla);
   EXPECT_NE(n.Stderr().find("Historial: grabar.raw guardado como grabar-" + estacion + ".raw\n"), std::string::npos)
      << n.Stderr();
   EXPECT_EQ(n.Texto("log.txt"), "Inicio de grabacion\n");
}

// pantalla = si on a display: the chosen screen (a 640x480 window) with the
// dashboard from the start, no dialog and no title screen; the call received
// and played back with its pictures, keyed once; a key ends it.
TEST(EstacionConPantalla, ElTableroSinDialogosNiPortada)
{
   Brisalto b("estacion_pantalla");
   Vistas vistas;
   std::string error;
   ASSERT_TRUE(vistas.Cargar(Brisalto::DirEjecucion() + "/datos.dat", 640, 480, &error)) << error;
   Entrada entrada;
   entrada.Silencio(2.3).Ruido(2.0, 40, 7).Silencio(20);
   b.PonerEntrada(entrada.wav);
   b.Copiar("datos.dat");
   std::ofstream(b.Trabajo() + "/estacion.ini") << "[estacion]\npantalla = si\npuerto_tx = COM1\numbral_tx_off = 0''\n";
   b.Arrancar({"--estacion", "estacion.ini"});
   ASSERT_TRUE(b.EsperarPantalla(640, 480)) << b.Stderr();
   Observador observador([&vistas](const Imagen &img) { return vistas.Clasificar(img); });
   observador.Iniciar(b.Zona());
   double inicio = b.EsperarInicio(observador);
   if (inicio > 0) {
      Dormir(inicio + 10 - Ahora());
      b.Teclas("space");
   }
   int estado = b.EsperarFin(30);
   observador.Parar();
   std::vector<Observador::Cambio> cambios = observador.Cambios();
   b.GuardarCambios(cambios);
   ASSERT_GT(inicio, 0) << "the engine did not start\n" << b.Stderr();
   EXPECT_EQ(estado, 0) << b.Stderr();
   std::vector<std::string> clases;
   for (const Observador::Cambio &c : cambios)
      clases.push_back(c.clase);
   ASSERT_FALSE(clases.empty());
   EXPECT_EQ(clases.front(), "estado1");
   EXPECT_EQ(std::count(clases.begin(), clases.end(), "portada"), 0);
   EXPECT_GT(std::count(clases.begin(), clases.end(), "estado0"), 0);
   EXPECT_GT(std::count(clases.begin(), clases.end(), "estado4"), 0);
   EXPECT_EQ(PulsosRts(b.Serie()).size(), 1u) << "the playback alone keys";
   EXPECT_EQ(b.Stdout(), "");
}

// pantalla = si with no display at all (a service started before X): the
// station goes on the air without its screen, and says so.
TEST(EstacionConPantalla, SinDisplaySigueSinPantalla)
{
   Corrida c;
   c.brisalto = std::make_unique<Brisalto>("estacion_pantalla_sin_display");
   std::ofstream(c.brisalto->Trabajo() + "/estacion.ini") << "[estacion]\npantalla = si\npuerto_tx = COM1\n";
   Entrada silencio;
   silencio.Silencio(10);
   SinPantalla(&c, silencio, 1);
   ASSERT_GT(c.inicio, 0) << c.brisalto->Stderr();
   EXPECT_EQ(c.estado, 0) << c.brisalto->Stderr();
   EXPECT_EQ(c.brisalto->Stderr().rfind("pantalla = si, pero no hay pantalla grafica (DISPLAY no esta definida): la "
                                        "estacion sigue sin ella\n",
                                        0),
             0u)
      << c.brisalto->Stderr();
   EXPECT_NE(c.brisalto->Stdout().find(" 0:00:00 espera\n"), std::string::npos) << c.brisalto->Stdout();
   EXPECT_EQ(PulsosRts(c.serie).size(), 0u);
   ASSERT_FALSE(c.serie.empty());
   EXPECT_EQ(c.serie.front().tipo, "open");
}

// A station run is unattended: with pantalla = si, a fatal error (here no
// datos.dat) is told on stderr and ends the run with its status at once; no
// message window waits for an OK that would keep the service waiting.
TEST(EstacionConPantalla, ErrorFatalSinVentanaDeMensaje)
{
   Brisalto b("estacion_pantalla_sin_datos");
   std::ofstream(b.Trabajo() + "/estacion.ini") << "[estacion]\npantalla = si\npuerto_tx = COM1\n";
   b.Arrancar({"--estacion", "estacion.ini"});
   EXPECT_EQ(b.EsperarFin(15), ESTADO_FALLO_PERMANENTE);
   EXPECT_FALSE(EsperarVentanaMensaje(0));
   EXPECT_EQ(b.Stderr(), "Error al cargar el archivo DATOS.DAT\n");
   std::vector<Pulso> pulsos = PulsosRts(b.Serie());
   EXPECT_TRUE(pulsos.empty());
}

// --guardar-estacion on a station file that holds what the dialogs cannot
// show (keying by CM108, its device and pin), reached through a symbolic
// link and readable by its owner alone: PUERTO TX's value is told before
// the dialogs, which open with the file's choices (LOG TXT ticked, VOL 5, no
// title screen); closed as they came, the file keeps all of it, its
// permissions and its link.
TEST(EstacionGuardada, LosDialogosEmpiezanConElFicheroYNadaSePierde)
{
   Brisalto b("estacion_guardar_lo_que_no_se_ve");
   b.Copiar("datos.dat");
   const std::string previo = "# estacion del cerro\n"
                              "[estacion]\n"
                              "puerto_tx = CM108\n"
                              "dispositivo_cm108 = /dev/hidraw5\n"
                              "gpio_cm108 = 4\n"
                              "log_txt = si\n"
                              "vol = 5\n"
                              "portada = no\n"
                              "# fin\n";
   fs::create_directory(b.Trabajo() + "/conf");
   const std::string real = b.Trabajo() + "/conf/estacion.ini";
   std::ofstream(real) << previo;
   ASSERT_EQ(chmod(real.c_str(), 0600), 0);
   fs::create_symlink("conf/estacion.ini", b.Trabajo() + "/estacion.ini");
   b.Arrancar({"--guardar-estacion", "estacion.ini"});
   ASSERT_TRUE(PasarDialogos(b, Eleccion{})) << b.Stderr();
   const std::string guardada = "Estacion guardada en \"estacion.ini\"\n";
   for (double limite = Ahora() + 30; Ahora() < limite && b.Vivo() && b.Stderr().find(guardada) == std::string::npos;)
      Dormir(0.05);
   b.Senal(SIGTERM);
   EXPECT_EQ(b.EsperarFin(20), 0) << b.Stderr();
   EXPECT_EQ(b.Stderr(), "Fichero de estacion \"estacion.ini\": puerto_tx = CM108 no esta en la lista de PUERTO TX; el "
                         "dialogo muestra VOX, y el fichero conserva CM108 si PUERTO TX se deja en VOX\n" +
                            guardada);
   EXPECT_EQ(b.Texto("conf/estacion.ini"), "# estacion del cerro\n"
                                           "[estacion]\n"
                                           "puerto_tx = CM108\n"
                                           "dispositivo_cm108 = /dev/hidraw5\n"
                                           "gpio_cm108 = 4\n"
                                           "log_txt = si\n"
                                           "vol = 5\n"
                                           "portada = no\n"
                                           "# fin\n"
                                           "ventana = si\n"
                                           "video = AUTO\n"
                                           "pixels = 640x480\n"
                                           "sonido = AUTO\n"
                                           "linea = LINE\n"
                                           "frec_hz = 11025\n"
                                           "bit = 8\n"
                                           "hz = 0\n"
                                           "duplex = no\n"
                                           "efecto = NULO\n"
                                           "umbral_rx = 10%\n"
                                           "tx_tope = 30''\n"
                                           "sancion_tx = 6''\n"
                                           "umbral_tx_off = 2''\n"
                                           "tx_rx = 1''\n"
                                           "log_raw = no\n"
                                           "repetidor = si\n"
                                           "espera_ptt = 0.5''\n"
                                           "baliza = NULA\n"
                                           "tiempo_baliza = 5 '\n");
   EXPECT_TRUE(fs::is_symlink(b.Trabajo() + "/estacion.ini"));
   EXPECT_EQ(fs::read_symlink(b.Trabajo() + "/estacion.ini"), fs::path("conf/estacion.ini"));
   struct stat info;
   ASSERT_EQ(stat(real.c_str(), &info), 0);
   EXPECT_EQ(info.st_mode & 07777, 0600u);
   EXPECT_EQ(fs::directory_iterator(b.Trabajo() + "/conf")->path().filename(), "estacion.ini");
   EXPECT_EQ(std::distance(fs::directory_iterator(b.Trabajo() + "/conf"), fs::directory_iterator()), 1);
   // The run goes on with the dialogs' choices: PUERTO TX VOX keys nothing.
   EXPECT_TRUE(b.Serie().empty());
}

// A station file that does not read: one line on stderr naming the file, the
// key, the value and what is allowed, status 2, nothing opened (no serial
// device, no log.txt, no grabar.raw), no window.
TEST(EstacionMala, MensajeEstadoDosYNadaAbierto)
{
   struct Caso {
      const char *nombre;
      std::string texto;  // estacion.ini; empty: see `fifo`, or missing
      bool fifo;
      std::vector<std::string> argumentos;
      std::string mensaje;
   };
   const Caso casos[] = {
      {"estacion_mala_clave",
       "[estacion]\npuerto_tx = COM1\nrepetidor = si\nvolumen = 5\n",
       false,
       {"--estacion", "estacion.ini"},
       "Fichero de estacion \"estacion.ini\": clave desconocida volumen = \"5\" en [estacion]; las claves son: "
       "ventana, "
       "video, pixels, sonido, linea, frec_hz, puerto_tx, bit, hz, duplex, vol, portada, efecto, umbral_rx, tx_tope, "
       "sancion_tx, umbral_tx_off, tx_rx, log_txt, log_raw, repetidor, espera_ptt, baliza, tiempo_baliza, pantalla, "
       "dispositivo_com1, dispositivo_com2, dispositivo_com3, dispositivo_com4, linea_ptt, ptt_invertido, "
       "dispositivo_cm108, gpio_cm108, historial_max_mb, indicativo, identificacion, voz_identificacion, "
       "intervalo_identificacion, silencio_identificacion, cw_ppm, cw_tono_hz, tono_cortesia, ctcss_hz, ctcss_tx_hz, "
       "ctcss_tx_nivel, fichero_estado, rotacion, cos, cos_invertido, pin_control\n"},
      {"estacion_mal_valor",
       "[estacion]\npuerto_tx = COM1\numbral_tx_off = 5''\n",
       false,
       {"--estacion", "estacion.ini"},
       "Fichero de estacion \"estacion.ini\": umbral_tx_off = \"5''\" no es un valor permitido; valores permitidos: "
       "0'', 1'', 2'', 3'', 4''\n"},
      {"estacion_fifo",
       "",
       true,
       {"--estacion", "estacion.ini"},
       "Fichero de estacion \"estacion.ini\": no se puede leer: no es un fichero normal\n"},
      {"estacion_falta",
       "",
       false,
       {"--estacion", "estacion.ini"},
       "Fichero de estacion \"estacion.ini\": no se puede leer: No such file or directory\n"},
      {"estacion_guardar_en_mala",
       "[estacion]\npuerto_tx = COM1\npuerto_tx = COM2\n",
       false,
       {"--guardar-estacion", "estacion.ini"},
       "Fichero de estacion \"estacion.ini\": la clave puerto_tx aparece mas de una vez (\"COM1\", \"COM2\"); debe "
       "aparecer una sola vez\n"},
      {"estacion_ceros",
       std::string(4096, '\0'),
       false,
       {"--estacion", "estacion.ini"},
       "Fichero de estacion \"estacion.ini\": la linea 1 tiene el caracter de control \\x00 (columna 1); un "
       "fichero de estacion es solo texto\n"},
      {"estacion_nul_en_valor",
       std::string("[estacion]\npuerto_tx = COM1\0\n", 29),
       false,
       {"--estacion", "estacion.ini"},
       "Fichero de estacion \"estacion.ini\": la linea 2 tiene el caracter de control \\x00 (columna 17); un "
       "fichero de estacion es solo texto\n"},
      {"estacion_basura",
       "[estacion]\npuerto_tx = COM1\nvol = \x9b"
       "2J\x9b"
       "0m\n",
       false,
       {"--estacion", "estacion.ini"},
       "Fichero de estacion \"estacion.ini\": vol = \"\\x1b"
       "2J\\x1b"
       "0m\" no es un valor permitido; valores "
       "permitidos: 10, 9, 8, 7, 6, 5, 4, 3, 2, 1\n"},
      {"estacion_seccion_con_blancos",
       "[ estacion ]\npuerto_tx = COM1\n",
       false,
       {"--guardar-estacion", "estacion.ini"},
       "Fichero de estacion \"estacion.ini\": la linea 1, \"[ estacion ]\", empieza por [ pero no es una linea de "
       "seccion; la seccion se escribe [estacion]\n"},
      {"estacion_sin_fichero",
       "",
       false,
       {"--estacion"},
       "Uso: brisalto --estacion FICHERO (un fichero de estacion)\n"},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.nombre);
      Brisalto b(c.nombre);
      b.Copiar("datos.dat");
      std::string ruta = b.Trabajo() + "/estacion.ini";
      if (!c.texto.empty())
         std::ofstream(ruta, std::ios::binary) << c.texto;
      if (c.fifo) {
         ASSERT_EQ(mkfifo(ruta.c_str(), 0644), 0);
      }
      b.Arrancar(c.argumentos);
      EXPECT_EQ(b.EsperarFin(10), 2);
      EXPECT_EQ(b.Stderr(), c.mensaje);
      EXPECT_EQ(b.Stdout(), "");
      EXPECT_TRUE(b.Serie().empty());
      EXPECT_FALSE(b.Existe("log.txt"));
      EXPECT_FALSE(b.Existe("grabar.raw"));
      EXPECT_FALSE(fs::exists(b.Artefactos() + "/salida.wav")) << "the sound was started";
   }
}

}  // namespace

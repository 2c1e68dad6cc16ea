// The status file: what the engine's changes of state make of it (the
// states, the counts, the last reception) on a wall clock and a seconds
// counter the test sets, its JSON text and types, and its replacement
// whole, through no symbolic link, in a directory of the test's own.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "comun/parametros.h"
#include "comun/llave_transmisor.h"
#include "comun/segundos.h"
#include "directorio_temporal.h"
#include "engine/estado_estacion.h"
#include "engine/fichero_estado.h"

namespace {

// 2026-12-18 10:00:00 UTC.
constexpr time_t kHoraBase = 1797588000;
// The wall clock of these tests, in seconds since 1970; it moves only when a test calls Pasar or
// SetUp puts it back.
time_t horaPrueba = kHoraBase;

time_t RelojPrueba()
{
   return horaPrueba;
}

// Puts the wall clock, the seconds counter, the time zone and the engine's parameters at known
// values before each test, so that exact instants and counts can be expected.
class EstadoConReloj : public ::testing::Test {
protected:
   void SetUp() override
   {
      // In this notation the sign is reversed: CET-1 is one hour ahead of UTC, with no summer
      // time, so 10:00 UTC is expected as 11:00:00+01:00. tzset makes the C library take up the
      // change.
      setenv("TZ", "CET-1", 1);
      tzset();
      relojPared = RelojPrueba;
      horaPrueba = kHoraBase;
      segundos = 0;
      // Some tests below change these parameters, so each one starts again from a repeater with
      // VOX keying and the transmitter on.
      parametroRepe = TRUE;
      puerto_com = PUERTO_VOX;
      PonerTransmisorApagado(FALSE);
      // Comes after the clocks are set, since the start instant is taken here; it also puts the
      // counts back to zero.
      PrepararEstadoEstacion();
   }
   void TearDown() override
   {
      relojPared = [] { return time(NULL); };
      unsetenv("TZ");
      tzset();
   }
   // `s` seconds later on both clocks.
   void Pasar(int s)
   {
      // Both clocks move together, so instants and durations agree with each other.
      horaPrueba += s;
      segundos = segundos + s;
   }
   nlohmann::json Json()
   {
      SonidoEstado sonido = {"Simulated station", "/tmp/entrada.raw", 11025, 8};
      // Builds the text from the state as it is at this call, with horaPrueba as the present
      // instant. Text that is not valid JSON makes parse throw, which fails the test.
      return nlohmann::json::parse(TextoEstado(LeerEstadoEstacion(), sonido, horaPrueba));
   }
};

TEST_F(EstadoConReloj, AlEmpezarEsperaSinRecepcionConInstantesEnLaZonaLocal)
{
   // Five seconds with no change of state move only "ahora"; "inicio" and "desde" stay at the
   // start.
   Pasar(5);
   nlohmann::json j = Json();
   EXPECT_EQ(j["estado"], "espera");
   EXPECT_EQ(j["inicio"], "2026-12-18T11:00:00+01:00");
   EXPECT_EQ(j["desde"], "2026-12-18T11:00:00+01:00");
   EXPECT_EQ(j["ahora"], "2026-12-18T11:00:05+01:00");
   EXPECT_EQ(j["pid"], (long)getpid());
   EXPECT_EQ(j["version"], "1.2.1B");
   EXPECT_EQ(j["recepciones"], 0);
   EXPECT_EQ(j["transmisiones"], 0);
   // Only the type is checked, as the test does not set this count.
   EXPECT_TRUE(j["bloques_perdidos"].is_number());
   EXPECT_TRUE(j["ultima_recepcion"].is_null());
   EXPECT_EQ(j["sonido"]["controlador"], "Simulated station");
   EXPECT_EQ(j["sonido"]["dispositivo"], "/tmp/entrada.raw");
   EXPECT_EQ(j["sonido"]["hz"], 11025);
   EXPECT_EQ(j["sonido"]["bits"], 8);
}

// The reception runs from second 10 to 16, the transmission from 17 to 23, and the last look is at
// 53.
TEST_F(EstadoConReloj, UnaRecepcionRepetidaEnOrdenConSusInstantesYSusSegundos)
{
   Pasar(10);
   PonerEstado(ESTADO_RECEPCION);
   Pasar(4);
   nlohmann::json enCurso = Json();
   EXPECT_EQ(enCurso["estado"], "recepcion");
   EXPECT_EQ(enCurso["desde"], "2026-12-18T11:00:10+01:00");
   EXPECT_EQ(enCurso["ultima_recepcion"]["inicio"], "2026-12-18T11:00:10+01:00");
   // While the reception lasts it has no end, and its seconds run up to the present: 14 - 10 = 4.
   EXPECT_TRUE(enCurso["ultima_recepcion"]["fin"].is_null());
   EXPECT_EQ(enCurso["ultima_recepcion"]["segundos"], 4);
   Pasar(2);
   RecepcionTerminada();
   Pasar(1);
   PonerEstado(ESTADO_TRANSMISION);
   EXPECT_EQ(Json()["estado"], "transmision");
   Pasar(6);
   VolverAReposo();
   Pasar(30);
   nlohmann::json j = Json();
   EXPECT_EQ(j["estado"], "espera");
   // The rest began at second 23, when VolverAReposo was called, and not at the moment of the
   // look.
   EXPECT_EQ(j["desde"], "2026-12-18T11:00:23+01:00");
   EXPECT_EQ(j["recepciones"], 1);
   EXPECT_EQ(j["transmisiones"], 1);
   EXPECT_EQ(j["ultima_recepcion"]["fin"], "2026-12-18T11:00:16+01:00");
   // Fixed when the reception ended, 16 - 10 = 6, although 37 more seconds have gone by.
   EXPECT_EQ(j["ultima_recepcion"]["segundos"], 6);
}

// Which changes are transmissions, and where a transmission goes back to.
struct CasoTransmisiones {
   const char *nombre;
   int repetidor;
   int apagado;               // the transmitter turned off over the air
   // Applied in order, one second apart.
   std::vector<int> estados;  // -1: VolverAReposo
   int transmisiones;
   const char *final;
};

// Transmitting states that follow one another count as a single transmission, so a beacon with its
// identification gives 1. With direct keying (repetidor FALSE) the reception itself is on the air
// and counts, unless the transmitter is off. After a sanction, going back to rest means going back
// to "sancion", not to "espera".
const CasoTransmisiones kCasos[] = {
   {"baliza con identificacion", TRUE, FALSE, {ESTADO_BALIZA, ESTADO_IDENTIFICACION, -1}, 1, "espera"},
   {"identificacion sola", TRUE, FALSE, {ESTADO_IDENTIFICACION, -1}, 1, "espera"},
   {"repeticion con identificacion",
    TRUE,
    FALSE,
    {ESTADO_RECEPCION, ESTADO_TRANSMISION, ESTADO_IDENTIFICACION, -1},
    1,
    "espera"},
   {"sancion y repeticion", TRUE, FALSE, {ESTADO_RECEPCION, ESTADO_SANCION, ESTADO_TRANSMISION, -1}, 1, "sancion"},
   {"identificacion en sancion", TRUE, FALSE, {ESTADO_SANCION, ESTADO_IDENTIFICACION, -1}, 1, "sancion"},
   {"llave directa", FALSE, FALSE, {ESTADO_RECEPCION, ESTADO_ESPERA}, 1, "espera"},
   {"llave directa con identificacion",
    FALSE,
    FALSE,
    {ESTADO_RECEPCION, ESTADO_IDENTIFICACION, ESTADO_ESPERA},
    1,
    "espera"},
   {"el mismo estado dos veces", TRUE, FALSE, {ESTADO_BALIZA, ESTADO_BALIZA, -1}, 1, "espera"},
   {"llave directa con el transmisor apagado", FALSE, TRUE, {ESTADO_RECEPCION, ESTADO_ESPERA}, 0, "espera"},
};

TEST_F(EstadoConReloj, TransmisionesContadasYReposo)
{
   for (const CasoTransmisiones &caso : kCasos) {
      SCOPED_TRACE(caso.nombre);
      parametroRepe = caso.repetidor;
      PonerTransmisorApagado(caso.apagado);
      // Each case starts from zero counts, so the numbers expected are its own and not running
      // totals.
      PrepararEstadoEstacion();
      for (int estado : caso.estados) {
         Pasar(1);
         if (estado == -1)
            VolverAReposo();
         else
            PonerEstado(estado);
      }
      nlohmann::json j = Json();
      EXPECT_EQ(j["transmisiones"], caso.transmisiones);
      EXPECT_EQ(j["estado"], caso.final);
      EXPECT_EQ(j["transmisor"], caso.apagado ? "apagado" : "encendido");
   }
}

// The "ptt" part follows the parameters as they are at each look, so the three kinds are tried in
// turn without preparing the state again.
TEST_F(EstadoConReloj, ElPttSegunSuTipo)
{
   nlohmann::json vox = Json()["ptt"];
   EXPECT_EQ(vox["tipo"], "vox");
   EXPECT_TRUE(vox["dispositivo"].is_null());
   EXPECT_EQ(vox["abierto"], false);
   EXPECT_TRUE(vox["error"].is_null());

   puerto_com = 2;
   // Ports count from 1 and the array from 0, so port 2 takes its device from entry 1.
   snprintf(dispositivoCom[1], LARGO_DISPOSITIVO, "/dev/ttyUSB3");
   lineaPtt = LINEA_PTT_DTR;
   nlohmann::json serie = Json()["ptt"];
   EXPECT_EQ(serie["tipo"], "serie");
   EXPECT_EQ(serie["dispositivo"], "/dev/ttyUSB3");
   EXPECT_EQ(serie["linea"], "DTR");
   // Only the type is checked, since the test does not open the port itself.
   EXPECT_TRUE(serie["abierto"].is_boolean());

   puerto_com = PUERTO_CM108;
   snprintf(dispositivoCm108, LARGO_DISPOSITIVO, "/dev/hidraw1");
   gpioCm108 = 3;
   nlohmann::json cm108 = Json()["ptt"];
   EXPECT_EQ(cm108["tipo"], "cm108");
   EXPECT_EQ(cm108["dispositivo"], "/dev/hidraw1");
   EXPECT_EQ(cm108["linea"], "GPIO3");
}

std::string Leer(const std::string &ruta)
{
   return LeerFichero(ruta);
}

// Counts the names in a directory that must exist, leaving out those that begin with a dot, "."
// and ".." among them.
int FicherosEn(const std::string &directorio)
{
   int cuantos = 0;
   DIR *d = opendir(directorio.c_str());
   while (dirent *e = readdir(d))
      if (e->d_name[0] != '.')
         cuantos++;
   closedir(d);
   return cuantos;
}

TEST(ReemplazarFichero, EnteroYSinSeguirUnEnlace)
{
   DirectorioTemporal dir;
   EscribirFichero("otro.txt", "no se toca\n");
   // With the target's name taken by a link, writing through it would change otro.txt; the link
   // itself has to give way to a regular file.
   ASSERT_EQ(symlink("otro.txt", "estado.json"), 0);
   std::string causa;
   ASSERT_TRUE(ReemplazarFichero("estado.json", "{\"a\": 1}\n", &causa)) << causa;
   struct stat datos;
   // lstat looks at the name itself, where stat would follow a link and report a regular file
   // either way.
   ASSERT_EQ(lstat("estado.json", &datos), 0);
   EXPECT_TRUE(S_ISREG(datos.st_mode));
   EXPECT_EQ(datos.st_mode & 0777, 0644u);
   EXPECT_EQ(Leer("estado.json"), "{\"a\": 1}\n");
   EXPECT_EQ(Leer("otro.txt"), "no se toca\n");
   // The second replacement is over a regular file and with a shorter text: 3 bytes after 9, with
   // nothing of the old text left at the end.
   ASSERT_TRUE(ReemplazarFichero("estado.json", "{}\n", &causa)) << causa;
   EXPECT_EQ(Leer("estado.json"), "{}\n");
   // Just otro.txt and estado.json: the replacements leave no other visible file behind.
   EXPECT_EQ(FicherosEn("."), 2);
}

TEST(ReemplazarFichero, UnDirectorioQueNoEstaDaSuCausa)
{
   DirectorioTemporal dir;
   std::string causa;
   EXPECT_FALSE(ReemplazarFichero("no_esta/estado.json", "{}\n", &causa));
   // The cause is the system's own text for the error, and the failed attempt leaves no visible
   // file in the directory.
   EXPECT_EQ(causa, strerror(ENOENT));
   EXPECT_EQ(FicherosEn("."), 0);
}

}  // namespace

// `brisalto --comprobar-estacion FICHERO` on the real program, without an X
// server: every setting printed with where it came from; the PTT device
// looked at and never opened (the fake serial line logs every open); the
// sound's capture opened at the chosen rate; a device that is not there
// (status 0) told from one that cannot be used (status 2); a file that does
// not read refused as a station run refuses it. Nothing of a station run is
// touched: brisalto.lock (held here by another "instance"), log.txt,
// grabar.raw, the history.
#include "tests/support/corrida.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace e2e;

namespace {

constexpr const char *kPorId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

struct Resultado {
   int estado = -2;
   std::string trabajo;  // the run's working directory
   std::string salida, error;
   std::vector<EventoSerie> serie;
};

// Replaces every {{T}} of `texto` with the working directory `t`.
std::string Poner(std::string texto, const std::string &t)
{
   for (size_t p; (p = texto.find("{{T}}")) != std::string::npos;)
      texto.replace(p, 5, t);
   return texto;
}

// One run of the program on `ini` (written as estacion.ini, {{T}} the
// working directory) with these lines added to allegro.cfg, no display;
// the fake serial line stands for `kPorId` and /dev/full.
Resultado Correr(const std::string &nombre, const std::vector<std::string> &argumentos, const std::string &ini,
                 const std::vector<std::string> &cfg = {})
{
   Brisalto b(nombre);
   const std::string t = b.Trabajo();
   for (const std::string &linea : cfg)
      b.cfgExtra.push_back(Poner(linea, t));
   std::ofstream(t + "/estacion.ini") << Poner(ini, t);
   std::ofstream(t + "/hidraw0") << "";
   // ALSA knows "fija": the platform tests' card with a clock, at 48000 Hz
   // only, as a card that converts nothing; and nothing of this machine.
   std::ofstream(t + "/alsa.conf") << "pcm_type.reloj { lib \"" << BRISALTO_TARJETA_RELOJ << "\" }\n"
                                   << "pcm.fija { type reloj infile \"/dev/zero\" file \"/dev/null\" "
                                   << "frecuencia 48000 }\n";
   b.entorno = {{"DISPLAY", ""},
                {"ALSA_CONFIG_PATH", t + "/alsa.conf"},
                {"BRISALTO_SERIE_DISPOSITIVOS", std::string(kPorId) + " /dev/full"}};
   b.Arrancar(argumentos);
   Resultado r;
   r.trabajo = t;
   r.estado = b.EsperarFin(20);
   r.salida = b.Stdout();
   r.error = b.Stderr();
   r.serie = b.Serie();
   EXPECT_FALSE(b.Existe("log.txt"));
   EXPECT_FALSE(b.Existe("grabar.raw"));
   EXPECT_FALSE(b.Existe("brisalto.lock"));
   return r;
}

Resultado Comprobar(const std::string &nombre, const std::string &ini, const std::vector<std::string> &cfg = {})
{
   return Correr(nombre, {"--comprobar-estacion", "estacion.ini"}, ini, cfg);
}

// The settings printed, "  fichero  clave = valor" or "  inicial  ...": key
// -> {origin, value}.
std::map<std::string, std::pair<std::string, std::string>> Valores(const std::string &salida)
{
   std::map<std::string, std::pair<std::string, std::string>> valores;
   static const std::regex linea("  (fichero|inicial)  ([a-z0-9_]+) = (.*)");
   std::istringstream texto(salida);
   for (std::string l; std::getline(texto, l);) {
      std::smatch m;
      if (std::regex_match(l, m, linea))
         valores[m[2]] = {m[1], m[3]};
   }
   return valores;
}

// Every key of a station file, as the program lists them when a file has
// one it does not know.
std::vector<std::string> TodasLasClaves()
{
   Resultado r = Correr("comprobar_claves", {"--estacion", "estacion.ini"}, "[estacion]\nno_es_clave = 1\n");
   const std::string marca = "las claves son: ";
   size_t desde = r.error.find(marca);
   std::vector<std::string> claves;
   if (desde == std::string::npos)
      return claves;
   std::istringstream lista(r.error.substr(desde + marca.size()));
   for (std::string clave; std::getline(lista >> std::ws, clave, ',');)
      claves.push_back(clave.substr(0, clave.find_first_of(" \n")));
   return claves;
}

std::string Lineas(const std::vector<EventoSerie> &serie)
{
   std::string texto;
   for (const EventoSerie &e : serie)
      texto += e.tipo + " " + e.resto + "\n";
   return texto;
}

// A station in order, its PTT a serial line that is there: every setting
// with its origin, the line never opened, the sound's capture opened.
// Another instance holds the working directory, whose previous run's files
// stay as they are.
TEST(ComprobarEstacion, UnaEstacionEnOrden)
{
   const std::vector<std::string> claves = TodasLasClaves();
   ASSERT_GT(claves.size(), 40u);

   Brisalto b("comprobar_en_orden");
   const std::string t = b.Trabajo();
   std::ofstream(t + "/estacion.ini") << "[estacion]\npuerto_tx = COM1\ndispositivo_com1 = /dev/full\n"
                                         "linea_ptt = DTR\nvol = 5\nindicativo = ea4xyz\nhistorial_max_mb = 500\n"
                                         "rotacion = diaria\ntiempo_baliza = 10 '\n";
   std::ofstream(t + "/log.txt") << "ON 0:00:01 \n";
   std::ofstream(t + "/grabar.raw") << "crudo";
   int cerrojo = open((t + "/brisalto.lock").c_str(), O_RDWR | O_CREAT, 0644);
   struct flock entero = {};
   entero.l_type = F_WRLCK;
   entero.l_whence = SEEK_SET;
   ASSERT_EQ(fcntl(cerrojo, F_SETLK, &entero), 0) << strerror(errno);
   b.entorno = {{"DISPLAY", ""}, {"BRISALTO_SERIE_DISPOSITIVOS", "/dev/full"}};
   b.Arrancar({"--comprobar-estacion", "estacion.ini"});
   EXPECT_EQ(b.EsperarFin(20), 0) << b.Stderr();
   close(cerrojo);
   const std::string salida = b.Stdout();

   auto valores = Valores(salida);
   std::map<std::string, std::string> delFichero = {
      {"puerto_tx", "COM1"},    {"dispositivo_com1", "/dev/full"}, {"linea_ptt", "DTR"},   {"vol", "5"},
      {"indicativo", "EA4XYZ"}, {"historial_max_mb", "500"},       {"rotacion", "diaria"}, {"tiempo_baliza", "10 '"}};
   std::map<std::string, std::string> iniciales = {{"repetidor", "si"},
                                                   {"frec_hz", "11025"},
                                                   {"bit", "8"},
                                                   {"tx_tope", "30''"},
                                                   {"ctcss_hz", "(ninguno)"},
                                                   {"dispositivo_com2", "/dev/ttyS1"},
                                                   {"fichero_estado", "(ninguno)"}};
   for (const std::string &clave : claves) {
      SCOPED_TRACE(clave);
      ASSERT_EQ(valores.count(clave), 1u) << salida;
      EXPECT_EQ(valores[clave].first, delFichero.count(clave) ? "fichero" : "inicial");
      if (delFichero.count(clave)) {
         EXPECT_EQ(valores[clave].second, delFichero[clave]);
      }
      if (iniciales.count(clave)) {
         EXPECT_EQ(valores[clave].second, iniciales[clave]);
      }
   }
   EXPECT_EQ(valores.size(), claves.size()) << salida;

   EXPECT_NE(salida.find("\nPTT COM1 (DTR): bien: /dev/full: un dispositivo de caracteres que este usuario puede leer "
                         "y escribir (no se abre)\n"),
             std::string::npos)
      << salida;
   EXPECT_NE(salida.find("\nSonido (allegro.cfg " + t +
                         "/allegro.cfg): bien: Simulated station: graba 11025 Hz con 8 "
                         "bits en mono (abierto y cerrado)\n"),
             std::string::npos)
      << salida;
   EXPECT_TRUE(salida.size() > 30 && salida.compare(salida.size() - 30, 30, "Estacion \"estacion.ini\": bien\n") == 0)
      << salida;
   EXPECT_TRUE(b.Serie().empty()) << "the PTT device was opened:\n" << Lineas(b.Serie());
   EXPECT_EQ(b.Texto("log.txt"), "ON 0:00:01 \n");
   EXPECT_EQ(b.Texto("grabar.raw"), "crudo");
   for (const auto &f : std::filesystem::directory_iterator(t))
      EXPECT_EQ(f.path().filename().string().rfind("log-", 0), std::string::npos) << f.path();
}

// A file that does not read: the same message as a station run gives, status
// 2, nothing checked.
TEST(ComprobarEstacion, UnFicheroQueNoSeLee)
{
   const std::vector<std::pair<const char *, const char *>> casos = {
      {"clave", "[estacion]\npuerto = COM1\n"},
      {"valor", "[estacion]\nvol = 11\n"},
      {"seccion", "puerto_tx = COM1\n"},
      {"voz", "[estacion]\nindicativo = EA4XYZ\nidentificacion = VOZ\nvoz_identificacion = no_hay.wav\n"},
   };
   for (const auto &c : casos) {
      SCOPED_TRACE(c.first);
      Resultado estacion =
         Correr(std::string("comprobar_mal_estacion_") + c.first, {"--estacion", "estacion.ini"}, c.second);
      Resultado comprobado = Comprobar(std::string("comprobar_mal_") + c.first, c.second);
      EXPECT_EQ(estacion.estado, 2);
      EXPECT_EQ(comprobado.estado, 2);
      EXPECT_NE(comprobado.error.find("Fichero de estacion \"estacion.ini\": "), std::string::npos) << comprobado.error;
      EXPECT_EQ(comprobado.error, estacion.error);
      EXPECT_EQ(comprobado.salida, "");
   }
}

struct Caso {
   const char *nombre;
   const char *ini;
   std::vector<std::string> cfg;
   int estado;
   std::string linea;  // the check's line on stdout ({{T}}: the working directory)
};

// Each device the file names, there and usable or not: missing (status 0:
// it may come, as a USB adapter or card does), or there but unusable
// (status 2).
TEST(ComprobarEstacion, LosDispositivos)
{
   const std::string sonido = "Sonido (allegro.cfg {{T}}/allegro.cfg): ";
   const Caso casos[] = {
      {"ptt_ausente",
       "[estacion]\npuerto_tx = COM1\nlinea_ptt = DTR\ndispositivo_com1 = /dev/serial/by-id/"
       "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n",
       {},
       0,
       std::string("PTT COM1 (DTR): falta: ") + kPorId + ": " + strerror(ENOENT) +
          "; la estacion transmite sin PTT hasta que aparezca, y lo busca cada 3 s"},
      {"ptt_fichero",
       "[estacion]\npuerto_tx = CM108\ndispositivo_cm108 = {{T}}/hidraw0\ngpio_cm108 = 4\n",
       {},
       2,
       "PTT CM108 (GPIO4): mal: {{T}}/hidraw0: no es un dispositivo de caracteres (es un fichero normal)"},
      {"ptt_directorio",
       "[estacion]\npuerto_tx = COM2\ndispositivo_com2 = {{T}}\n",
       {},
       2,
       "PTT COM2 (RTS): mal: {{T}}: no es un dispositivo de caracteres (es un directorio)"},
      {"ptt_vox", "[estacion]\n", {}, 0, "PTT: VOX: no hay dispositivo de PTT"},
      {"tarjeta_ausente",
       "[estacion]\n",
       {"digi_card = ALSA", "alsa_device = plughw:7,0"},
       0,
       sonido + "falta: ALSA: no se puede abrir plughw:7,0 para reproducir: " + strerror(ENOENT)},
      {"frecuencia_rechazada",
       "[estacion]\nfrec_hz = 22050\nbit = 16\n",
       {"digi_card = ALSA", "alsa_device = fija"},
       2,
       sonido + "mal: ALSA: no se puede abrir fija para grabar: no admite 22050 Hz en mono"},
      {"oss_ausente",
       "[estacion]\n",
       {"digi_card = OSSD", "oss_driver = {{T}}/no_hay_dsp"},
       0,
       sonido + "falta: OSS: no se puede abrir {{T}}/no_hay_dsp para reproducir: " + strerror(ENOENT)},
      {"simu_16_bits",
       "[estacion]\nfrec_hz = 44100\nbit = 16\n",
       {},
       0,
       sonido + "bien: Simulated station: graba 44100 Hz con 16 bits en mono (abierto y cerrado)"},
      {"simu_sin_entrada",
       "[estacion]\n",
       {"sim_input = {{T}}/no_hay.wav"},
       2,
       sonido + "mal: SIMU: sim_input {{T}}/no_hay.wav: " + strerror(ENOENT)},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.nombre);
      Resultado r = Comprobar(std::string("comprobar_") + c.nombre, c.ini, c.cfg);
      EXPECT_EQ(r.estado, c.estado) << r.salida << r.error;
      const std::string linea = Poner(c.linea, r.trabajo);
      EXPECT_NE(r.salida.find("\n" + linea + "\n"), std::string::npos) << r.salida;
      const std::string fin = c.estado == 2 ? "Estacion \"estacion.ini\": no se puede poner en el aire asi\n"
                              : c.linea.find(": falta: ") != std::string::npos
                                 ? "Estacion \"estacion.ini\": bien, pero falta un dispositivo; la estacion lo espera\n"
                                 : "Estacion \"estacion.ini\": bien\n";
      EXPECT_TRUE(r.salida.size() >= fin.size() && r.salida.compare(r.salida.size() - fin.size(), fin.size(), fin) == 0)
         << r.salida;
      EXPECT_TRUE(r.serie.empty()) << "the PTT device was opened:\n" << Lineas(r.serie);
   }
}

// A character device this user may not read and write: status 2. Root may
// read and write every device, so no device of the machine refuses it.
TEST(ComprobarEstacion, UnDispositivoSinPermiso)
{
   if (geteuid() == 0)
      GTEST_SKIP() << "root reads and writes every device: no device refuses it";
   std::string sinPermiso;
   for (const char *ruta : {"/dev/kmsg", "/dev/mem", "/dev/console", "/dev/tty0", "/dev/ttyS0", "/dev/hwrng"}) {
      struct stat datos;
      if (stat(ruta, &datos) == 0 && S_ISCHR(datos.st_mode) && access(ruta, R_OK | W_OK) != 0) {
         sinPermiso = ruta;
         break;
      }
   }
   if (sinPermiso.empty())
      GTEST_SKIP() << "this machine has no character device this user may not read and write";
   Resultado r =
      Comprobar("comprobar_sin_permiso", "[estacion]\npuerto_tx = CM108\ndispositivo_cm108 = " + sinPermiso + "\n");
   EXPECT_EQ(r.estado, 2) << r.salida << r.error;
   EXPECT_NE(r.salida.find("\nPTT CM108 (GPIO3): mal: " + sinPermiso + ": " + strerror(EACCES) +
                           ": este usuario no lo puede leer y escribir\n"),
             std::string::npos)
      << r.salida;
}

}  // namespace

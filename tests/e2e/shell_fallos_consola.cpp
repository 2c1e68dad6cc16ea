// Faults met in the start with arguments (no screen needed): names that are
// not regular files, a sound configuration the drivers refuse, a closed
// stdout pipe and a stalled program. Each checks what the operator sees:
// the exit status, the exact message and its reason, the files left.
#include "tests/e2e/shell_comun.h"
#include "tests/support/corrida.h"
#include "tests/support/senal.h"
#include "comun/errores.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

using namespace e2e;

namespace {

bool TerminaCon(const std::string &texto, const std::string &final)
{
   return texto.size() >= final.size() && texto.compare(texto.size() - final.size(), final.size(), final) == 0;
}

// Waits for the capture to start (the simulated station's input_t0); 0 if
// it did not within 30 s.
double EsperarCaptura(Brisalto &b)
{
   double limite = Ahora() + 30;
   double salida = 0, entradaT0 = 0;
   while (Ahora() < limite && b.Vivo() && !(b.Tiempos(&salida, &entradaT0) && entradaT0 > 0))
      Dormir(0.1);
   return entradaT0;
}

// A FIFO named log.txt or grabar.raw used to block the start in open(),
// deaf to SIGTERM. Now refused at once with the file's message and reason.
TEST(FallosConsola, FifoComoLogOGrabacionSeRechazaSinEsperar)
{
   for (const char *fichero : {"grabar.raw", "log.txt"}) {
      SCOPED_TRACE(fichero);
      Brisalto b(std::string("consola_fifo_") + fichero);
      std::string fifo = b.Trabajo() + "/" + fichero;
      ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
      b.Arrancar({"x"});
      EXPECT_EQ(b.EsperarFin(20), ESTADO_FALLO_PERMANENTE) << b.Stderr();
      std::string error = b.Stderr();
      EXPECT_TRUE(TerminaCon(error, std::string("No se puede abrir ") + fichero + ": no es un fichero normal\n"))
         << error;
      EXPECT_TRUE(TerminaCon(b.Stdout(), std::string(" terminado: error: No se puede abrir ") + fichero +
                                            ": no es un fichero normal\n"))
         << b.Stdout();
      struct stat info;
      ASSERT_EQ(stat(fifo.c_str(), &info), 0);
      EXPECT_TRUE(S_ISFIFO(info.st_mode));
   }
}

// What a station run's exit status tells an operator and the service: 2 the
// station file refused, 3 another program on the directory, 4 a fault that
// starting again will not mend (a datafile missing or unreadable, the
// working directory not writable), 255 any other fatal error (here the
// sound card's input not there), which may mend by itself.
TEST(FallosConsola, EstadoDeSalidaSegunSiArrancarDeNuevoLoArregla)
{
   struct Caso {
      const char *nombre;
      std::string estacion;  // estacion.ini
      std::string preparar;  // "voz_cortado", "dir:NAME" (a directory of that name), "cerrojo", "sin_entrada"
      int estado;
      std::string mensaje;  // what stderr ends with
   };
   const Caso casos[] = {
      {"estacion_mala", "[estacion]\nno_existe = si\n", "", 2,
       "Fichero de estacion \"estacion.ini\": clave desconocida"},
      {"otra_instancia", "[estacion]\n", "cerrojo", 3, "ya usa este directorio\n"},
      {"sin_voz_dat", "[estacion]\nbaliza = VOZ\n", "", ESTADO_FALLO_PERMANENTE,
       "Error al cargar el archivo VOZ.DAT\n"},
      {"voz_dat_cortado", "[estacion]\nbaliza = VOZ\n", "voz_cortado", ESTADO_FALLO_PERMANENTE,
       "Error al cargar el archivo VOZ.DAT\n"},
      {"log_txt_no_se_escribe", "[estacion]\n", "dir:log.txt", ESTADO_FALLO_PERMANENTE,
       "No se puede abrir log.txt: Is a directory\n"},
      {"cerrojo_no_se_escribe", "[estacion]\n", "dir:brisalto.lock", ESTADO_FALLO_PERMANENTE,
       "No se puede tomar brisalto.lock: Is a directory\n"},
      {"sin_entrada_de_sonido", "[estacion]\n", "sin_entrada", 255, "No such file or directory\n"},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.nombre);
      Brisalto b(std::string("consola_estado_") + c.nombre);
      const std::string t = b.Trabajo();
      std::ofstream(t + "/estacion.ini") << c.estacion;
      int cerrojo = -1;
      if (c.preparar == "voz_cortado") {
         std::ofstream(t + "/voz.dat", std::ios::binary)
            << LeerFichero(Brisalto::DirEjecucion() + "/voz.dat").substr(0, 100);
      } else if (c.preparar.rfind("dir:", 0) == 0) {
         ASSERT_EQ(mkdir((t + "/" + c.preparar.substr(4)).c_str(), 0755), 0);
      } else if (c.preparar == "cerrojo") {
         cerrojo = open((t + "/brisalto.lock").c_str(), O_RDWR | O_CREAT, 0644);
         struct flock todo = {};
         todo.l_type = F_WRLCK;
         todo.l_whence = SEEK_SET;
         ASSERT_EQ(fcntl(cerrojo, F_SETLK, &todo), 0);
      } else if (c.preparar == "sin_entrada") {
         b.cfgExtra.push_back("sim_input = " + t + "/no_existe.wav");
      }
      b.Arrancar({"--estacion", "estacion.ini"});
      EXPECT_EQ(b.EsperarFin(20), c.estado) << b.Stderr();
      EXPECT_NE(b.Stderr().find(c.mensaje), std::string::npos) << b.Stderr();
      if (cerrojo >= 0)
         close(cerrojo);
   }
}

// A sound configuration the drivers refuse: the program's message, then the
// driver's reason on a line of its own; nothing else of the engine started
// (log.txt and grabar.raw not opened).
TEST(FallosConsola, ConfiguracionDeSonidoMalaDiceElMotivo)
{
   const std::string sonido = "No se puede instalar el controlador de sonido\n";
   const std::string grabar = "No se puede instalar para grabar\nCierre la aplicacion que usa el canal de sonido\n";
   struct Caso {
      const char *nombre;
      std::vector<std::string> cfg;  // {{T}} stands for the working directory
      std::string mensaje;           // likewise
   };
   const Caso casos[] = {
      {"digi_card_desconocido",
       {"digi_card = NADA", "oss_driver = /no/existe/dsp"},
       grabar + "Motivo: Digital input driver not found\n"},
      {"sim_input_ausente",
       {"sim_input = {{T}}/no_existe.wav"},
       sonido + "Motivo: SIMU: sim_input {{T}}/no_existe.wav: " + strerror(ENOENT) + "\n"},
      {"sim_input_roto",
       {"sim_input = {{T}}/roto.wav"},
       sonido + "Motivo: SIMU: sim_input {{T}}/roto.wav: no es un fichero WAV\n"},
      {"sim_input_fifo",
       {"sim_input = {{T}}/fifo.wav"},
       sonido + "Motivo: SIMU: sim_input {{T}}/fifo.wav: no es un fichero normal\n"},
      {"sim_output_imposible",
       {"sim_output = {{T}}/no/salida.wav"},
       sonido + "Motivo: SIMU: no se puede crear sim_output {{T}}/no/salida.wav: " + strerror(ENOENT) + "\n"},
      {"sim_output_es_sim_input",
       {"sim_input = {{T}}/llamada.wav", "sim_output = {{T}}/llamada.wav"},
       sonido + "Motivo: SIMU: sim_output {{T}}/llamada.wav: es el mismo fichero que sim_input\n"},
      // The library's configuration and the program's datafiles are never
      // overwritten with audio, whatever name leads to them.
      {"sim_output_es_allegro_cfg",
       {"sim_output = {{T}}/allegro.cfg"},
       sonido + "Motivo: SIMU: sim_output {{T}}/allegro.cfg: es el mismo fichero que allegro.cfg\n"},
      {"sim_output_lleva_a_datos_dat",
       {"sim_output = {{T}}/enlace.wav"},
       sonido + "Motivo: SIMU: sim_output {{T}}/enlace.wav: es el mismo fichero que datos.dat\n"},
      {"sim_input_sin_audio",
       {"sim_input = {{T}}/vacio.wav"},
       sonido + "Motivo: SIMU: sim_input {{T}}/vacio.wav: no contiene audio\n"},
      // It plays and measures its capture, but does not open for the
      // capture's 11025 Hz when the capture starts: the station must not
      // run deaf, retrying for ever.
      {"alsa_captura_no_abre",
       {"digi_card = ALSA", "alsa_device = fija"},
       grabar + "Motivo: ALSA: no se puede abrir fija para grabar: no admite 11025 Hz en mono\n"},
      // It plays, but has no capture at all: refused when the input installs.
      {"alsa_sin_captura",
       {"digi_card = ALSA", "alsa_device = sin_captura"},
       grabar + "Motivo: ALSA: no se puede abrir sin_captura para grabar: " + strerror(ENOENT) + "\n"},
      // A card that is not there (a USB card numbered otherwise after a
      // reboot): the device named in allegro.cfg and ALSA's reason, as for
      // a card number the machine has not got.
      {"alsa_tarjeta_ausente",
       {"digi_card = ALSA", "alsa_device = plughw:1,0"},
       sonido + "Motivo: ALSA: no se puede abrir plughw:1,0 para reproducir: " + strerror(ENOENT) + "\n"},
      {"oss_dispositivo_ausente",
       {"digi_card = OSSD", "oss_driver = {{T}}/no_hay_dsp"},
       sonido + "Motivo: OSS: no se puede abrir {{T}}/no_hay_dsp para reproducir: " + strerror(ENOENT) + "\n"},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.nombre);
      Brisalto b(std::string("consola_sonido_") + c.nombre);
      const std::string t = b.Trabajo();
      auto Poner = [&t](std::string texto) {
         for (size_t p; (p = texto.find("{{T}}")) != std::string::npos;)
            texto.replace(p, 5, t);
         return texto;
      };
      for (const std::string &linea : c.cfg)
         b.cfgExtra.push_back(Poner(linea));
      std::ofstream(t + "/roto.wav") << "esto no es un WAV";
      // ALSA knows "fija": the card with a clock of the platform tests at
      // 48000 Hz only (as dsnoop or a card's own rate); and "sin_captura",
      // which plays on it and has no capture device.
      std::ofstream(t + "/alsa.conf") << "pcm_type.reloj { lib \"" << BRISALTO_TARJETA_RELOJ << "\" }\n"
                                      << "pcm.fija { type reloj infile \"/dev/zero\" file \"/dev/null\" "
                                      << "frecuencia 48000 }\n"
                                      << "pcm.sin_captura { type asym playback.pcm \"fija\" capture.pcm \"nada\" }\n";
      ASSERT_EQ(mkfifo((t + "/fifo.wav").c_str(), 0644), 0);
      Entrada entrada;
      entrada.Silencio(1.0);
      ASSERT_TRUE(EscribirWav(t + "/llamada.wav", entrada.wav));
      const std::string llamada = LeerFichero(t + "/llamada.wav");
      Entrada nada;
      ASSERT_TRUE(EscribirWav(t + "/vacio.wav", nada.wav));  // a whole WAV without a sample
      b.Copiar("datos.dat");
      const std::string datos = LeerFichero(t + "/datos.dat");
      ASSERT_EQ(symlink("datos.dat", (t + "/enlace.wav").c_str()), 0);
      // No sound card of the machine may stand in for the unknown driver.
      b.entorno = {{"ALSA_CONFIG_PATH", t + "/alsa.conf"}};
      b.Arrancar({"x"});
      EXPECT_EQ(b.EsperarFin(20), 255);
      std::string error = b.Stderr();
      EXPECT_TRUE(TerminaCon(error, Poner(c.mensaje))) << error;
      // The last status line: the message's first line and the reason.
      const std::string mensaje = Poner(c.mensaje);
      const size_t motivo = mensaje.find("Motivo: ") + 8;
      EXPECT_TRUE(TerminaCon(b.Stdout(), " terminado: error: " + mensaje.substr(0, mensaje.find('\n')) + " (" +
                                            mensaje.substr(motivo, mensaje.size() - motivo - 1) + ")\n"))
         << b.Stdout();
      EXPECT_FALSE(b.Existe("log.txt"));
      EXPECT_FALSE(b.Existe("grabar.raw"));
      EXPECT_EQ(LeerFichero(t + "/llamada.wav"), llamada);
      EXPECT_EQ(LeerFichero(t + "/datos.dat"), datos);
      EXPECT_EQ(LeerFichero(t + "/allegro.cfg").rfind("[sound]\n", 0), 0u);
   }
}

// `./brisalto x | head -1`: stdout is a pipe nobody reads any more. The
// status lines stop, the repeater goes on, and a signal still ends it in
// order.
TEST(FallosConsola, TuberiaCerradaEnStdoutNoLoMata)
{
   Brisalto b("consola_tuberia_cerrada");
   Entrada entrada;
   entrada.Silencio(2.0).Ruido(2.0, 40, 4).Silencio(20);
   b.PonerEntrada(entrada.wav);
   b.stdoutCerrado = true;
   b.Arrancar({"x"});
   double entradaT0 = EsperarCaptura(b);
   ASSERT_GT(entradaT0, 0) << "the capture did not start\n" << b.Stderr();
   Dormir(entradaT0 + 7 - Ahora());  // past the call's lines
   EXPECT_TRUE(b.Vivo());
   b.Senal(SIGTERM);
   EXPECT_EQ(b.EsperarFin(20), 0) << b.Stderr();
   bool exacto = false;
   std::vector<EntradaLog> log = LeerLog(b.Texto("log.txt"), &exacto);
   EXPECT_TRUE(exacto) << b.Texto("log.txt");
}

// A program stopped for 3 s (SIGSTOP) cannot take the blocks captured
// meanwhile; the queue keeps one second of them. One line tells what was
// lost, about two seconds: the stop less the queue, in blocks.
TEST(FallosConsola, AudioPerdidoEnUnaParadaSeAvisaUnaVez)
{
   Brisalto b("consola_parada");
   b.Arrancar({"x"});
   double entradaT0 = EsperarCaptura(b);
   ASSERT_GT(entradaT0, 0) << "the capture did not start\n" << b.Stderr();
   Dormir(entradaT0 + 1 - Ahora());
   // Stopped once up to date, its main thread asleep until the next block
   // (state 'S'): on a busy machine it may still be catching up on its first
   // blocks, which the queue would hold and the stop lose as well.
   for (double limite = Ahora() + 5; b.Estado() != 'S' && Ahora() < limite; Dormir(0.005))
      ;
   double parada = Ahora();
   b.Senal(SIGSTOP);
   Dormir(3.0);
   double parado = Ahora() - parada;
   b.Senal(SIGCONT);
   Dormir(2.0);
   b.Senal(SIGTERM);
   EXPECT_EQ(b.EsperarFin(20), 0) << b.Stderr();

   std::string error = b.Stderr();
   std::regex linea("Captura: se han perdido ([0-9]+) bloques de sonido \\(([0-9]+\\.[0-9]) s\\): "
                    "el programa no los leyo a tiempo\n");
   auto avisos = std::sregex_iterator(error.begin(), error.end(), linea);
   ASSERT_EQ(std::distance(avisos, std::sregex_iterator()), 1) << error;
   int bloques = std::stoi((*avisos)[1]);
   EXPECT_NEAR(bloques, (parado - 1) * 20, 8) << error << "stopped " << parado << " s";
   EXPECT_NEAR(std::stod((*avisos)[2]), bloques / 20.0, 0.051) << error;
}

}  // namespace

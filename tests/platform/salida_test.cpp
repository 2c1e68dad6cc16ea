// How sim_output ends for each way a program ends, with the configuration
// beside the executable and relative paths taken from the working directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/wav.h"
#include "tests/platform/apoyo.h"

namespace {

// `estado` holds the raw status from waitpid, to be read with the W* macros; it stays -1 when the
// pipe can't be made.
struct Corrida {
   int estado = -1;
   std::string salida;
};

// Runs the program copied into `dirPrograma`, with `dirTrabajo` as working
// directory; `senal` (0: none) is sent 0.3 s after it says it is ready.
Corrida Correr(const std::string &dirPrograma, const std::string &dirTrabajo, const char *pantalla, const char *modo,
               int senal)
{
   std::string programa = dirPrograma + "/simu_programa";
   // A copy gives each run its own executable directory, so the allegro.cfg beside it belongs to
   // that run alone.
   EscribirFichero(programa, LeerFichero(SIMU_PROGRAMA));
   chmod(programa.c_str(), 0755);
   int tubo[2];
   if (pipe(tubo) != 0)
      return {};
   pid_t pid = fork();
   if (pid == 0) {
      dup2(tubo[1], 1);
      close(tubo[0]);
      // The child leaves with _exit so that it doesn't flush stdio buffers or run exit handlers
      // inherited from the test process.
      if (chdir(dirTrabajo.c_str()) != 0)
         _exit(127);
      execl(programa.c_str(), programa.c_str(), pantalla, modo, (char *)NULL);
      _exit(127);
   }
   // While the parent held this write end open, fgets would never see end of file and the loop
   // would hang after the child ended.
   close(tubo[1]);
   Corrida c;
   FILE *f = fdopen(tubo[0], "r");
   char linea[512];
   // Reading to end of file comes before waitpid, so a child with a lot to print can't block on a
   // full pipe.
   while (fgets(linea, sizeof linea, f) != NULL) {
      c.salida += linea;
      if (senal != 0 && strncmp(linea, "listo", 5) == 0) {
         usleep(300000);
         kill(pid, senal);
      }
   }
   fclose(f);
   waitpid(pid, &c.estado, 0);
   return c;
}

struct Caso {
   const char *pantalla;
   const char *modo;
   int senal;
   int estado;  // expected exit status, or -signal
};

TEST(SalidaDeSimu, ElWavQuedaValidoAcabeComoAcabeElPrograma)
{
   // exit(-1) keeps only the low 8 bits, hence 255. SIGTERM is handled and main returns 0, whereas
   // SIGKILL can't be caught and shows as -SIGKILL.
   const Caso casos[] = {
      {"sin", "remove", 0, 0},        {"sin", "allegro_exit", 0, 0},      {"sin", "exit", 0, 255},
      {"sin", "sigterm", SIGTERM, 0}, {"sin", "kill", SIGKILL, -SIGKILL}, {"x", "exit", 0, 255},
   };
   for (const Caso &caso : casos) {
      SCOPED_TRACE(std::string(caso.pantalla) + " " + caso.modo);
      DirectorioPrueba programa;
      DirectorioPrueba trabajo;
      EscribirTexto(programa.Ruta("allegro.cfg"),
                    "[sound]\ndigi_card = SIMU\nsim_input = in.wav\nsim_output = out.wav\n");
      EscribirFichero(trabajo.Ruta("in.wav"), WavPcm(11025, 1, 8, Ruido(11025, 3)));
      Corrida c = Correr(programa.ruta, trabajo.ruta, caso.pantalla, caso.modo, caso.senal);
      if (caso.estado >= 0) {
         ASSERT_TRUE(WIFEXITED(c.estado)) << c.salida;
         EXPECT_EQ(caso.estado, WEXITSTATUS(c.estado)) << c.salida;
      } else {
         ASSERT_TRUE(WIFSIGNALED(c.estado));
         EXPECT_EQ(-caso.estado, WTERMSIG(c.estado));
      }
      EXPECT_NE(std::string::npos, c.salida.find("controlador Simulated station Simulated station")) << c.salida;
      // A block is a twentieth of a second: 11025 / 20 = 551 frames, one byte each.
      EXPECT_NE(std::string::npos, c.salida.find("listo 551 ")) << c.salida;
      AudioWav wav;
      std::string error;
      ASSERT_EQ(0, LeerWav(trabajo.Ruta("out.wav"), &wav, &error)) << error;
      double segundos = (double)wav.frames / wav.frecuencia;
      EXPECT_GE(segundos, 0.5);
      // Signalled runs play at least 0.5 + 0.3 s, so the bound can't apply to them. In "remove"
      // the program rests 300 ms after remove_sound, which would push a file still growing past
      // 0.7.
      if (caso.senal == 0) {
         EXPECT_LT(segundos, 0.7);  // closed at the end, not after
      }
      std::string tiempos = LeerTexto(trabajo.Ruta("out.wav.times"));
      EXPECT_GT(InstanteTiempos(tiempos, "output_t0"), 0);
      EXPECT_GE(InstanteTiempos(tiempos, "input_t0"), InstanteTiempos(tiempos, "output_t0"));
      // Relative names belong to the working directory, so nothing may appear beside the
      // executable.
      EXPECT_TRUE(LeerFichero(programa.Ruta("out.wav")).empty());
   }
}

TEST(SalidaDeSimu, BajoXNuestrosControladoresVanDelanteYElAlsaDeLaBibliotecaNoEsta)
{
   DirectorioPrueba programa;
   EscribirTexto(programa.Ruta("allegro.cfg"), "[sound]\ndigi_card = SIMU\n");
   Corrida c = Correr(programa.ruta, programa.ruta, "x", "exit", 0);
   // The text runs from "lista" to the newline, so an extra driver before, between or after these
   // three fails the match.
   EXPECT_NE(std::string::npos, c.salida.find("lista ALSA OSS Simulated station\n")) << c.salida;
   Corrida s = Correr(programa.ruta, programa.ruta, "sin", "exit", 0);
   EXPECT_NE(std::string::npos, s.salida.find("lista ALSA OSS Simulated station\n")) << s.salida;
}

}  // namespace

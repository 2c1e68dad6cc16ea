// The daily turn of log.txt and grabar.raw in a running cycle, across a
// local midnight of a wall clock the test moves (relojPared), with scripted
// blocks: a reception under way at midnight stays whole in the day's files,
// which turn at the first quiet pass after it; the next reception goes into
// the fresh ones.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <string>
#include <vector>

#include "comun/parametros.h"
#include "comun/segundos.h"
#include "engine/buffers.h"
#include "engine/ciclo.h"
#include "engine/estado_estacion.h"
#include "engine/historial.h"
#include "engine/registro.h"
#include "engine/rotacion.h"
#include "estacion_prueba.h"
#include "motor_prueba.h"

namespace {

// 2026-12-18 23:59:50 UTC.
constexpr time_t kAntesDeMedianoche = 1797638390;
time_t horaRotacion = kAntesDeMedianoche;

time_t RelojRotacion()
{
   return horaRotacion;
}

// Kept files of the working directory whose names begin with `prefijo`.
std::vector<std::string> Guardados(const std::string &prefijo)
{
   std::vector<std::string> nombres;
   DIR *d = opendir(".");
   while (dirent *e = readdir(d))
      if (std::string(e->d_name).rfind(prefijo, 0) == 0)
         nombres.push_back(e->d_name);
   closedir(d);
   return nombres;
}

class Rotacion : public CicloPrueba {
protected:
   void SetUp() override
   {
      CicloPrueba::SetUp();
      setenv("TZ", "UTC0", 1);
      tzset();
      horaRotacion = kAntesDeMedianoche;
      relojPared = RelojRotacion;
      rotacionDiaria = TRUE;
      limiteHistorialMb = HISTORIAL_SIN_LIMITE;
      parametroUmbralRX = 20;
      parametroTxOff = 2;
      parametroLogTX = TRUE;
      parametroLogRAW = TRUE;
      parametroEfecto = 0;
      parametroTxTope = 60;
      segundos = 100;
      Arrancar();
   }
   void TearDown() override
   {
      rotacionDiaria = FALSE;
      relojPared = [] { return time(NULL); };
      unsetenv("TZ");
      tzset();
      CicloPrueba::TearDown();
   }
   // One pass on a block of `nivel`, `s` seconds after the last on both
   // clocks; the bytes the block leaves in grabar.raw while recorded.
   std::vector<unsigned char> Paso(int nivel, int k, int s)
   {
      segundos = segundos + s;
      horaRotacion += s;
      std::vector<unsigned char> bloque = BloqueNivel(TAM, nivel, k);
      bloquesPendientes.push_back(bloque);
      EXPECT_EQ(PasoCiclo(), TRUE);
      return bloque;
   }
   // A call of `n` blocks a second apart, then quiet until it ends (the
   // second quiet block) and is played back; its blocks as grabar.raw keeps
   // them. With `nadaGuardado`, after each block but the last no file has
   // been kept yet.
   std::vector<unsigned char> Llamada(int n, int primero, bool nadaGuardado)
   {
      std::vector<unsigned char> raw;
      for (int k = 0; k < n + 2; k++) {
         std::vector<unsigned char> b = Paso(k < n ? 30 : 5, primero + k, 1);
         if (k <= n)
            raw.insert(raw.end(), b.begin(), b.end());
         if (nadaGuardado && k < n + 1) {
            EXPECT_TRUE(Guardados("log-").empty()) << "turned during the reception, block " << k;
         }
      }
      return raw;
   }
};

TEST_F(Rotacion, UnaRecepcionAMedianocheQuedaEnteraYLosFicherosSeRenuevan)
{
   // 23:59:51 .. 00:00:02 twelve blocks of signal, midnight at the tenth; the
   // reception ends at 00:00:04, is played back, and the files turn then.
   std::vector<unsigned char> primera = Llamada(12, 0, true);
   std::vector<std::string> logs = Guardados("log-");
   std::vector<std::string> raws = Guardados("grabar-");
   ASSERT_EQ(logs.size(), 1u);
   ASSERT_EQ(raws.size(), 1u);
   EXPECT_EQ(LeerFichero(logs[0]), "Inicio de grabacion\nON 0:1:41 OFF 0:1:54 \n");
   EXPECT_EQ(LeerBytes(raws[0]), primera);
   EXPECT_EQ(LeerFichero("log.txt"), "Inicio de grabacion\n");
   EXPECT_TRUE(LeerBytes("grabar.raw").empty());

   // The same day: no other turn; the next call goes into the fresh files.
   Paso(30, 40, 2);  // the hold-off after the playback cleared
   std::vector<unsigned char> segunda = Llamada(3, 60, false);
   Paso(5, 70, 1);
   VolcarPendientes();
   EXPECT_EQ(Guardados("log-").size(), 1u);
   EXPECT_EQ(LeerFichero("log.txt"), "Inicio de grabacion\nON 0:1:57 OFF 0:2:1 \n");
   EXPECT_EQ(LeerBytes("grabar.raw"), segunda);
}

TEST_F(Rotacion, SinRotacionNadaCambiaAMedianoche)
{
   rotacionDiaria = FALSE;
   Llamada(12, 0, true);
   Paso(5, 50, 1);
   EXPECT_TRUE(Guardados("log-").empty());
   EXPECT_EQ(LeerFichero("log.txt"), "Inicio de grabacion\nON 0:1:41 OFF 0:1:54 \n");
}

}  // namespace

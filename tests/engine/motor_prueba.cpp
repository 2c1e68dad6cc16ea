/*
 * Builds the engine state the tests run on: SetUp opens the PTT and sets the parameters,
 * ArrancarMotor sizes the capture buffer from them, and Grabar feeds that buffer to the repeater's
 * recording. This state lives in globals, so TearDown frees it and clears the pointers before the
 * next test. CicloPrueba adds the buffer array, the raw recording and the log.
 */
#include "motor_prueba.h"

#include <allegro.h>
#include <string>

#include "engine/buffers.h"
#include "engine/captura.h"
#include "comun/segundos.h"
#include "engine/ciclo.h"
#include "comun/llave_transmisor.h"
#include "engine/registro.h"
#include "engine/reproduccion.h"
#include "estacion_prueba.h"
#include "comun/parametros.h"
#include "comun/senales.h"

void MotorPrueba::SetUp()
{
   IniciarEstacionPrueba();
   ReiniciarEstacionPrueba();
   RestablecerParametros();
   puerto_com = 1;
   AbrirLlave();
   parametroKhz = 11025;
   parametroEsperaPTT = 500;
   parametroTXRX = 1;
   volumenMaestro = 200;
   parametroRepe = TRUE;
   segundos = 0;
   ArrancarMotor();
   TomarEventos();
}

void MotorPrueba::ArrancarMotor()
{
   DestruirSonidoRepe();
   CopiarParametrosMotor();
   radioSample = parametroKhz;
   tamBuffer = tamBloqueCaptura = (bitsSample == 16) ? 2 * TAM : TAM;
   capturaBuffer.assign((size_t)tamBuffer * bitsSample, 0x80);
   // Taken again after each assign, which may move the vector's storage.
   bufferSonido = capturaBuffer.data();
   if (parametroRepe) {
      ASSERT_EQ(CrearSonidoRepe(), TRUE);
   }
   NombrarMuestra(sonidoRepe, "grabacion");
   PrepararCiclo();
}

std::vector<unsigned char> MotorPrueba::Grabar(int n)
{
   std::vector<unsigned char> todo;
   for (int k = 0; k < n; k++) {
      // Block k goes through the shared capture buffer: with n = 3, the first starts the recording
      // and the next two are appended.
      std::vector<unsigned char> bloque = BloqueNivel(tamBuffer, 30, k);
      std::copy(bloque.begin(), bloque.end(), bufferSonido);
      if (k == 0)
         EmpezarGrabacionRepe();
      else
         AnadirBloqueRepe();
      todo.insert(todo.end(), bloque.begin(), bloque.end());
   }
   return todo;
}

void MotorPrueba::CargarVozDat(int objetos, int noMuestra)
{
   // One zeroed entry more than asked: with objetos 3 and noMuestra 1 the entries are p0, plain
   // data, p2 and DAT_END, where TearDown stops. A noMuestra outside the range leaves only
   // samples.
   vozDat = new DATAFILE[objetos + 1]();
   for (int i = 0; i < objetos; i++) {
      if (i == noMuestra) {
         vozDat[i].type = DAT_DATA;
         vozDat[i].dat = new char[16]();
         vozDat[i].size = 16;
         continue;
      }
      SAMPLE *muestra = create_sample(8, FALSE, 11025, 1000);
      NombrarMuestra(muestra, "p" + std::to_string(i));
      vozDat[i].type = DAT_SAMPLE;
      vozDat[i].dat = muestra;
      vozDat[i].size = 1000;
   }
   vozDat[objetos].type = DAT_END;
   datos_voz = vozDat;
}

void MotorPrueba::TearDown()
{
   clear_keybuf();
   DestruirSonidoRepe();
   bufferSonido = NULL;
   CerrarLlave();
   if (vozDat != nullptr) {
      for (DATAFILE *d = vozDat; d->type != DAT_END; d++) {
         if (d->type == DAT_SAMPLE)
            destroy_sample((SAMPLE *)d->dat);
         else
            delete[](char *) d->dat;
      }
      delete[] vozDat;
   }
   datos_voz = NULL;
}

void CicloPrueba::Arrancar()
{
   ArrancarMotor();
   // Needs the tamBuffer that ArrancarMotor has just set.
   InicializaArrayBuffer(tamBuffer);
   ASSERT_EQ(AbrirGrabacionRaw(), TRUE);
   ASSERT_EQ(AbrirLog(), TRUE);
   TomarEventos();
}

void CicloPrueba::TearDown()
{
   // Global, so a value left by one test would reach the next.
   finPedido = 0;
   CerrarLog();
   CerrarGrabacionRaw();
   EliminaArrayBuffer();
   MotorPrueba::TearDown();
}

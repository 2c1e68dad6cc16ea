/*
 * Tests the sound card's recording side and shows the operator a report, then ends the process.
 * Playback is installed first, then recording, and a failure of either gives a short message
 * instead of the report. The text grows piece by piece in cadenaSonidoTest, while the measured
 * values stay in the shared bitsSample, radioSample and tamBuffer.
 */
#include "shell/capacidad_sonido.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/captura.h"
#include "comun/errores.h"
#include "comun/parametros.h"
#include "shell/arranque.h"

char cadenaSonidoTest[255];

static void AnadirTexto(const char *texto)
{
   // Text beyond the 254 characters that fit is cut, keeping the terminator.
   strncat(cadenaSonidoTest, texto, sizeof(cadenaSonidoTest) - strlen(cadenaSonidoTest) - 1);
}

static void AnadirBits(int bits)
{
   switch (bits) {
   case 8:
      AnadirTexto("8 bits\n");
      break;
   case 16:
      AnadirTexto("16 bits\n");
      break;
   case 24:
      AnadirTexto("soporte para 8 y 16 bits\n");
      break;
   case 0:
      AnadirTexto("no soportada la entrada de audio\n");
      break;
   default:
      break;
   }
}

// The library answers 1 when recording stops playback and 2 when both can run together. Other
// answers, 0 or a negative nearest rate, add nothing, not even the line end.
static void AnadirFullDuplex(int respuesta)
{
   if (respuesta == 1)
      AnadirTexto("NO\n");
   else if (respuesta == 2)
      AnadirTexto("SI\n");
}

// The number of bits the questions after the capability are asked with. The
// capability is a mask of the widths the input records: with both (8 | 16,
// 24) the questions are asked for 16 bits, as no driver records 24.
static int BitsDePregunta(int capacidad)
{
   return (capacidad == (8 | 16)) ? 16 : capacidad;
}

void InformeCapacidadSonido()
{
   char informe[512];

   // Copying rather than appending discards any earlier report.
   strcpy(cadenaSonidoTest, "Test de grabacion:\n-------------------\nBits: ");
   bitsSample = get_sound_input_cap_bits();
   AnadirBits(bitsSample);
   int bits = BitsDePregunta(bitsSample);
   AnadirTexto("Full Duplex permitido: ");
   AnadirFullDuplex(get_sound_input_cap_parm(parametroKhz, bits, FALSE));
   radioSample = get_sound_input_cap_rate(bits, FALSE);
   AnadirTexto("Frecuencia para los bits anteriores: ");
   // Recording is started only to learn the buffer size in bytes, so it stops at once; the rate
   // must have been asked first.
   tamBuffer = start_sound_input(radioSample, bits, FALSE);
   stop_sound_input();
   TerminarSiSenal();
   snprintf(informe, sizeof(informe), "%s%d\nBytes para buffer grabacion: %d", cadenaSonidoTest, radioSample,
            tamBuffer);
   AvisarOperador(informe);
}

// Ends the test: status 0 whatever the outcome.
[[noreturn]] static void TerminarTest()
{
   allegro_exit();
   exit(0);
}

void TestSonido()
{
   set_gfx_mode(GFX_TEXT, 80, 25, 0, 0);
   if (install_sound(driverSonido, MIDI_NONE, "") == -1) {
      TerminarSiSenal();
      AvisarOperador("No se permite la reproduccion");
      TerminarTest();
   }
   // The library requires playback to be installed before recording, so this failure path has
   // playback to remove.
   if (install_sound_input(driverSonido, MIDI_NONE) != 0) {
      TerminarSiSenal();
      AvisarOperador("No se permite la grabacion");
      remove_sound();
      TerminarTest();
   }
   InformeCapacidadSonido();
   remove_sound_input();
   remove_sound();
   TerminarTest();
}

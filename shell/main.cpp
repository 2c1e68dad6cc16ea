// Brisalto: the program's entry, its start-up order and its shutdown order.
#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "display/datos_graficos.h"
#include "display/portada.h"
#include "display/tablero.h"
#include "engine/buffers.h"
#include "engine/captura.h"
#include "engine/cortesia.h"
#include "engine/ciclo.h"
#include "engine/datos_voz.h"
#include "comun/guardian.h"
#include "comun/puerto_serie.h"
#include "engine/registro.h"
#include "engine/reproduccion.h"
#include "engine/sonidos_identificacion.h"
#include "setup/setup.h"
#include "shell/arranque.h"
#include "display/consola.h"
#include "shell/bucle_dialogo.h"
#include "shell/dialogos.h"
#include "comun/errores.h"
#include "comun/parametros.h"
#include "comun/segundos.h"
#include "comun/senales.h"
#include "comun/suelta_final.h"
#include "shell/capacidad_sonido.h"
#include "engine/historial.h"
#include "platform/temporizador.h"
#include "shell/claves_estacion.h"
#include "shell/guardar_estacion.h"
#include "shell/leer_estacion.h"
#include "shell/linea_ordenes.h"
#include "shell/voz_estacion.h"

// A station run (--estacion): what its file set beyond the parameters.
static int enEstacion = FALSE;
static Estacion estacion;

// Steps 5 to 13: the dialog screen, datos.dat and the video dialog; the
// capability test when TEST is ticked.
static void DialogoVideo()
{
   PonerPantallaDialogo();
   datos_graficos = CargarDatosGraficos("datos.dat");
   if (datos_graficos == NULL)
      RutinaError("Error al cargar el archivo DATOS.DAT\n");
   FondoDialogoVideo();
   HacerDialogo(dialogoOpcionesVideo, -1);
   TerminarSiSenal();
   LeerVideoPrimeraParte(dialogoOpcionesVideo);
   if (TestPedido(dialogoOpcionesVideo))
      TestSonido();
   LeerVideoSegundaParte(dialogoOpcionesVideo);
}

// Step 14.
static void PonerPantallaElegida()
{
   allegro_error[0] = '\0';
   if (set_gfx_mode(tipoPantalla, anchoX, altoY, 0, 0) != 0)
      RutinaErrorControlador("Error video!! Cambie driver o Resolucion de video\n");
}

// Step 16: the PTT port opened and released, its watchdog, and its release
// should a signal end the process.
static void AbrirPtt()
{
   InicializaPuertoSerie(puerto_com);
   PuertoSerie(puerto_com, FALSE);
   if (!PuertoAbierto())
      return;
   IniciarGuardian(SoltarLlaveVencida, SoltarParaParada, ReanudarTrasParada);
   InstalarSueltaFinal(SoltarAlTerminar);
}

// Step 21.
static void CargarVoz()
{
   if (balizaActiva) {
      datos_voz = CargarDatosVoz("voz.dat");
      if (datos_voz == NULL)
         RutinaError("Error al cargar el archivo VOZ.DAT\n");
   }
}

// --guardar-estacion: the choices of both dialogs into the station file. A
// file that cannot be written is told, and the run goes on with the choices.
static void GuardarEleccion(const char *fichero)
{
   char error[LARGO_ERROR_ESTACION];
   if (GuardarEstacion(fichero, error, sizeof(error)))
      fprintf(stderr, "Estacion guardada en \"%s\"\n", fichero);
   else
      fprintf(stderr, "%s\n", error);
}

// Steps 16 to 22: the serial port and its watchdog, the repeater dialog, the working bitmaps
// and voz.dat. With `guardarEn`, the dialogs' choices are saved there.
static void DialogoRepetidor(const char *guardarEn)
{
   AbrirPtt();
   FondoDialogoRepetidor();
   HacerDialogo(dialogo, -1);
   TerminarSiSenal();
   if (guardarEn != NULL)
      GuardarEleccion(guardarEn);
   LeerEfecto(dialogo);
   CrearBitmapsTrabajo();
   LeerRepetidor(dialogo);
   CargarVoz();
   LeerTiempoBaliza(dialogo);
}

// The start with arguments and a station run without a screen: status lines
// on stdout, ended by a signal or, on a terminal, by Enter.
static void PrepararModoConsola(const char *ficheroEstacion)
{
   char quien[320] = "Brisalto v1.2.1B";
   if (ficheroEstacion != NULL)
      snprintf(quien, sizeof(quien), "Brisalto v1.2.1B: estacion \"%s\"", ficheroEstacion);
   modoConsola = TRUE;
   VigilarEntradaConsola();
   if (isatty(STDIN_FILENO))
      fprintf(stderr, "%s en modo consola: Enter o Ctrl+C para terminar\n", quien);
   else
      fprintf(stderr, "%s en modo consola: SIGINT o SIGTERM para terminar\n", quien);
}

// A station run with pantalla = si on a display: the chosen screen and the
// dashboard's datafile, a key to end it, as after the interactive dialogs.
static void PantallaEstacion()
{
   set_color_depth(8);
   PonerPantallaElegida();
   install_keyboard();
   install_timer();
   datos_graficos = CargarDatosGraficos("datos.dat");
   if (datos_graficos == NULL)
      RutinaError("Error al cargar el archivo DATOS.DAT\n");
}

// --estacion: the station file instead of the dialogs, then what the
// interactive start does after them: the port opened, released and
// watched, the working bitmaps (with a screen), voz.dat. FALSE, with the
// file's fault on stderr and nothing opened, when the file does not read
// (nor the recorded identification it names).
static int ArrancarEstacion(const char *fichero)
{
   char error[LARGO_ERROR_ESTACION];
   EstacionInicial(&estacion);
   if (!LeerEstacion(fichero, &estacion, error, sizeof(error)) ||
       !CargarVozEstacion(fichero, &estacion, error, sizeof(error))) {
      fprintf(stderr, "%s\n", error);
      return FALSE;
   }
   enEstacion = TRUE;
   avisosSinVentana = TRUE;
   int conPantalla = IniciarBibliotecaEstacion(estacion.pantalla);
   AplicarEstacion(&estacion);
   // Never the title screen: it would key the transmitter at every restart.
   parametroPortada = FALSE;
   if (conPantalla) {
      PantallaEstacion();
   } else {
      consolaConFecha = TRUE;
      PrepararModoConsola(fichero);
   }
   AbrirPtt();
   if (conPantalla)
      CrearBitmapsTrabajo();
   CargarVoz();
   return TRUE;
}

// Steps 23 to 33. An end requested during the title screen stops the start
// where it stands.
static void ArrancarMotor()
{
   CopiarParametrosMotor();
   allegro_error[0] = '\0';
   if (install_sound(driverSonido, MIDI_NONE, "") == -1)
      RutinaErrorControlador("No se puede instalar el controlador de sonido\n");
   if (!CrearSonidosIdentificacion(get_mixer_frequency()) || !CrearTonosCortesia(get_mixer_frequency()))
      RutinaError("No hay memoria para crear la identificacion y el tono de cortesia\n");
   if (!modoConsola && parametroPortada)
      MostrarPortada();
   if (finPedido)
      return;
   if (!modoConsola)
      MuestraTablero();
   MostrarVideo(1);
   allegro_error[0] = '\0';
   if (install_sound_input(driverSonido, MIDI_NONE) != 0)
      RutinaErrorControlador("No se puede instalar para grabar\nCierre la aplicacion que usa el canal de sonido\n");
   set_volume(volumenMaestro, volumenMaestro);
   set_sound_input_source(parametroGrabar);
   estereoSample = FALSE;
   radioSample = parametroKhz;
   if (parametroRepe && !CrearSonidoRepe())
      RutinaError("No hay memoria para crear buffer Repetidor\n");
   segundos = 0;
   install_int_ex(inc_segundos, BPS_TO_TIMER(1));
   TemporizadorEnReposo(TRUE);
   // A device that does not open at this first start is a failure of the
   // install, with the device and the reason from the driver; one lost
   // later is tried again by the driver.
   allegro_error[0] = '\0';
   tamBuffer = start_sound_input(radioSample, bitsSample, estereoSample);
   if (tamBuffer == 0 && allegro_error[0] != '\0')
      RutinaErrorControlador("No se puede instalar para grabar\nCierre la aplicacion que usa el canal de sonido\n");
   if (tamBuffer == 0)
      RutinaError("No se ha podido crear buffer para grabar\n");
   bufferSonido = (unsigned char *)malloc((size_t)tamBuffer * bitsSample);
   if (bufferSonido == NULL)
      RutinaError("No hay memoria para crear memoria intermedia para Repetidor\n");
   memset(bufferSonido, 0x80, tamBuffer);
   InicializaArrayBuffer(tamBuffer);
}

// Steps 34 and 35; a station run first keeps the previous run's files. On
// failure `aviso` gets what the operator is told.
static int AbrirFicheros(char *aviso, size_t largo)
{
   if (enEstacion) {
      if (!GuardarHistorial(aviso, largo))
         return FALSE;
      RecortarHistorial(estacion.historialMaxMb);
   }
   if (!AbrirGrabacionRaw()) {
      snprintf(aviso, largo, "No se puede abrir grabar.raw: %s\n", causaApertura);
      return FALSE;
   }
   if (!AbrirLog()) {
      snprintf(aviso, largo, "No se puede abrir log.txt: %s\n", causaApertura);
      CerrarGrabacionRaw();
      return FALSE;
   }
   return TRUE;
}

// Shutdown steps 1 to 3.
static void CerrarFicheros()
{
   VolcarPendientes();
   CerrarLog();
   CerrarGrabacionRaw();
}

// Shutdown steps 4 to 15. Safe from any point of the engine start: what
// was not started yet is left alone (the library's calls do nothing then).
static void ApagarMotor()
{
   EliminaArrayBuffer();
   stop_sound_input();
   free(bufferSonido);
   bufferSonido = NULL;
   TemporizadorEnReposo(FALSE);
   remove_timer();
   remove_sound_input();
   remove_sound();
   DestruirBitmapsTrabajo();
   if (datos_graficos != NULL) {
      unload_datafile(datos_graficos);
      datos_graficos = NULL;
   }
   if (balizaActiva && datos_voz != NULL) {
      unload_datafile(datos_voz);
      datos_voz = NULL;
   }
   if (parametroRepe)
      DestruirSonidoRepe();
   DestruirSonidosIdentificacion();
   DestruirTonosCortesia();
   if (puerto_com != PUERTO_VOX) {
      PuertoSerie(puerto_com, FALSE);
      TerminarGuardian();
      QuitarSueltaFinal();
      EliminarPuertoSerie();
   }
   remove_mouse();
   remove_keyboard();
   if (!modoConsola)
      set_gfx_mode(GFX_TEXT, 80, 25, 0, 0);
}

int main(int argc, char **argv)
{
   char aviso[256];
   char error[LARGO_ERROR_ESTACION];
   const char *fichero = NULL;
   int modo = ModoArranque(argc, argv, &fichero);

   RestablecerParametros();
   if (modo == ARRANQUE_ERRONEO)
      return ESTADO_ESTACION_ERRONEA;
   if (modo == ARRANQUE_ESTACION) {
      if (!ArrancarEstacion(fichero))
         return ESTADO_ESTACION_ERRONEA;
   } else if (modo == ARRANQUE_ARGUMENTOS) {
      IniciarBiblioteca(TRUE);
      PrepararModoConsola(NULL);
   } else {
      if (modo == ARRANQUE_GUARDAR_ESTACION && !DestinoEstacionValido(fichero, error, sizeof(error))) {
         fprintf(stderr, "%s\n", error);
         return ESTADO_ESTACION_ERRONEA;
      }
      IniciarBiblioteca(FALSE);
      DialogoVideo();
      PonerPantallaElegida();
      if (parametroSetup) {
         // The setup utility never looks at an end request: from now on the
         // system ends it on these signals.
         SenalesDeFinPorDefecto();
         TerminarSiSenal();
         return setup_main();
      }
      DialogoRepetidor(fichero);
   }
   InstalarSenales();
   ArrancarMotor();
   if (finPedido) {
      // Ended before the cycle: log.txt and grabar.raw of the previous run
      // are left as they are.
      ApagarMotor();
      allegro_exit();
      return 0;
   }
   if (!AbrirFicheros(aviso, sizeof(aviso))) {
      ApagarMotor();
      AvisarOperador(aviso);
      allegro_exit();
      return 255;
   }
   PrepararCiclo();
   CicloRepetidor();
   CerrarFicheros();
   ApagarMotor();
   allegro_exit();
   return 0;
}
END_OF_MAIN()

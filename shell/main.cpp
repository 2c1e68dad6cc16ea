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
#include "engine/control_remoto.h"
#include "engine/datos_voz.h"
#include "engine/tono_ctcss_tx.h"
#include "engine/fichero_estado.h"
#include "comun/guardian.h"
#include "comun/llave_transmisor.h"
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
#include "comun/supervision.h"
#include "shell/capacidad_sonido.h"
#include "engine/historial.h"
#include "platform/cerrojo.h"
#include "platform/diario.h"
#include "platform/temporizador.h"
#include "shell/claves_estacion.h"
#include "shell/comprobar_estacion.h"
#include "shell/guardar_estacion.h"
#include "shell/leer_estacion.h"
#include "shell/linea_ordenes.h"
#include "shell/recarga_estacion.h"
#include "shell/voz_estacion.h"

// A station run (--estacion): what its file set beyond the parameters. With
// --guardar-estacion, the file's station the dialogs start from.
static int enEstacion = FALSE;
static Estacion estacion;

// A start refused because another program runs on the working directory:
// nothing was opened, renamed or keyed.
constexpr int ESTADO_OTRA_INSTANCIA = 3;

// The working directory for this program alone, for the whole run: taken
// before the PTT device is opened and before log.txt, grabar.raw or the
// history are touched. When another program holds it, or it cannot be
// taken, the operator is told (after the library's screen is put back in
// text mode, when it is up) and the program ends: ESTADO_OTRA_INSTANCIA, or
// ESTADO_FALLO_PERMANENTE (the directory not writable).
static void ReservarDirectorio()
{
   pid_t dueno = 0;
   const char *causa = "";
   int tomado = TomarCerrojo("brisalto.lock", 0644, &dueno, &causa);
   if (tomado == CERROJO_TOMADO)
      return;
   char aviso[160];
   int estado = ESTADO_OTRA_INSTANCIA;
   if (tomado == CERROJO_FALLIDO) {
      snprintf(aviso, sizeof(aviso), "No se puede tomar brisalto.lock: %s\n", causa);
      estado = ESTADO_FALLO_PERMANENTE;
   } else if (dueno > 0) {
      snprintf(aviso, sizeof(aviso), "Otra instancia de Brisalto (pid %d) ya usa este directorio\n", (int)dueno);
   } else {
      snprintf(aviso, sizeof(aviso), "Otra instancia de Brisalto ya usa este directorio\n");
   }
   if (system_driver != NULL)
      set_gfx_mode(GFX_TEXT, 80, 25, 0, 0);
   AvisarOperador(aviso);
   allegro_exit();
   exit(estado);
}

// The 320x200 dialog screen, datos.dat (the dialogs' backdrops and the
// dashboard), the video dialog read into the parameters; the capability
// test, which ends the program, when TEST is ticked.
static void DialogoVideo()
{
   PonerPantallaDialogo();
   datos_graficos = CargarDatosGraficos("datos.dat");
   if (datos_graficos == NULL)
      RutinaErrorPermanente("Error al cargar el archivo DATOS.DAT\n");
   FondoDialogoVideo();
   HacerDialogo(dialogoOpcionesVideo, -1);
   TerminarSiSenal();
   LeerVideoPrimeraParte(dialogoOpcionesVideo);
   if (TestPedido(dialogoOpcionesVideo))
      TestSonido();
   LeerVideoSegundaParte(dialogoOpcionesVideo);
}

// The screen chosen in the video dialog (driver, size, refresh rate); one
// that cannot be set is fatal, with the library's reason.
static void PonerPantallaElegida()
{
   allegro_error[0] = '\0';
   if (set_gfx_mode(tipoPantalla, anchoX, altoY, 0, 0) != 0)
      RutinaErrorControlador("Error video!! Cambie driver o Resolucion de video\n");
}

// The PTT device opened and released at once, then the transmitter watchdog
// and the release that runs should a signal end the process: for a device
// that does not open yet too, which is opened later.
static void AbrirPtt()
{
   AbrirLlave();
   Llavear(FALSE);
   if (puerto_com == PUERTO_VOX)
      return;
   IniciarGuardian(SoltarLlaveVencida, SoltarParaParada, ReanudarTrasParada);
   InstalarSueltaFinal(SoltarAlTerminar);
}

// voz.dat, only with the voice beacon on; fatal when it does not load.
static void CargarVoz()
{
   if (balizaActiva) {
      datos_voz = CargarDatosVoz("voz.dat");
      if (datos_voz == NULL)
         RutinaErrorPermanente("Error al cargar el archivo VOZ.DAT\n");
   }
}

// --guardar-estacion's dialogs need a display; without one the station file
// is written by hand (the start with arguments would not write it).
constexpr const char *CONSEJO_GUARDAR_SIN_PANTALLA =
   "--guardar-estacion la necesita para sus dialogos; sin ella, escriba el fichero de estacion a mano "
   "(README, \"The station file\") y pongalo en el aire con --estacion";

// --guardar-estacion: the choices of both dialogs into the station file. A
// file that cannot be written is told, and the run goes on with the choices.
static void GuardarEleccion(const char *fichero)
{
   char error[LARGO_ERROR_ESTACION];
   if (GuardarEstacion(fichero, &estacion, error, sizeof(error)))
      fprintf(stderr, "Estacion guardada en \"%s\"\n", fichero);
   else
      fprintf(stderr, "%s\n", error);
}

// The PTT device and its watchdog, the repeater dialog read into the
// parameters, the level meter's working bitmaps, voz.dat and the beacon's
// period. With `guardarEn`, the dialogs' choices are saved there.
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

// A fatal error's last status line: its message's first line and the
// driver's reason.
static void FinPorErrorConsola(const char *mensaje, const char *motivo)
{
   char linea[512];
   int largo = (int)strcspn(mensaje, "\n");
   if (motivo[0] != '\0')
      snprintf(linea, sizeof(linea), "error: %.*s (%s)", largo, mensaje, motivo);
   else
      snprintf(linea, sizeof(linea), "error: %.*s", largo, mensaje);
   EscribirFinConsola(linea);
}

// The last status line of a run ended on request: the signal, or Enter.
static void FinPedidoConsola()
{
   char motivo[32] = "Enter";
   if (senalFin != 0)
      snprintf(motivo, sizeof(motivo), "SIG%s", sigabbrev_np(senalFin));
   EscribirFinConsola(motivo);
}

// The start with arguments and a station run without a screen: status lines
// on stdout, ended by a signal or, on a terminal, by Enter; the banner names
// every way to end it (and a station run's reload), the last line tells
// which one did.
static void PrepararModoConsola(const char *ficheroEstacion)
{
   char quien[320] = "Brisalto v1.2.1B";
   if (ficheroEstacion != NULL)
      snprintf(quien, sizeof(quien), "Brisalto v1.2.1B: estacion \"%s\"", ficheroEstacion);
   modoConsola = TRUE;
   alTerminarPorError = FinPorErrorConsola;
   VigilarEntradaConsola();
   if (ficheroEstacion != NULL && isatty(STDIN_FILENO))
      fprintf(stderr, "%s en modo consola: Enter, Ctrl+C o SIGTERM para terminar, SIGHUP para recargar\n", quien);
   else if (ficheroEstacion != NULL)
      fprintf(stderr, "%s en modo consola: SIGINT o SIGTERM para terminar, SIGHUP para recargar\n", quien);
   else if (isatty(STDIN_FILENO))
      fprintf(stderr, "%s en modo consola: Enter, Ctrl+C, SIGTERM o SIGHUP para terminar\n", quien);
   else
      fprintf(stderr, "%s en modo consola: SIGINT, SIGTERM o SIGHUP para terminar\n", quien);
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
      RutinaErrorPermanente("Error al cargar el archivo DATOS.DAT\n");
}

// --estacion: the station file instead of the dialogs, then what the
// interactive start does after them: the port opened, released and
// watched, the working bitmaps (with a screen), voz.dat. From the library's
// start on, SIGHUP asks for the file to be read again, carried out by the
// cycle's passes. FALSE, with the file's fault on stderr and nothing opened,
// when the file does not read (nor the recorded identification it names).
static int ArrancarEstacion(const char *fichero)
{
   char error[LARGO_ERROR_ESTACION];
   EstacionInicial(&estacion);
   Estacion base = estacion;
   if (!LeerEstacion(fichero, &estacion, error, sizeof(error)) ||
       !CargarVozEstacion(fichero, &estacion, error, sizeof(error))) {
      fprintf(stderr, "%s%s\n", PrefijoDiario(PRIORIDAD_ERROR), error);
      return FALSE;
   }
   enEstacion = TRUE;
   avisosSinVentana = TRUE;
   ReservarDirectorio();
   SighupPideRecarga();
   PrepararRecarga(fichero, &base, &estacion);
   int conPantalla = IniciarBibliotecaEstacion(estacion.pantalla);
   AplicarEstacion(&estacion);
   // Never the title screen: it would key the transmitter at every restart.
   parametroPortada = FALSE;
   if (conPantalla) {
      PantallaEstacion();
   } else {
      // The journal dates every line itself.
      consolaConFecha = !EnDiario(STDOUT_FILENO);
      PrepararModoConsola(fichero);
   }
   AbrirPtt();
   if (conPantalla)
      CrearBitmapsTrabajo();
   CargarVoz();
   return TRUE;
}

// The run's state outputs: the dashboard, or the console lines without a
// screen; systemd's status; the status file.
static void SuscribirSalidasEstado()
{
   SuscribirSalidaEstado(modoConsola ? &salidaConsola : &salidaTablero);
   SuscribirSalidaEstado(&salidaServicio);
   SuscribirSalidaEstado(&salidaFicheroEstado);
}

// The engine's start: the parameters it runs on, the sound output, the
// title screen and the dashboard (with a screen), the sound input and its
// source, the recording buffer, the seconds counter, the capture started
// and its block buffers. An end requested during the title screen stops
// the start where it stands.
static void ArrancarMotor()
{
   CopiarParametrosMotor();
   allegro_error[0] = '\0';
   if (install_sound(driverSonido, MIDI_NONE, "") == -1)
      RutinaErrorControlador("No se puede instalar el controlador de sonido\n");
   if (!CrearSonidosIdentificacion(get_mixer_frequency()) || !CrearTonosCortesia(get_mixer_frequency()))
      RutinaError("No hay memoria para crear la identificacion y el tono de cortesia\n");
   if (!CrearTonoCtcssTx(get_mixer_frequency()))
      RutinaError("No hay memoria para crear el subtono de transmision\n");
   if (!modoConsola && parametroPortada)
      MostrarPortada();
   if (finPedido)
      return;
   if (!modoConsola)
      MuestraTablero();
   SuscribirSalidasEstado();
   AnunciarImagen(IMAGEN_ESTADO_ESPERA);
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

// grabar.raw and log.txt opened; a station run first keeps the previous
// run's files. On failure `aviso` gets what the operator is told.
static int AbrirFicheros(char *aviso, size_t largo)
{
   if (enEstacion) {
      std::vector<std::string> guardados;
      if (!GuardarHistorial(&guardados, aviso, largo))
         return FALSE;
      RecortarHistorial(estacion.historialMaxMb, guardados, time(NULL));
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

// The blocks still queued into grabar.raw, then log.txt and grabar.raw
// closed.
static void CerrarFicheros()
{
   VolcarPendientes();
   CerrarLog();
   CerrarGrabacionRaw();
}

// Everything the start opened: the capture and its buffers,
// the timers, the sound, the working bitmaps, the datafiles, the recording,
// the PTT device released and closed with its watchdog, the mouse and the
// keyboard, and the text screen back. Safe from any point of the engine
// start: what was not started yet is left alone (the library's calls do
// nothing then).
static void ApagarMotor()
{
   EliminaArrayBuffer();
   stop_sound_input();
   free(bufferSonido);
   bufferSonido = NULL;
   TemporizadorEnReposo(FALSE);
   remove_timer();
   DestruirTonoCtcssTx();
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
   // A reload may have moved the PTT device to or from VOX: each of these
   // does nothing where there is nothing to do.
   Llavear(FALSE);
   TerminarGuardian();
   QuitarSueltaFinal();
   CerrarLlave();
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
   IniciarSupervision();
   if (modo == ARRANQUE_AYUDA)
      return 0;
   if (modo == ARRANQUE_ERRONEO)
      return ESTADO_ESTACION_ERRONEA;
   if (modo == ARRANQUE_COMPROBAR_ESTACION)
      return ComprobarEstacion(fichero);
   if (modo == ARRANQUE_ESTACION) {
      if (!ArrancarEstacion(fichero))
         return ESTADO_ESTACION_ERRONEA;
   } else if (modo == ARRANQUE_ARGUMENTOS) {
      ReservarDirectorio();
      IniciarBiblioteca(TRUE);
      PrepararModoConsola(NULL);
   } else {
      if (modo == ARRANQUE_GUARDAR_ESTACION) {
         if (!PrepararGuardarEstacion(fichero, &estacion, error, sizeof(error))) {
            fprintf(stderr, "%s\n", error);
            return ESTADO_ESTACION_ERRONEA;
         }
         consejoSinPantalla = CONSEJO_GUARDAR_SIN_PANTALLA;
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
      ReservarDirectorio();
      DialogoRepetidor(fichero);
   }
   InstalarSenales();
   ArrancarMotor();
   if (finPedido) {
      // Ended before the cycle: log.txt and grabar.raw of the previous run
      // are left as they are.
      ServicioParando();
      ApagarMotor();
      FinPedidoConsola();
      allegro_exit();
      return 0;
   }
   if (!AbrirFicheros(aviso, sizeof(aviso))) {
      ApagarMotor();
      AvisarOperador(aviso);
      FinPorErrorConsola(aviso, "");
      allegro_exit();
      return ESTADO_FALLO_PERMANENTE;
   }
   ServicioListo();
   PrepararCiclo();
   IniciarControlRemoto();
   IniciarFicheroEstado();
   CicloRepetidor();
   ServicioParando();
   TerminarFicheroEstado();
   TerminarControlRemoto();
   CerrarFicheros();
   ApagarMotor();
   FinPedidoConsola();
   allegro_exit();
   return 0;
}
END_OF_MAIN()

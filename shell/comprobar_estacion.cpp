#include "shell/comprobar_estacion.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "comun/parametros.h"
#include "comun/llave_transmisor.h"
#include "platform/diario.h"
#include "platform/digi_comun.h"
#include "shell/arranque.h"
#include "shell/leer_estacion.h"
#include "shell/linea_ordenes.h"
#include "shell/voz_estacion.h"

// What a check found.
enum {
   COMPROBADO_BIEN,   // there and usable
   COMPROBADO_FALTA,  // not there yet, or in use: it may come
   COMPROBADO_MAL     // there, but it cannot be used
};

static const char *const palabrasComprobado[3] = {"bien", "falta", "mal"};

static void Informar(const char *que, int resultado, const std::string &detalle)
{
   printf("%s: %s: %s\n", que, palabrasComprobado[resultado], detalle.c_str());
}

// ---------------------------------------------------------------------------
// The settings

static std::string Numero(int numero)
{
   return std::to_string(numero);
}

static std::string RutaONinguna(const char *ruta)
{
   return ruta[0] != '\0' ? ruta : "(ninguno)";
}

static std::string SiNo(int valor)
{
   return valor ? MARCADA : NO_MARCADA;
}

static std::string TonoONinguno(int decimas)
{
   if (decimas == 0)
      return "(ninguno)";
   char texto[16];
   TextoTonoCtcss(decimas, texto, sizeof(texto));
   return texto;
}

static std::string ValorIdentificacion(int modo)
{
   if (modo == IDENTIFICACION_CW_VOZ)
      return valoresIdentificacion[2];
   return valoresIdentificacion[modo == IDENTIFICACION_VOZ ? 1 : 0];
}

// The control's PIN is the station's key: only whether there is one, and
// its length, are printed.
static std::string PinOculto(const char *pin)
{
   if (pin[0] == '\0')
      return "(ninguno)";
   return "(puesto, " + std::to_string(strlen(pin)) + " cifras)";
}

// The value of own key `i` as the file writes it; "(ninguno)" or "(sin
// limite)" for what a key left out leaves unset.
static std::string ValorPropio(const Estacion *e, int i)
{
   switch (i) {
   case PROPIA_PANTALLA:
      return SiNo(e->pantalla);
   case PROPIA_DISPOSITIVO_COM1:
   case PROPIA_DISPOSITIVO_COM2:
   case PROPIA_DISPOSITIVO_COM3:
   case PROPIA_DISPOSITIVO_COM4:
      return e->dispositivoCom[i - PROPIA_DISPOSITIVO_COM1];
   case PROPIA_LINEA_PTT:
      return valoresLineaPtt[e->lineaPtt == LINEA_PTT_DTR ? 1 : 0];
   case PROPIA_PTT_INVERTIDO:
      return SiNo(e->pttInvertido);
   case PROPIA_DISPOSITIVO_CM108:
      return e->dispositivoCm108;
   case PROPIA_GPIO_CM108:
      return Numero(e->gpioCm108);
   case PROPIA_HISTORIAL_MAX_MB:
      return e->historialMaxMb == HISTORIAL_SIN_LIMITE ? "(sin limite)" : Numero(e->historialMaxMb);
   case PROPIA_INDICATIVO:
      return RutaONinguna(e->indicativo);
   case PROPIA_IDENTIFICACION:
      return ValorIdentificacion(e->modoIdentificacion);
   case PROPIA_VOZ_IDENTIFICACION:
      return RutaONinguna(e->vozIdentificacion);
   case PROPIA_INTERVALO_IDENTIFICACION:
      return Numero(e->minutosIdentificacion);
   case PROPIA_SILENCIO_IDENTIFICACION:
      return Numero(e->silencioIdentificacion);
   case PROPIA_CW_PPM:
      return Numero(e->cwPpm);
   case PROPIA_CW_TONO_HZ:
      return Numero(e->cwTonoHz);
   case PROPIA_TONO_CORTESIA:
      return SiNo(e->tonoCortesia);
   case PROPIA_CTCSS_HZ:
      return TonoONinguno(e->ctcssDecimas);
   case PROPIA_CTCSS_TX_HZ:
      return TonoONinguno(e->ctcssTxDecimas);
   case PROPIA_CTCSS_TX_NIVEL:
      return Numero(e->ctcssTxNivel);
   case PROPIA_FICHERO_ESTADO:
      return RutaONinguna(e->ficheroEstado);
   case PROPIA_ROTACION:
      return valoresRotacion[e->rotacionDiaria ? 1 : 0];
   case PROPIA_COS:
      return nombresCos[e->lineaCos];
   case PROPIA_COS_INVERTIDO:
      return SiNo(e->cosInvertido);
   default:
      return PinOculto(e->pinControl);
   }
}

// The value of dialog option `i`; PUERTO TX's extra value when the file set it.
static std::string ValorOpcion(const Estacion *e, int i)
{
   const OpcionDialogo *opcion = &opcionesDialogos[i];
   if (opcion->conPuertosExtra && ValorPuertoExtra(e) != NULL)
      return ValorPuertoExtra(e);
   return TextoSeleccion(opcion, e->seleccion[i]);
}

static void ImprimirValor(const Estacion *e, int k, const char *clave, const std::string &valor)
{
   printf("  %s  %s = %s\n", e->enFichero[k] ? "fichero" : "inicial", clave, valor.c_str());
}

static void ImprimirValores(const char *fichero, const Estacion *e)
{
   printf("Fichero de estacion \"%s\": bien; sus valores (fichero: los del fichero; inicial: la eleccion inicial "
          "de una clave que no esta):\n",
          fichero);
   for (int i = 0; i < OPCIONES_DIALOGOS; i++)
      ImprimirValor(e, i, opcionesDialogos[i].clave, ValorOpcion(e, i));
   for (int i = 0; i < CLAVES_PROPIAS; i++)
      ImprimirValor(e, OPCIONES_DIALOGOS + i, clavesPropias[i], ValorPropio(e, i));
}

// ---------------------------------------------------------------------------
// The PTT device, never opened: opening a serial line raises its lines.

static const char *TipoFichero(mode_t modo)
{
   if (S_ISREG(modo))
      return "es un fichero normal";
   if (S_ISDIR(modo))
      return "es un directorio";
   if (S_ISBLK(modo))
      return "es un dispositivo de bloques";
   return "no es un fichero de dispositivo";
}

static int ComprobarDispositivo(const char *ruta, std::string *detalle)
{
   struct stat datos;
   if (stat(ruta, &datos) != 0) {
      int error = errno;
      *detalle = std::string(ruta) + ": " + strerror(error);
      if (error != ENOENT)
         return COMPROBADO_MAL;
      *detalle += "; la estacion transmite sin PTT hasta que aparezca, y lo busca cada 3 s";
      return COMPROBADO_FALTA;
   }
   if (!S_ISCHR(datos.st_mode)) {
      *detalle = std::string(ruta) + ": no es un dispositivo de caracteres (" + TipoFichero(datos.st_mode) + ")";
      return COMPROBADO_MAL;
   }
   if (access(ruta, R_OK | W_OK) != 0) {
      *detalle = std::string(ruta) + ": " + strerror(errno) + ": este usuario no lo puede leer y escribir";
      return COMPROBADO_MAL;
   }
   *detalle = std::string(ruta) + ": un dispositivo de caracteres que este usuario puede leer y escribir (no se abre)";
   return COMPROBADO_BIEN;
}

// After AplicarEstacion: the device of PUERTO TX, or nothing with VOX.
static int ComprobarPtt()
{
   if (puerto_com == PUERTO_VOX) {
      printf("PTT: VOX: no hay dispositivo de PTT\n");
      return COMPROBADO_BIEN;
   }
   char que[64];
   const char *ruta;
   if (puerto_com == PUERTO_CM108) {
      snprintf(que, sizeof(que), "PTT CM108 (GPIO%d)", gpioCm108);
      ruta = dispositivoCm108;
   } else {
      snprintf(que, sizeof(que), "PTT COM%d (%s)", puerto_com, valoresLineaPtt[lineaPtt == LINEA_PTT_DTR ? 1 : 0]);
      ruta = dispositivoCom[puerto_com - 1];
   }
   std::string detalle;
   int resultado = ComprobarDispositivo(ruta, &detalle);
   Informar(que, resultado, detalle);
   return resultado;
}

// ---------------------------------------------------------------------------
// The sound

// The installed program reads the service's allegro.cfg, as the unit has
// it (ALLEGRO=/etc/brisalto), unless ALLEGRO says otherwise.
static void ConfiguracionDelServicio()
{
   char ejecutable[1024];
   ssize_t largo = readlink("/proc/self/exe", ejecutable, sizeof(ejecutable) - 1);
   if (largo <= 0 || getenv("ALLEGRO") != NULL)
      return;
   ejecutable[largo] = '\0';
   if (strcmp(ejecutable, BRISALTO_DIR_PROGRAMA "/brisalto") == 0)
      setenv("ALLEGRO", BRISALTO_DIR_CONFIGURACION, 1);
}

static std::string ConfiguracionEnUso()
{
   char ruta[1024];
   if (find_allegro_resource(ruta, "allegro.cfg", NULL, NULL, NULL, NULL, NULL, sizeof(ruta)) == 0)
      return std::string("allegro.cfg ") + ruta;
   return "sin allegro.cfg";
}

// A sound device refused: not there (a card not plugged in, or not yet
// found at boot) or in use by another program may come; anything else is a
// fault of the device or of allegro.cfg.
static int FalloSonido(std::string *detalle)
{
   *detalle = allegro_error[0] != '\0' ? allegro_error : "el controlador de sonido no se instala";
   if (errorAperturaSonido == ENOENT || errorAperturaSonido == ENODEV)
      return COMPROBADO_FALTA;
   if (errorAperturaSonido == EBUSY) {
      *detalle += " (en uso por otro programa)";
      return COMPROBADO_FALTA;
   }
   return COMPROBADO_MAL;
}

// The capture at FREC Hz and BIT bits, mono, started and stopped at once.
static int EmpezarCaptura(std::string *detalle)
{
   std::string formato = Numero(parametroKhz) + " Hz con " + Numero(bitsSample) + " bits en mono";
   int tam = start_sound_input(parametroKhz, bitsSample, FALSE);
   stop_sound_input();
   if (tam != 0) {
      *detalle = std::string(digi_driver->ascii_name) + ": graba " + formato + " (abierto y cerrado)";
      return COMPROBADO_BIEN;
   }
   if (allegro_error[0] != '\0')
      return FalloSonido(detalle);
   *detalle = std::string(digi_driver->ascii_name) + ": no graba " + formato;
   return COMPROBADO_MAL;
}

// As the engine's start has it: the output installed (the library needs it
// for the input), the input installed, the capture started; then all of it
// closed again.
static int AbrirCaptura(std::string *detalle)
{
   errorAperturaSonido = 0;
   allegro_error[0] = '\0';
   if (install_sound(driverSonido, MIDI_NONE, "") == -1)
      return FalloSonido(detalle);
   int resultado;
   if (install_sound_input(driverSonido, MIDI_NONE) != 0)
      resultado = FalloSonido(detalle);
   else
      resultado = EmpezarCaptura(detalle);
   remove_sound_input();
   remove_sound();
   return resultado;
}

static int ComprobarSonido()
{
   std::string detalle;
   int resultado = AbrirCaptura(&detalle);
   Informar(("Sonido (" + ConfiguracionEnUso() + ")").c_str(), resultado, detalle);
   return resultado;
}

// ---------------------------------------------------------------------------

static int Peor(int a, int b)
{
   return a > b ? a : b;
}

int ComprobarEstacion(const char *fichero)
{
   char error[LARGO_ERROR_ESTACION];
   Estacion estacion;
   EstacionInicial(&estacion);
   if (!LeerEstacion(fichero, &estacion, error, sizeof(error)) ||
       !CargarVozEstacion(fichero, &estacion, error, sizeof(error))) {
      fprintf(stderr, "%s%s\n", PrefijoDiario(PRIORIDAD_ERROR), error);
      return ESTADO_ESTACION_ERRONEA;
   }
   ImprimirValores(fichero, &estacion);
   ConfiguracionDelServicio();
   IniciarBiblioteca(TRUE);
   AplicarEstacion(&estacion);
   int resultado = ComprobarPtt();
   fflush(stdout);
   resultado = Peor(resultado, ComprobarSonido());
   allegro_exit();
   if (resultado == COMPROBADO_MAL) {
      printf("Estacion \"%s\": no se puede poner en el aire asi\n", fichero);
      return ESTADO_ESTACION_ERRONEA;
   }
   if (resultado == COMPROBADO_FALTA)
      printf("Estacion \"%s\": bien, pero falta un dispositivo; la estacion lo espera\n", fichero);
   else
      printf("Estacion \"%s\": bien\n", fichero);
   return 0;
}

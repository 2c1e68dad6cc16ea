#include "shell/guardar_estacion.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "base/claves_config.h"
#include "base/fichero_entero.h"
#include "platform/fichero_normal.h"
#include "shell/leer_estacion.h"
#include "shell/texto_visible.h"

// A new station file begins with this.
constexpr const char *CABECERA_ESTACION =
   "# Estacion de Brisalto: \"brisalto --estacion FICHERO\" la pone en el aire sin dialogos.\n"
   "# Una clave por opcion de los dialogos, con el valor tal como lo muestra su lista,\n"
   "# o si / no para una casilla. Las claves propias de la estacion (dispositivo_com1..4,\n"
   "# linea_ptt, ptt_invertido, puerto_tx = CM108, dispositivo_cm108, gpio_cm108,\n"
   "# pantalla, historial_max_mb, indicativo y los de la identificacion, tono_cortesia) se escriben\n"
   "# a mano: vease el README.\n"
   "[estacion]\n";

// Permissions of a new file: the station's service reads it as another user.
constexpr mode_t MODO_ESTACION = 0644;

// The value the file gave an option that its dialog's list does not hold
// (puerto_tx = CM108), or NULL.
static const char *ValorFueraDeLista(const Estacion *estacion, const OpcionDialogo *opcion)
{
   return opcion->conPuertosExtra ? ValorPuertoExtra(estacion) : NULL;
}

// The label the dialog shows beside a list ("PUERTO TX").
static const char *Etiqueta(const OpcionDialogo *opcion)
{
   return (const char *)opcion->dialogo[opcion->objeto - 1].dp;
}

static void AvisarFueraDeLista(const char *ruta, const Estacion *estacion)
{
   for (int i = 0; i < OPCIONES_DIALOGOS; i++) {
      const OpcionDialogo *opcion = &opcionesDialogos[i];
      const char *valor = ValorFueraDeLista(estacion, opcion);
      if (valor == NULL)
         continue;
      const char *muestra = TextoSeleccion(opcion, estacion->seleccion[i]);
      fprintf(stderr,
              "Fichero de estacion \"%s\": %s = %s no esta en la lista de %s; el dialogo muestra %s, y el "
              "fichero conserva %s si %s se deja en %s\n",
              TextoVisible(ruta).c_str(), opcion->clave, valor, Etiqueta(opcion), muestra, valor, Etiqueta(opcion),
              muestra);
   }
}

int PrepararGuardarEstacion(const char *ruta, Estacion *estacion, char *error, size_t largo)
{
   EstacionInicial(estacion);
   struct stat info;
   if ((stat(ruta, &info) == 0 || errno != ENOENT) && !LeerEstacion(ruta, estacion, error, largo))
      return FALSE;
   PonerEnDialogos(estacion);
   AvisarFueraDeLista(ruta, estacion);
   return TRUE;
}

static int Falla(char *error, size_t largo, const char *ruta, const char *causa)
{
   std::string mensaje =
      std::string("No se puede guardar la estacion en \"") + ruta + "\": " + causa + "; no se ha guardado nada";
   snprintf(error, largo, "%s", TextoVisible(mensaje).c_str());
   return FALSE;
}

// The dialogs' choices as the file's keys, in the table's order; an option
// that keeps the file's value no list holds is left out, so its line stays.
static std::vector<ClaveConfig> ClavesOpciones(const Estacion *previa)
{
   Estacion ahora = *previa;
   EstacionDeDialogos(&ahora);
   std::vector<ClaveConfig> claves;
   for (int i = 0; i < OPCIONES_DIALOGOS; i++) {
      const OpcionDialogo *opcion = &opcionesDialogos[i];
      if (ValorFueraDeLista(previa, opcion) != NULL && ahora.seleccion[i] == previa->seleccion[i])
         continue;
      claves.push_back({SECCION_ESTACION, opcion->clave, TextoSeleccion(opcion, ahora.seleccion[i])});
   }
   return claves;
}

// Why the file could not be replaced, in the program's words.
static const char *CausaGuardar(int error)
{
   if (error == EFBIG)
      return "pasa del limite de tamano de los ficheros (ulimit -f)";
   return CausaFichero(error, O_WRONLY);
}

int GuardarEstacion(const char *ruta, const Estacion *previa, char *error, size_t largo)
{
   std::string texto;
   int fallo = LeerFicheroEntero(ruta, &texto, texto.max_size());
   if (fallo == ENOENT)
      texto = CABECERA_ESTACION;
   else if (fallo != 0)
      return Falla(error, largo, ruta, CausaFichero(fallo, O_RDONLY));
   QuitarMarcaUtf8(&texto);
   fallo = EscribirFicheroEntero(ruta, PonerClavesConfig(texto, ClavesOpciones(previa)), MODO_ESTACION);
   if (fallo != 0)
      return Falla(error, largo, ruta, CausaGuardar(fallo));
   return TRUE;
}

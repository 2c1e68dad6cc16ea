#include "engine/control_dtmf.h"

#include <allegro.h>
#include <string>

#include "comun/parametros_control.h"

// Longer than any command, so that a long sequence can never pass for one.
constexpr size_t LARGO_SECUENCIA = 32;

// The sequence under way and when its last digit came.
static std::string secuencia;
static long long msUltimoDigito;
static int enCurso;
// The command part of the sequence that ended last.
static std::string orden;
// The last wrong PINs, oldest first, and when the lock ends.
static int fallos[FALLOS_BLOQUEO];
static int cuentaFallos;
static int bloqueado;
static int finBloqueo;

void PrepararControlDtmf()
{
   secuencia.clear();
   orden.clear();
   enCurso = FALSE;
   msUltimoDigito = 0;
   cuentaFallos = 0;
   bloqueado = FALSE;
   finBloqueo = 0;
}

int ControlBloqueado(int ahora)
{
   return (bloqueado && ahora < finBloqueo) ? TRUE : FALSE;
}

int FallosPin(int ahora)
{
   int dentro = 0;
   for (int k = 0; k < cuentaFallos; k++)
      if (ahora - fallos[k] < SEGUNDOS_VENTANA_FALLOS)
         dentro++;
   return dentro;
}

// Keeps the latest FALLOS_BLOQUEO; with them all in the window, the lock.
static int ContarFallo(int ahora)
{
   if (cuentaFallos == FALLOS_BLOQUEO) {
      for (int k = 1; k < FALLOS_BLOQUEO; k++)
         fallos[k - 1] = fallos[k];
      cuentaFallos--;
   }
   fallos[cuentaFallos++] = ahora;
   if (FallosPin(ahora) == FALLOS_BLOQUEO) {
      bloqueado = TRUE;
      finBloqueo = ahora + SEGUNDOS_BLOQUEO;
      cuentaFallos = 0;
   }
   return ORDEN_PIN_INCORRECTO;
}

static int Evaluar(int ahora)
{
   size_t estrella = secuencia.find('*');
   orden = (estrella == std::string::npos) ? "" : secuencia.substr(estrella + 1);
   if (ControlBloqueado(ahora))
      return ORDEN_BLOQUEADA;
   bloqueado = FALSE;
   if (pinControl[0] == '\0' || secuencia.substr(0, estrella) != pinControl)
      return ContarFallo(ahora);
   if (orden == "0")
      return ORDEN_APAGAR;
   if (orden == "1")
      return ORDEN_ENCENDER;
   if (orden == "2")
      return ORDEN_IDENTIFICAR;
   return ORDEN_DESCONOCIDA;
}

int DigitoControlDtmf(char digito, long long ms, int ahora)
{
   if (!SecuenciaDtmfEnCurso(ms))
      secuencia.clear();
   msUltimoDigito = ms;
   enCurso = TRUE;
   if (digito != '#') {
      if (secuencia.size() < LARGO_SECUENCIA)
         secuencia += digito;
      return ORDEN_NINGUNA;
   }
   enCurso = FALSE;
   if (secuencia.empty())
      return ORDEN_NINGUNA;
   int resultado = Evaluar(ahora);
   secuencia.clear();
   return resultado;
}

int SecuenciaDtmfEnCurso(long long ms)
{
   return (enCurso && ms - msUltimoDigito < MS_ENTRE_DIGITOS) ? TRUE : FALSE;
}

const char *OrdenDtmf()
{
   return orden.c_str();
}

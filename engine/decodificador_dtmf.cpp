#include "engine/decodificador_dtmf.h"

#include <cmath>

static const double filasHz[TONOS_DTMF] = {697.0, 770.0, 852.0, 941.0};
static const double columnasHz[TONOS_DTMF] = {1209.0, 1336.0, 1477.0, 1633.0};
static const char teclas[TONOS_DTMF][TONOS_DTMF + 1] = {"123A", "456B", "789C", "*0#D"};

static void PonerBin(DecodificadorDtmf *d, int b, double hz)
{
   double w = 2.0 * M_PI * hz / d->frecuencia;
   d->hz[b] = hz;
   d->giroCos[b] = std::cos(w);
   d->giroSin[b] = std::sin(w);
   d->fasorCos[b] = 1.0;
   d->fasorSin[b] = 0.0;
}

void PrepararDecodificadorDtmf(DecodificadorDtmf *d, int frecuencia)
{
   *d = DecodificadorDtmf();
   d->frecuencia = frecuencia;
   d->muestrasPaso = frecuencia * MS_PASO_DTMF / 1000;
   for (int t = 0; t < TONOS_DTMF; t++) {
      PonerBin(d, t, filasHz[t]);
      PonerBin(d, TONOS_DTMF + t, columnasHz[t]);
   }
}

static double Potencia(const DecodificadorDtmf *d, int b)
{
   return d->re[b] * d->re[b] + d->im[b] * d->im[b];
}

// The strongest of a group's bins (from `primero`), or -1 when another of
// them holds more than a half of its power.
static int Dominante(const DecodificadorDtmf *d, int primero)
{
   int mayor = primero;
   for (int b = primero + 1; b < primero + TONOS_DTMF; b++)
      if (Potencia(d, b) > Potencia(d, mayor))
         mayor = b;
   for (int b = primero; b < primero + TONOS_DTMF; b++)
      if (b != mayor && Potencia(d, b) * DOMINIO_DTMF > Potencia(d, mayor))
         return -1;
   return mayor;
}

// Under a Hann window of 2 n samples (whose sum is n) a sine of amplitude A
// gives a bin of magnitude A n / 2.
static double Amplitud(const DecodificadorDtmf *d, int b)
{
   return 2.0 * std::sqrt(Potencia(d, b)) / d->muestrasPaso;
}

// The key the window shows by its power alone, or 0.
static char TeclaDeVentana(const DecodificadorDtmf *d, int *fila, int *columna)
{
   *fila = Dominante(d, 0);
   *columna = Dominante(d, TONOS_DTMF);
   if (*fila < 0 || *columna < 0)
      return 0;
   double af = Amplitud(d, *fila);
   double ac = Amplitud(d, *columna);
   if (af < AMPLITUD_MINIMA_DTMF || ac < AMPLITUD_MINIMA_DTMF)
      return 0;
   double giro = 20.0 * std::log10(ac / af);
   if (giro > GIRO_DIRECTO_DTMF_DB || giro < -GIRO_INVERSO_DTMF_DB)
      return 0;
   // The window's squares sum to 3 n / 4: the window's mean square.
   double mediaCuadrados = d->energia / (0.75 * d->muestrasPaso);
   if ((af * af + ac * ac) / 2.0 < PARTE_MINIMA_DTMF * mediaCuadrados)
      return 0;
   return teclas[*fila][*columna - TONOS_DTMF];
}

// Whether bin `b` turned, from the window before to this one, as a tone
// within tolerance of its frequency.
static int GiroEnTolerancia(const DecodificadorDtmf *d, int b)
{
   double re = d->re[b] * d->reAntes[b] + d->im[b] * d->imAntes[b];
   double im = d->im[b] * d->reAntes[b] - d->re[b] * d->imAntes[b];
   double desvioHz = std::atan2(im, re) / (2.0 * M_PI) * d->frecuencia / d->muestrasPaso;
   return std::fabs(desvioHz) <= TOLERANCIA_DTMF * d->hz[b];
}

static void Confirmar(DecodificadorDtmf *d, char tecla)
{
   d->retenida = tecla;
   if (d->enCola < COLA_DTMF)
      d->cola[d->enCola++] = tecla;
}

static void Decidir(DecodificadorDtmf *d)
{
   int fila, columna;
   char tecla = TeclaDeVentana(d, &fila, &columna);
   if (tecla == 0)
      d->seguidas = 0;
   else if (tecla == d->teclaAntes && GiroEnTolerancia(d, fila) && GiroEnTolerancia(d, columna))
      d->seguidas++;
   else
      d->seguidas = 1;
   d->teclaAntes = tecla;

   if (d->retenida != 0) {
      d->pausa = (tecla == 0) ? d->pausa + 1 : 0;
      if (d->pausa >= VENTANAS_PAUSA_DTMF)
         d->retenida = 0;
   } else if (d->seguidas >= VENTANAS_TONO_DTMF) {
      Confirmar(d, tecla);
      d->pausa = 0;
   }
}

// The end of a step: its falling half closes the window its rising half
// opened a step ago; a decision on that window, kept as the one before; the
// rising half opens the next. The phasors back to unit length (their
// rounding would drift over months).
static void CerrarPaso(DecodificadorDtmf *d)
{
   for (int b = 0; b < BINS_DTMF; b++) {
      d->reAntes[b] = d->re[b];
      d->imAntes[b] = d->im[b];
      d->re[b] = d->reSube[b] + d->reBaja[b];
      d->im[b] = d->imSube[b] + d->imBaja[b];
   }
   d->energia = d->energiaSube + d->energiaBaja;
   Decidir(d);
   for (int b = 0; b < BINS_DTMF; b++) {
      d->reSube[b] = d->reSubeAhora[b];
      d->imSube[b] = d->imSubeAhora[b];
      d->reSubeAhora[b] = d->imSubeAhora[b] = d->reBaja[b] = d->imBaja[b] = 0.0;
      double largo = std::sqrt(d->fasorCos[b] * d->fasorCos[b] + d->fasorSin[b] * d->fasorSin[b]);
      d->fasorCos[b] /= largo;
      d->fasorSin[b] /= largo;
   }
   d->energiaSube = d->energiaSubeAhora;
   d->energiaSubeAhora = d->energiaBaja = 0.0;
   d->enPaso = 0;
}

// A sample at `enPaso` of its step: under the rising half of the next
// window and the falling half of the current one (the two add up to 1).
static void Muestra(DecodificadorDtmf *d, double x)
{
   double s = std::sin(0.5 * M_PI * d->enPaso / d->muestrasPaso);
   double sube = s * s * x;
   double baja = x - sube;
   d->energiaSubeAhora += sube * sube;
   d->energiaBaja += baja * baja;
   for (int b = 0; b < BINS_DTMF; b++) {
      d->reSubeAhora[b] += sube * d->fasorCos[b];
      d->imSubeAhora[b] -= sube * d->fasorSin[b];
      d->reBaja[b] += baja * d->fasorCos[b];
      d->imBaja[b] -= baja * d->fasorSin[b];
      double c = d->fasorCos[b] * d->giroCos[b] - d->fasorSin[b] * d->giroSin[b];
      d->fasorSin[b] = d->fasorSin[b] * d->giroCos[b] + d->fasorCos[b] * d->giroSin[b];
      d->fasorCos[b] = c;
   }
   if (++d->enPaso >= d->muestrasPaso)
      CerrarPaso(d);
}

// The oldest key confirmed and not handed out, or 0.
static char Sacar(DecodificadorDtmf *d)
{
   if (d->enCola == 0)
      return 0;
   char tecla = d->cola[0];
   for (int k = 1; k < d->enCola; k++)
      d->cola[k - 1] = d->cola[k];
   d->enCola--;
   return tecla;
}

char AlimentarDecodificadorDtmf(DecodificadorDtmf *d, const unsigned char *datos, int muestras, int paso)
{
   for (int n = 0; n < muestras; n++)
      Muestra(d, (double)datos[(long)n * paso] - 128.0);
   return Sacar(d);
}

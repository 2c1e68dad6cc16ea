/*
 * Drives one run of the program and gathers its results in a Sesion for the two checks to read.
 * Recorrer still collects the exit status, times, audio and pulses when the dialogs or the engine
 * fail, so it is ComprobarSesion that tells whether the run got far enough to judge.
 * ComprobarTablero then compares the two screenshots.
 */
#include "tests/support/sesion.h"

#include <gtest/gtest.h>

namespace e2e {

void Recorrer(Sesion *s, const Eleccion &eleccion, double fin, const std::function<void(Observador &)> &durante)
{
   Brisalto &b = *s->brisalto;
   Observador observador([s](const Imagen &img) { return s->vistas.Clasificar(img); });
   s->dialogos = PasarDialogos(b, eleccion, &observador);
   if (s->dialogos)
      s->inicio = b.EsperarInicio(observador);
   if (s->inicio > 0) {
      // Each sleep is measured from the engine start, so the time a capture takes does not push
      // the later steps back.
      Dormir(s->inicio + 1.5 - Ahora());
      s->reposo = b.Captura("tablero_reposo");
      Dormir(s->inicio + 3.6 - Ahora());
      s->recepcion = b.Captura("tablero_recepcion");
      if (durante)
         durante(observador);
      Dormir(s->inicio + fin - Ahora());
      b.Teclas("space");
   }
   // Without an engine start no key was sent, so the wait is 1 instead of 30.
   s->estado = b.EsperarFin(s->inicio > 0 ? 30 : 1);
   observador.Parar();
   s->cambios = observador.Cambios();
   b.GuardarCambios(s->cambios);

   s->tiempos = b.Tiempos(&s->salidaT0, &s->entradaT0);
   Wav salida;
   if (b.Salida(&salida, &s->errorSalida))
      s->aire = Aire(salida, s->salidaT0);
   s->pulsos = PulsosRts(b.Serie());
}

Ventana VentanaEsperaPtt(double esperaPtt)
{
   constexpr double kMezcla = 0.010, kRetrazado = 0.0275, kPasoEspera = 0.005, kUnBloque = 0.05;
   // An esperaPtt of 0.2 gives a window from 0.19 to 0.2925.
   return {esperaPtt - kMezcla, esperaPtt + kRetrazado + kPasoEspera + kMezcla + kUnBloque};
}

void ComprobarSesion(const Sesion &s)
{
   ASSERT_TRUE(s.dialogos) << "the dialogs did not show; see " << s.brisalto->Artefactos();
   ASSERT_GT(s.inicio, 0) << "the engine did not start\n" << s.brisalto->Stderr();
   ASSERT_TRUE(s.tiempos) << "no salida.wav.times from the simulated station";
}

void ComprobarTablero(const Sesion &s, double parecido)
{
   ASSERT_TRUE(s.errorVistas.empty()) << s.errorVistas;
   ASSERT_FALSE(s.reposo.Vacia());
   const Vistas &v = s.vistas;
   Rect franja = v.Franja();
   EXPECT_GE(Coincidencia(s.reposo, 0, 0, v.Tablero(), {franja, v.ZonaEstado()}, 2), parecido);
   // The changes come back as one rectangle, whose four edges must stay within the strip.
   Rect d = Diferencias(s.recepcion, s.reposo, {v.ZonaEstado()});
   EXPECT_GE(d.x, franja.x);
   EXPECT_GE(d.y, franja.y);
   EXPECT_LE(d.x + d.ancho, franja.x + franja.ancho);
   EXPECT_LE(d.y + d.alto, franja.y + franja.alto);
   EXPECT_GE(d.ancho, 200) << "the trace should run across the strip";
}

}  // namespace e2e

// The station's state outputs: the dashboard's pictures or the console
// lines, systemd's status, the status file. The engine tells every change
// here and nowhere else; each output subscribes once at the start
// (shell/main.cpp) with what it wants to hear. From the main thread only.
#pragma once

// The status pictures the engine shows, and the beacon's transmission (on
// the screen the transmit picture, in words "baliza").
enum {
   IMAGEN_ESTADO_RECEPCION,
   IMAGEN_ESTADO_ESPERA,
   IMAGEN_ESTADO_SANCION,
   IMAGEN_ESTADO_FIN,
   IMAGEN_ESTADO_TRANSMISION,
   IMAGEN_ESTADO_BALIZA,
   IMAGENES_ESTADO
};

// One output. Either hook may be NULL.
struct SalidaEstado {
   // The status picture shown, every time the engine shows it (also again
   // while nothing changes): the output skips repeats itself.
   void (*imagen)(int n);
   // The station's state, its counts or its transmitter's switch changed
   // (engine/estado_estacion).
   void (*cambio)();
};

// `salida` hears every change from now on; nothing when it does already.
void SuscribirSalidaEstado(const SalidaEstado *salida);

// No output hears anything any more (the tests' fresh start).
void QuitarSalidasEstado();

// "recepcion", "espera", "sancion", "fin", "transmision", "baliza".
const char *NombreImagenEstado(int n);

// The engine shows status picture n (IMAGEN_ESTADO_*): a heartbeat of the
// transmitter watchdog, then every output's `imagen`. Nothing outside
// 0..IMAGEN_ESTADO_BALIZA.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void AnunciarImagen(int n);

// The station's state changed: every output's `cambio`.
void AnunciarCambioEstado();

// The threads shared by the back ends that drive a real device (ALSA, OSS):
// one mixes and writes the output, one reads the capture into the capture
// queue. They keep going when the device fails or disappears: the output is
// mixed and dropped at the real rate (voices end on time), the capture hands
// over silent blocks at the block rate, and the device is reopened every few
// seconds, with one line on stderr per failure and one per recovery.
#pragma once

#include <string>

// Results of a device's write or read.
constexpr int DISPOSITIVO_PERDIDO = -1;  // the device failed: close it
constexpr int DISPOSITIVO_LIBRE = 0;     // done without waiting for the device
constexpr int DISPOSITIVO_ESPERO = 1;    // done, the device made us wait

struct OperacionesSalida {
   const char *nombre;                              // for the stderr lines
   int (*abrir)(void);                              // same format as at install; 0 ok
   int (*escribir)(const void *datos, int frames);  // every frame, or DISPOSITIVO_PERDIDO
   void (*cerrar)(void);
   // Stops the open device while nothing sounds (TRUE; what it holds is
   // silence) and makes it ready to play again (FALSE). NULL: a device that
   // plays silence by itself once it has nothing more (OSS).
   void (*reposar)(int reposo);
};

struct OperacionesEntrada {
   const char *nombre;
   // 0 ok; else -1, and when `motivo` is given the device and the reason
   // there ("ALSA: no se puede abrir hw:0,0 para grabar: ...").
   int (*abrir)(int frecuencia, int bits, int estereo, std::string *motivo);
   int (*leer)(void *bloque, int frames);  // one whole block, unsigned samples
   void (*cerrar)(void);
};

// The output rests (nothing mixed, nothing written, the device stopped)
// once this much silence has followed the last voice, until a voice starts
// again: what the device held of the voice has long been played then, and
// the short gaps between a beacon's prompts do not stop it.
constexpr long long NANOS_SILENCIO_ANTES_DE_REPOSO = 1000000000LL;

// Starts the output thread on a device already open (ops->abrir succeeded),
// mixing periods of `framesPeriodo` frames in the device's format. 0 on success.
int ArrancarSalida(const OperacionesSalida *ops, int frecuencia, int canales, int bits, int framesPeriodo);

// Stops the output thread and closes the device.
void PararSalida();

// Whether the output thread rests with its device open (see above).
bool SalidaEnReposo();

// Half duplex: closes the output device while the capture runs (TRUE), or
// lets the thread reopen it (FALSE). Returns when the device is closed.
void SuspenderSalida(int suspender);

// Starts the capture thread for this format and returns the block size in
// bytes. The device is opened first; when it does not open, the thread hands
// over silence and tries again as for a device lost. With `motivo` given
// (the first start after the install) it is refused instead: the reason
// goes there, nothing starts and the result is 0.
int ArrancarEntrada(const OperacionesEntrada *ops, int frecuencia, int bits, int estereo, std::string *motivo);

// Stops the capture thread, closes the device and empties the queue.
void PararEntrada();

// Seconds between attempts to reopen a lost device.
constexpr int SEGUNDOS_REINTENTO = 3;

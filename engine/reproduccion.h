// Playback of the recording, voice prompts, the beacon and the
// identification.
#pragma once

struct SAMPLE;
struct DATAFILE;

extern int vozRepe;
extern SAMPLE *sonidoAuxBaliza;
extern DATAFILE *datos_voz;

void ReproducirSonidoVoz(SAMPLE *sonido, int volumen);

// Index in voz.dat of the first / second number word for n, -1 for none.
int PrimeraPalabraNumero(int n);
int SegundaPalabraNumero(int n);

// Ends with the identification when it is due (engine/identificacion.h),
// then the courtesy tone (engine/cortesia.h).
void ReproducirGrabacion();
// Ends with the identification when the station has a callsign.
void EnviarBaliza();
// The identification as a transmission of its own: keyed, PTT delay,
// released and the TX-RX pause as the beacon; the capture stopped for it
// with full duplex off.
void EnviarIdentificacion();
// `sonido` (the control's acknowledgement) as a transmission of its own,
// keyed as the identification.
void EnviarSonidoPropio(SAMPLE *sonido);
// Direct keying ends: the identification first when it is due (the capture
// stopped for it with full duplex off, the transmission picture meanwhile,
// then picture `imagen` again), then the release.
void TerminarLlaveDirecta(int imagen);

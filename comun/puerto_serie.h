// Transmitter keying on the RTS line of a serial port. The one owner of the
// port's descriptor and state: the main thread keys through PuertoSerie,
// the watchdog (comun/guardian) releases through SoltarRtsVencido, both
// under one lock.
#pragma once

// PUERTO TX "VOX": the transmitter keys itself on the audio, and no port
// is opened or keyed.
constexpr int PUERTO_VOX = 5;
// PUERTO TX "CM108": the GPIO pin of a CM108-family USB sound chip keys the
// transmitter (the station file's choice; the dialog does not list it).
constexpr int PUERTO_CM108 = 6;

extern int ficheroSerie;

// TRUE while a port is open.
int PuertoAbierto();

// Opens COM1..COM4 (1..4); anything else opens nothing. A device that
// cannot be opened is reported on stderr and the station runs as with VOX.
void InicializaPuertoSerie(int puerto);

// Raises RTS for exactly TRUE, lowers it for anything else. A failing
// request is reported on stderr (the first of a run of failures, with the
// device and the reason) and so is the next one that works again. A device
// that has gone away (EIO, ENXIO, ENODEV) is closed and opened again before
// the next request, and RTS is lowered as soon as it is back.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void PuertoSerie(int puerto, int llave);

// The watchdog's release (a SoltarRts): lowers RTS when the watchdog's time
// is up (GuardianVencido) and names the device in *dispositivo.
int SoltarRtsVencido(const char **dispositivo);

void EliminarPuertoSerie();

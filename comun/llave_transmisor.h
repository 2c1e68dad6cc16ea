// Transmitter keying: the one owner of the PTT device, whatever its kind
// (comun/llave.h): a serial line's RTS or DTR, or the GPIO pin of a
// CM108-family chip. The kind is chosen once, when the key is opened, from
// the runtime parameters (puerto_com and its kind's own); the engine keys
// through Llavear and the watchdog (comun/guardian) releases through
// SoltarLlaveVencida, both under one lock, and neither knows the kind.
#pragma once

#include <cstddef>

// PUERTO TX "VOX": the transmitter keys itself on the audio, and no port
// is opened or keyed.
constexpr int PUERTO_VOX = 5;
// PUERTO TX "CM108": the GPIO pin of a CM108-family USB sound chip keys the
// transmitter (the station file's choice; the dialog does not list it).
constexpr int PUERTO_CM108 = 6;

// How often the engine looks again for a PTT device that is not open
// (ReabrirLlave), in seconds of the seconds counter.
constexpr int SEGUNDOS_REINTENTO_PTT = 3;

// TRUE while the PTT device chosen is not open (it did not open yet, or
// went away): a transmission then goes out without PTT. FALSE with VOX, and
// after CerrarLlave.
int PttAusente();

// Why the PTT device is not open, as the operator reads it ("en uso por
// otro programa", "No such file or directory"): the reason of its last
// failed open, or of the request that found it gone. "" while PttAusente is
// FALSE.
void MotivoPttAusente(char *texto, size_t largo);

// Opens the PTT device of puerto_com, whose kind every request then uses:
// for COM1..COM4 (1..4) the serial line dispositivoCom[puerto_com - 1],
// keyed on lineaPtt; for PUERTO_CM108 pin gpioCm108 of the chip at
// dispositivoCm108; keying low when pttInvertido. The device is this
// program's alone while open. PUERTO_VOX opens nothing, and every request
// after is nothing until the next open; anything else opens nothing. A device that cannot be opened (not there yet,
// held by another program, not a serial line) is told once on stderr with the reason; it is opened again before every
// keying request and by ReabrirLlave, and told once more when it opens, released at once. Until then the station
// transmits without PTT.
void AbrirLlave();

// TRUE while the PTT device is open.
int LlaveAbierta();

// Keys the transmitter for exactly TRUE, releases it for anything else,
// opening the device first when it is not open. A failing request is
// reported on stderr (the first of a run of failures, with the line, the
// device and the reason) and so is the next one that works again. A device
// that has gone away (EIO, ENXIO, ENODEV) is closed and opened again as one
// that did not open, and released as soon as it is back.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void Llavear(int llave);

// The modem-status lines of the PTT device (TIOCM_* bits: CTS, DCD, DSR),
// read at once without waiting on anything but the lock; -1 while the
// device is not open, for a kind without such lines (CM108), and when the
// read fails. The first failure of a run is told on stderr with the device
// and the reason, and so is the next read that works. A device that has
// gone away (EIO, ENXIO, ENODEV) is closed and looked for again, as after
// a keying request that found it gone.
int LineasEstadoPtt();

// Opens the PTT device again when it is not open, as a keying request
// would, and releases it; nothing else. The engine calls it every
// SEGUNDOS_REINTENTO_PTT seconds, so that a device that arrives between two
// transmissions is taken and released at once.
void ReabrirLlave();

// The watchdog's release (a SoltarLlave): releases the transmitter when the
// watchdog's time is up (GuardianVencido), and writes what it did into
// `hecho` ("RTS bajado en /dev/ttyS0", "no se pudo bajar RTS en ...").
int SoltarLlaveVencida(char *hecho, size_t largo);

// Before the process stops (a SoltarLlave for AtenderParada): releases the
// transmitter, whatever the watchdog's state, and holds every keying
// request off until ReanudarTrasParada; writes what it did into `hecho`.
int SoltarParaParada(char *hecho, size_t largo);

// The process has been continued: the requests held off go on.
void ReanudarTrasParada();

// For a handler of a signal that ends the process (comun/suelta_final):
// releases the transmitter with the kind's own system call alone, without
// the lock, without a word, errno kept (async-signal-safe). Only while the
// device is open (one opened late included).
void SoltarAlTerminar();

// Closes the device and forgets it: it is not opened again until the next
// AbrirLlave, and LlaveAbierta is FALSE.
void CerrarLlave();

// A station run's reload: on SIGHUP (systemd's ExecReload=) the station file
// is read again and, at the next quiet moment of the cycle, what the run can
// change as it goes takes effect; the counts and the engine's timing stay.
#pragma once

#include "shell/claves_estacion.h"

// A station run on `fichero` (a path that lives as long as the program):
// `base` is what a key left out takes (EstacionInicial before the file was
// read), `enMarcha` the station the run started on. From now on every pass
// of the cycle ends in AtenderRecarga (trasPaso).
void PrepararRecarga(const char *fichero, const Estacion *base, const Estacion *enMarcha);

// The settings a reload changes in a running station: the dialog options
// whose keys are listed here (PUERTO TX, the thresholds and times of the
// cycle, LOG TXT, LOG RAW, the PTT delay, the beacon's period), the PTT
// device's own keys, historial_max_mb and rotacion. Any other that the file
// changed keeps its running value until the next start.
int ClaveRecargable(const char *clave);

// After a pass of the cycle, `quieto` when it is a quiet moment
// (MomentoQuieto). A reload requested (recargaPedida) is taken: systemd
// hears "RELOADING=1", the file is read and checked as at the start. One
// that does not read is told as at the start (stderr) and on a status line,
// systemd hears "READY=1", and the run goes on as it was (a reload that was
// waiting is dropped: the last file read decides). One that reads
// waits, when a call is under way, for the first quiet pass (a status line
// says so); then its settings take effect: the parameters, the engine's
// working copies of its thresholds and times, the PTT device closed and
// opened again when its kind, device, line or inversion changed. Status
// lines tell what was done and what waits for the next start; systemd
// hears "READY=1". A new request while one waits reads the file again.
void AtenderRecarga(int quieto);

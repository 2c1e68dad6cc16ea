// The driver methods that the back ends on a real device (ALSA, OSS) share:
// exit, and the capture side over the capture thread of dispositivo.h
// (capabilities measured at install_sound_input, the duplex rule, start,
// stop). The library installs one input driver at a time, so there is one
// capture device at a time.
#pragma once

#include <allegro.h>

#include "platform/dispositivo.h"

// Highest capture rate of each format, [16 bits][stereo]; 0: not recorded.
typedef int FrecuenciasMaximasCaptura[2][2];

// How a back end measures its capture: opens the device once and fills
// `maxima`. 0 when the device opened, else the back end's negative error
// code (an errno, negated).
typedef int (*MedidorCaptura)(FrecuenciasMaximasCaptura maxima);

// The input side of install_sound_input: measures the capture while the
// output plays (full duplex) or, when the device only opens with the output
// closed, with the output closed for the measurement (half duplex: the
// capture then closes the output while it runs). Sets `controlador`'s
// rec_cap_bits and rec_cap_stereo; the capture will run through `ops`.
// 0 on success, the measurer's error when the device cannot be opened for
// capture at all.
int InstalarCapturaDispositivo(DIGI_DRIVER *controlador, const OperacionesEntrada *ops, MedidorCaptura medir);

// exit: the input side stops the capture and lets the output reopen; the
// output side stops the output thread and the mixer.
void SalirDispositivo(int entrada);

// rec_cap_rate, rec_cap_parm, rec_start and rec_stop. The first rec_start
// after the install whose device does not open fails (0) with the device
// and the reason in allegro_error; later ones go on with silence and try
// the device again (dispositivo.h).
int MaximaCapturaDispositivo(int bits, int estereo);
int ParametrosCapturaDispositivo(int frecuencia, int bits, int estereo);
int EmpezarCapturaDispositivo(int frecuencia, int bits, int estereo);
void PararCapturaDispositivo();

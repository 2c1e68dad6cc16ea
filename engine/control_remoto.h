// The control over the air in the repeater cycle (pin_control; with none,
// nothing here does anything). Every block read goes to the DTMF decoder
// (engine/decodificador_dtmf.h), its digits to the control's rules
// (engine/control_dtmf.h) on the clock of the blocks' samples; a command
// is carried out once the station is Listening with nothing to play back,
// acknowledged on the air first: the letter R in Morse at cw_ppm and
// cw_tono_hz, keyed as the identification, or the identification itself for
// *2#. A status line tells each command taken or refused. While the
// transmitter is off (engine/apagado_remoto.h) the station sends nothing at
// all; *1# turns it on and then acknowledges.
#pragma once

#include "engine/detectores.h"

struct SAMPLE;

// The acknowledgement: R in Morse, made by IniciarControlRemoto.
extern SAMPLE *sonidoAcuse;

// At the engine's start, once, after PrepararCiclo (a reload keeps what
// is here): the decoder and the rules fresh, the acknowledgement's sound at
// the mixer's rate, and with pin_control the off state from its file (a
// status line when off, and the reason on stderr when the file could not be
// read).
void IniciarControlRemoto();
// At the engine's end.
void TerminarControlRemoto();

// The control's detector (engine/detectores.h): each block to the decoder.
// Nothing is prepared at the cycle's start (a reload keeps the decoder).
extern const Detector detectorControlRemoto;

// TRUE while a DTMF sequence is under way (its last digit less than a
// second ago): a reception does not end inside it.
int DtmfRetieneRecepcion();

// FALSE while the transmitter is turned off over the air.
int TransmisorEncendido();

// A reception has ended in repeater mode: played back, unless the
// transmitter is off or the reception held a command (a sequence ended by
// '#', taken or refused, so that no PIN goes on the air); then the station
// goes back to rest without transmitting.
void ReproducirRecepcion();

// Each pass; `libre`: Listening, nothing to play back. A command waiting is
// carried out, and the end of a lock is told.
void ComprobarControlRemoto(int libre);

// The rules of the station's control over the air (pin_control): DTMF
// digits, each with the time it was heard, become commands, and wrong PINs
// lock the control. Nothing else: the engine feeds the digits and carries
// the commands out (engine/control_remoto.h).
//
// - A sequence is the digits heard with less than MS_ENTRE_DIGITOS between
//   each and the next; a longer gap drops what came before it.
// - '#' ends a sequence: "<PIN>*0" turns the transmitter off, "<PIN>*1" on,
//   "<PIN>*2" identifies. Before the first '*', anything but the PIN is a
//   wrong PIN; the PIN with another command is refused, not counted. A '#'
//   alone is nothing.
// - FALLOS_BLOQUEO wrong PINs within SEGUNDOS_VENTANA_FALLOS lock the
//   control for SEGUNDOS_BLOQUEO seconds from the last one: every sequence
//   is refused meanwhile, and the count starts afresh after it.
#pragma once

constexpr int MS_ENTRE_DIGITOS = 1000;
constexpr int FALLOS_BLOQUEO = 3;
constexpr int SEGUNDOS_VENTANA_FALLOS = 600;
constexpr int SEGUNDOS_BLOQUEO = 600;

// What a sequence ended by '#' asked for.
enum {
   ORDEN_NINGUNA,         // no sequence ended
   ORDEN_APAGAR,          // <PIN>*0#
   ORDEN_ENCENDER,        // <PIN>*1#
   ORDEN_IDENTIFICAR,     // <PIN>*2#
   ORDEN_DESCONOCIDA,     // the PIN with another command
   ORDEN_PIN_INCORRECTO,  // counted; the one that locks the control too
   ORDEN_BLOQUEADA,       // refused: the control is locked
};

// The control starts: no sequence, no wrong PIN, not locked.
void PrepararControlDtmf();

// The digit `digito` ('0'-'9', '*', '#', 'A'-'D') heard at `ms` on the
// blocks' clock (milliseconds) and at `ahora` on the seconds counter: what
// the sequence it ends asked for, ORDEN_NINGUNA while none ends. The PIN is
// the one pinControl holds at that moment.
int DigitoControlDtmf(char digito, long long ms, int ahora);

// TRUE while a sequence is under way at `ms`: a digit came less than
// MS_ENTRE_DIGITOS ago and no '#' has ended it.
int SecuenciaDtmfEnCurso(long long ms);

// The command of the sequence that ended last ("0" for <PIN>*0#), never its
// PIN: for the status lines.
const char *OrdenDtmf();

// TRUE while the control is locked at `ahora`.
int ControlBloqueado(int ahora);
// The wrong PINs within the window at `ahora`.
int FallosPin(int ahora);

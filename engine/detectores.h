// The detectors of the repeater cycle: everything that listens to the
// captured blocks. Each block read, its level measured, goes to every
// detector registered for the run, in the order they were registered; a
// detector that is a gate then refines, in the same order, whether the
// block counts as above the threshold. The level's own verdict is the
// first of them (engine/nivel.h).
//
// A detector's feed gets the block itself and nothing of the cycle, so that
// it can run where the block arrives; its verdict runs in the cycle.
#pragma once

// A block as captured: `cuenta` samples of one byte each, unsigned with
// 0x80 for silence, `paso` bytes apart (2 for 16-bit blocks, whose high
// byte is read), at `frecuencia` samples a second; `nivel` its mean
// distance from silence (engine/captura.h).
struct Bloque {
   const unsigned char *muestras;
   int cuenta;
   int paso;
   int frecuencia;
   int nivel;
};

struct Detector {
   const char *nombre;
   // At the cycle's start (block size and rate set); NULL for nothing.
   void (*preparar)();
   // Every block, before any verdict; NULL for a detector that only judges.
   void (*alimentar)(const Bloque *bloque);
   // Gates only, NULL otherwise: whether the block counts as above the
   // threshold, given `encima`, the verdict of the gates before.
   int (*veredicto)(const Bloque *bloque, int encima);
};

// The run's detectors: none, then each registered in turn.
void QuitarDetectores();
void RegistrarDetector(const Detector *detector);

// The station's detectors, in their order: the level, the control over the
// air, the carrier line, the tone squelch.
void RegistrarDetectoresEstacion();

// Each registered detector's preparation, in order.
void PrepararDetectores();

// The block to every detector, then to the gates: whether it counts as
// above the threshold.
int AlimentarDetectores(const Bloque *bloque);

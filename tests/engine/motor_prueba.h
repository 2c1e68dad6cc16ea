// Fixtures shared by the playback and cycle tests. MotorPrueba: the test
// station, the parameters of a repeater on COM1 (a fake serial device), a
// capture of 551-byte blocks at 11025 Hz 8-bit, the recording sample and, on
// request, a voz.dat built in memory. CicloPrueba: that, plus log.txt,
// grabar.raw and the block array of a running cycle in a temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <vector>

#include "directorio_temporal.h"

struct DATAFILE;

class MotorPrueba : public ::testing::Test {
protected:
   static constexpr int TAM = 551;

   std::vector<unsigned char> capturaBuffer;
   DATAFILE *vozDat = nullptr;

   void SetUp() override;
   void TearDown() override;

   // After changing parametroRepe, bitsSample or the limits: the engine's
   // working copies, the recording sample and the capture buffer again.
   void ArrancarMotor();

   // Records `n` blocks of level 30 into the recording sample, as the
   // repeater step does; returns their bytes.
   std::vector<unsigned char> Grabar(int n);

   // voz.dat with `objetos` sample objects named p0, p1...; the object at
   // `noMuestra` (if any) is a plain data object instead.
   void CargarVozDat(int objetos, int noMuestra = -1);
};

class CicloPrueba : public MotorPrueba {
protected:
   DirectorioTemporal directorio;

   void TearDown() override;

   // ArrancarMotor, then the block array, grabar.raw and log.txt opened; the
   // events so far are dropped.
   void Arrancar();
};

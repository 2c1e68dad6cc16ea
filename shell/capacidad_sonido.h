// Sound capability test: what the sound input of the chosen driver can do,
// reported in one message; the process then ends with status 0.
#pragma once

// The report as it is assembled (141 characters at most).
extern char cadenaSonidoTest[255];

// With the sound and its input installed: asks the driver's capabilities
// (bits, full duplex at parametroKhz, highest rate, buffer size), leaves
// them in bitsSample, radioSample and tamBuffer, and shows the report.
void InformeCapacidadSonido();

// The whole test, from the switch to the text screen to exit(0).
[[noreturn]] void TestSonido();

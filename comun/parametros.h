// Runtime parameters: set once by the option dialogs, read-only afterwards.
// Flags hold TRUE (-1) or FALSE (0), the library's values.
#pragma once

extern int tipoPantalla;
extern int parametroSetup;
extern int anchoX;
extern int altoY;
extern int driverSonido;
extern int parametroGrabar;
extern int parametroKhz;
extern signed char puerto_com;
extern int bitsSample;
extern int modoFullDuplex;
extern int volumenMaestro;
extern int parametroPortada;
extern int parametroEfecto;
extern int parametroUmbralRX;
extern int parametroTxTope;
extern int parametroSancionTxTope;
extern int parametroTxOff;
extern int parametroTXRX;
extern int parametroLogTX;
extern int parametroLogRAW;
extern int parametroRepe;
extern int parametroEsperaPTT;
extern int balizaActiva;
extern int segundosBaliza;

// The PTT device. `dispositivoCom` is the device each of COM1..COM4 opens;
// `lineaPtt` the modem line that keys (LINEA_PTT_RTS or LINEA_PTT_DTR) and
// `pttInvertido` TRUE when the line keys low. With `puerto_com` PUERTO_CM108
// the transmitter is keyed through pin `gpioCm108` (1..8) of the CM108-family
// USB sound chip at `dispositivoCm108` (a hidraw device).
constexpr int LARGO_DISPOSITIVO = 256;
constexpr int LINEA_PTT_RTS = 0;
constexpr int LINEA_PTT_DTR = 1;
extern char dispositivoCom[4][LARGO_DISPOSITIVO];
extern int lineaPtt;
extern int pttInvertido;
extern char dispositivoCm108[LARGO_DISPOSITIVO];
extern int gpioCm108;

// Puts every parameter back to its built-in default (the values a start
// with arguments runs with).
void RestablecerParametros();

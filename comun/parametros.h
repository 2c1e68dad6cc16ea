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

// Puts every parameter back to its built-in default (the values a start
// with arguments runs with).
void RestablecerParametros();

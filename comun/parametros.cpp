/*
 * Defines the shared runtime settings and gives them their starting values. The globals have no
 * initialisers, so they are zero and the device paths empty until RestablecerParametros runs; it
 * must run before anything reads them, and before single values are overridden, since it
 * overwrites them. Its last calls reset the identification, CTCSS, COS and control groups, which
 * are defined elsewhere.
 */
#include "comun/parametros.h"

#include <allegro.h>
#include <cstring>

#include "comun/parametros_control.h"
#include "comun/parametros_ctcss.h"
#include "comun/parametros_cos.h"
#include "comun/parametros_identificacion.h"

int tipoPantalla;
int parametroSetup;
int anchoX;
int altoY;
int driverSonido;
int parametroGrabar;
int parametroKhz;
signed char puerto_com;
int bitsSample;
int modoFullDuplex;
int volumenMaestro;
int parametroPortada;
int parametroEfecto;
int parametroUmbralRX;
int parametroTxTope;
int parametroSancionTxTope;
int parametroTxOff;
int parametroTXRX;
int parametroLogTX;
int parametroLogRAW;
int parametroRepe;
int parametroEsperaPTT;
int balizaActiva;
int segundosBaliza;
char dispositivoCom[4][LARGO_DISPOSITIVO];
int lineaPtt;
int pttInvertido;
char dispositivoCm108[LARGO_DISPOSITIVO];
int gpioCm108;

void RestablecerParametros()
{
   tipoPantalla = GFX_AUTODETECT_FULLSCREEN;
   parametroSetup = FALSE;
   anchoX = 640;
   altoY = 480;
   driverSonido = DIGI_AUTODETECT;
   parametroGrabar = SOUND_INPUT_LINE;
   parametroKhz = 11025;
   // Ports count from 1: ElegirLlave takes dispositivoCom[puerto_com - 1], so 2 selects
   // /dev/ttyS1.
   puerto_com = 2;
   bitsSample = 8;
   modoFullDuplex = FALSE;
   volumenMaestro = 255;
   parametroPortada = TRUE;
   parametroEfecto = 0;
   parametroUmbralRX = 10;
   parametroTxTope = 10;
   parametroSancionTxTope = 10;
   parametroTxOff = 1;
   parametroTXRX = 1;
   parametroLogTX = FALSE;
   parametroLogRAW = FALSE;
   parametroRepe = FALSE;
   parametroEsperaPTT = 500;
   balizaActiva = FALSE;
   segundosBaliza = 0;
   // strcpy checks no length, so a default path may have at most LARGO_DISPOSITIVO - 1 = 255
   // characters.
   strcpy(dispositivoCom[0], "/dev/ttyS0");
   strcpy(dispositivoCom[1], "/dev/ttyS1");
   strcpy(dispositivoCom[2], "/dev/ttyS2");
   strcpy(dispositivoCom[3], "/dev/ttyS3");
   // With RTS not inverted, SoltarAlAbrir leaves both modem lines untouched at the open.
   lineaPtt = LINEA_PTT_RTS;
   pttInvertido = FALSE;
   strcpy(dispositivoCm108, "/dev/hidraw0");
   gpioCm108 = 3;
   RestablecerParametrosIdentificacion();
   RestablecerParametrosCtcss();
   RestablecerParametrosCos();
   RestablecerParametrosControl();
}

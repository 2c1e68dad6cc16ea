// The station file: its keys against the dialogs, every key and value read
// into the runtime parameters as the dialogs would set them, the keys left
// out, and every fault an operator can put in the file. No display.
#include <gtest/gtest.h>

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "comun/parametros.h"
#include "comun/llave_transmisor.h"
#include "shell/claves_estacion.h"
#include "shell/dialogos.h"
#include "shell/leer_estacion.h"
#include "engine/fichero_estado.h"
#include "engine/rotacion.h"

namespace {

typedef const char *(*Getter)(int, int *);

// The dialogs as the program starts with them, kept before any test changes
// them (AplicarEstacion writes its selections into them).
const std::vector<DIALOG> videoInicial(dialogoOpcionesVideo, dialogoOpcionesVideo + VID_OBJETOS + 1);
const std::vector<DIALOG> repeInicial(dialogo, dialogo + REP_OBJETOS + 1);

// Every runtime parameter, named, so that a difference shows which.
std::vector<std::string> Parametros()
{
   std::vector<std::string> p;
   auto poner = [&p](const char *nombre, long valor) {
      p.push_back(std::string(nombre) + "=" + std::to_string(valor));
   };
   poner("tipoPantalla", tipoPantalla);
   poner("parametroSetup", parametroSetup);
   poner("anchoX", anchoX);
   poner("altoY", altoY);
   poner("driverSonido", driverSonido);
   poner("parametroGrabar", parametroGrabar);
   poner("parametroKhz", parametroKhz);
   poner("puerto_com", puerto_com);
   poner("bitsSample", bitsSample);
   poner("refresco", _refresh_rate_request);
   poner("modoFullDuplex", modoFullDuplex);
   poner("volumenMaestro", volumenMaestro);
   poner("parametroPortada", parametroPortada);
   poner("parametroEfecto", parametroEfecto);
   poner("parametroUmbralRX", parametroUmbralRX);
   poner("parametroTxTope", parametroTxTope);
   poner("parametroSancionTxTope", parametroSancionTxTope);
   poner("parametroTxOff", parametroTxOff);
   poner("parametroTXRX", parametroTXRX);
   poner("parametroLogTX", parametroLogTX);
   poner("parametroLogRAW", parametroLogRAW);
   poner("parametroRepe", parametroRepe);
   poner("parametroEsperaPTT", parametroEsperaPTT);
   poner("balizaActiva", balizaActiva);
   poner("segundosBaliza", segundosBaliza);
   for (int i = 0; i < 4; i++)
      p.push_back("dispositivoCom" + std::to_string(i + 1) + "=" + dispositivoCom[i]);
   poner("lineaPtt", lineaPtt);
   poner("pttInvertido", pttInvertido);
   p.push_back(std::string("dispositivoCm108=") + dispositivoCm108);
   poner("gpioCm108", gpioCm108);
   return p;
}

class FicheroEstacion : public ::testing::Test {
protected:
   void SetUp() override
   {
      RestablecerParametros();
      _refresh_rate_request = 0;
      char plantilla[] = "/tmp/brisalto_estacion_XXXXXX";
      ASSERT_NE(mkdtemp(plantilla), nullptr);
      dir = plantilla;
      Inicial();
   }
   // A fresh program's station: the dialogs as they start (a file applied
   // before wrote into them) and what a key left out takes.
   void Inicial()
   {
      std::copy(videoInicial.begin(), videoInicial.end(), dialogoOpcionesVideo);
      std::copy(repeInicial.begin(), repeInicial.end(), dialogo);
      EstacionInicial(&estacion);
   }
   void TearDown() override
   {
      std::string orden = "rm -rf '" + dir + "'";
      ASSERT_EQ(system(orden.c_str()), 0);
   }
   std::string Escribir(const std::string &texto, const std::string &nombre = "estacion.ini")
   {
      std::string ruta = dir + "/" + nombre;
      std::ofstream(ruta, std::ios::binary) << texto;
      return ruta;
   }
   // Reads `texto` as a station file; the message, if any, in `error`.
   bool Leer(const std::string &texto)
   {
      ruta = Escribir(texto);
      return LeerRuta(ruta);
   }
   bool LeerRuta(const std::string &r)
   {
      ruta = r;
      error[0] = '\0';
      return LeerEstacion(ruta.c_str(), &estacion, error, sizeof(error)) == TRUE;
   }
   // The parameters the dialogs give with `seleccion` on the object of
   // `opcion` and every other object as it starts.
   std::vector<std::string> PorDialogos(const OpcionDialogo &opcion, int seleccion)
   {
      std::vector<DIALOG> video = videoInicial, repe = repeInicial;
      DIALOG &objeto = (opcion.dialogo == dialogoOpcionesVideo ? video : repe)[opcion.objeto];
      if (objeto.proc == d_check_proc)
         objeto.flags = seleccion ? D_SELECTED : 0;
      else
         objeto.d1 = seleccion;
      RestablecerParametros();
      _refresh_rate_request = 0;
      LeerVideoPrimeraParte(video.data());
      LeerVideoSegundaParte(video.data());
      LeerEfecto(repe.data());
      LeerRepetidor(repe.data());
      LeerTiempoBaliza(repe.data());
      return Parametros();
   }
   std::vector<std::string> PorFichero()
   {
      RestablecerParametros();
      _refresh_rate_request = 0;
      AplicarEstacion(&estacion);
      return Parametros();
   }

   std::string dir, ruta;
   Estacion estacion;
   char error[LARGO_ERROR_ESTACION];
};

// "FREC Hz" -> "frec_hz", "TX-RX" -> "tx_rx".
std::string ClaveDeEtiqueta(const char *etiqueta)
{
   std::string clave;
   for (const char *c = etiqueta; *c != '\0'; c++)
      clave += (*c == ' ' || *c == '-') ? '_' : (char)tolower((unsigned char)*c);
   return clave;
}

// Every list box and check box of both dialogs but SETUP and TEST has exactly
// one key, named after its label (a list's label is the text just before
// it), and the values the file allows for it are the list's entries, in its
// order (or "si" and "no"), with "CM108" beside PUERTO TX's.
TEST(TablaEstacion, LaTablaYLosDialogosSonLosMismos)
{
   struct Dialogo {
      DIALOG *d;
      int objetos;
   };
   int cubiertas = 0;
   for (const Dialogo &dlg : {Dialogo{dialogoOpcionesVideo, VID_OBJETOS}, Dialogo{dialogo, REP_OBJETOS}}) {
      for (int i = 0; i < dlg.objetos; i++) {
         const DIALOG &obj = dlg.d[i];
         if (obj.proc != d_list_proc && obj.proc != d_check_proc)
            continue;
         const char *etiqueta = (obj.proc == d_check_proc) ? (const char *)obj.dp : (const char *)dlg.d[i - 1].dp;
         SCOPED_TRACE(etiqueta);
         if (obj.proc == d_list_proc) {
            ASSERT_EQ(dlg.d[i - 1].proc, d_text_proc);
         }
         std::vector<const OpcionDialogo *> suyas;
         for (const OpcionDialogo &o : opcionesDialogos)
            if (o.dialogo == dlg.d && o.objeto == i)
               suyas.push_back(&o);
         if (strcmp(etiqueta, "SETUP") == 0 || strcmp(etiqueta, "TEST") == 0) {
            EXPECT_TRUE(suyas.empty());
            continue;
         }
         ASSERT_EQ(suyas.size(), 1u);
         const OpcionDialogo *o = suyas[0];
         cubiertas++;
         EXPECT_EQ(o->clave, ClaveDeEtiqueta(etiqueta));
         std::vector<std::string> dialogoDa, ficheroPermite;
         if (obj.proc == d_check_proc) {
            dialogoDa = {"si", "no"};
         } else {
            int n = 0;
            ((Getter)obj.dp)(-1, &n);
            for (int k = 0; k < n; k++)
               dialogoDa.push_back(((Getter)obj.dp)(k, nullptr));
         }
         for (int k = 0; k < ValoresOpcion(o); k++)
            ficheroPermite.push_back(TextoSeleccion(o, SeleccionOpcion(o, k)));
         EXPECT_EQ(ficheroPermite, dialogoDa);
         EXPECT_EQ(o->conPuertosExtra != FALSE, std::string(etiqueta) == "PUERTO TX");
      }
   }
   EXPECT_EQ(cubiertas, OPCIONES_DIALOGOS);
}

// Each value of each key sets the parameters exactly as choosing that entry
// (or ticking that box) in its dialog does.
TEST_F(FicheroEstacion, CadaValorDeCadaClaveComoEnSuDialogo)
{
   for (const OpcionDialogo &o : opcionesDialogos) {
      for (int k = 0; k < ValoresOpcion(&o); k++) {
         int seleccion = SeleccionOpcion(&o, k);
         std::string linea = std::string(o.clave) + " = " + TextoSeleccion(&o, seleccion);
         SCOPED_TRACE(linea);
         Inicial();
         ASSERT_TRUE(Leer("[estacion]\n" + linea + "\n")) << error;
         EXPECT_EQ(PorFichero(), PorDialogos(o, seleccion));
      }
   }
}

// What a few lines give, written out by hand.
TEST_F(FicheroEstacion, ValoresConocidos)
{
   struct Caso {
      const char *texto;
      int *parametro;
      int esperado;
   };
   int puerto = 0;
   const Caso casos[] = {
      {"umbral_tx_off = 0''", &parametroTxOff, 1},
      {"tx_rx = 0''", &parametroTXRX, 0},
      {"sancion_tx = 0''", &parametroSancionTxTope, 0},
      {"tiempo_baliza = 50 '", &segundosBaliza, 3000},
      {"vol = 1", &volumenMaestro, 10},
      {"puerto_tx = COM1", &puerto, 1},
      {"puerto_tx = VOX", &puerto, PUERTO_VOX},
      {"puerto_tx = CM108", &puerto, PUERTO_CM108},
      {"ventana = no\nvideo = XWINDOWS", &tipoPantalla, GFX_XWINDOWS},
      {"ventana = si\nvideo = XWINDOWS", &tipoPantalla, GFX_AUTODETECT_WINDOWED},
      {"ventana = no", &tipoPantalla, GFX_AUTODETECT_FULLSCREEN},
      {"pixels = 320x240", &altoY, 240},
      {"espera_ptt = 1.5''", &parametroEsperaPTT, 1500},
      {"repetidor = no", &parametroRepe, FALSE},
      {"log_txt = si", &parametroLogTX, TRUE},
      {"hz = 72", &_refresh_rate_request, 72},
      {"frec_hz = 22050", &parametroKhz, 22050},
      {"efecto = DEGRADA2", &parametroEfecto, 8},
      {"baliza = VOZ", &balizaActiva, TRUE},
      {"linea = MIC", &parametroGrabar, SOUND_INPUT_MIC},
      {"gpio_cm108 = 8", &gpioCm108, 8},
      {"linea_ptt = DTR", &lineaPtt, LINEA_PTT_DTR},
      {"ptt_invertido = si", &pttInvertido, TRUE},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.texto);
      Inicial();
      ASSERT_TRUE(Leer(std::string("[estacion]\n") + c.texto + "\n")) << error;
      PorFichero();
      puerto = puerto_com;
      EXPECT_EQ(*c.parametro, c.esperado);
   }
}

// The station's own keys, whose values no dialog lists.
TEST_F(FicheroEstacion, ClavesPropias)
{
   ASSERT_TRUE(Leer("[estacion]\n"
                    "pantalla = si\n"
                    "dispositivo_com1 = /dev/ttyUSB0\n"
                    "dispositivo_com2 = /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n"
                    "dispositivo_com4 = relativo\n"
                    "linea_ptt = DTR\n"
                    "ptt_invertido = si\n"
                    "dispositivo_cm108 = /dev/hidraw3\n"
                    "gpio_cm108 = 1\n"
                    "historial_max_mb = 0\n"
                    "fichero_estado = /run/brisalto/estado.json\n"
                    "rotacion = diaria\n"))
      << error;
   EXPECT_EQ(estacion.pantalla, TRUE);
   EXPECT_EQ(estacion.historialMaxMb, 0);
   PorFichero();
   EXPECT_STREQ(rutaFicheroEstado, "/run/brisalto/estado.json");
   EXPECT_EQ(rotacionDiaria, TRUE);
   EXPECT_EQ(limiteHistorialMb, 0);
   EXPECT_STREQ(dispositivoCom[0], "/dev/ttyUSB0");
   EXPECT_STREQ(dispositivoCom[1], "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
   EXPECT_STREQ(dispositivoCom[2], "/dev/ttyS2");
   EXPECT_STREQ(dispositivoCom[3], "relativo");
   EXPECT_EQ(lineaPtt, LINEA_PTT_DTR);
   EXPECT_EQ(pttInvertido, TRUE);
   EXPECT_STREQ(dispositivoCm108, "/dev/hidraw3");
   EXPECT_EQ(gpioCm108, 1);

   Inicial();
   ASSERT_TRUE(Leer("[estacion]\nhistorial_max_mb = 1000000\nlinea_ptt = RTS\npantalla = no\n")) << error;
   EXPECT_EQ(estacion.historialMaxMb, 1000000);
   EXPECT_EQ(estacion.pantalla, FALSE);
   EXPECT_EQ(estacion.lineaPtt, LINEA_PTT_RTS);
}

// A key left out takes the dialog's initial selection; the own keys their
// built-in values. An empty file is a station of initial selections.
TEST_F(FicheroEstacion, ClavesQueFaltanTomanLaSeleccionInicial)
{
   for (const char *texto : {"", "[estacion]\n", "# nada\n\n[estacion]\n# tampoco\n"}) {
      SCOPED_TRACE(texto);
      Inicial();
      ASSERT_TRUE(Leer(texto)) << error;
      EXPECT_EQ(estacion.pantalla, FALSE);
      EXPECT_EQ(estacion.puertoExtra, SIN_PUERTO_EXTRA);
      EXPECT_EQ(estacion.historialMaxMb, HISTORIAL_SIN_LIMITE);
      PorFichero();
      EXPECT_STREQ(rutaFicheroEstado, "");
      EXPECT_EQ(rotacionDiaria, FALSE);
      EXPECT_EQ(tipoPantalla, GFX_AUTODETECT_WINDOWED);
      EXPECT_EQ(anchoX, 640);
      EXPECT_EQ(altoY, 480);
      EXPECT_EQ(driverSonido, DIGI_AUTODETECT);
      EXPECT_EQ(parametroGrabar, SOUND_INPUT_LINE);
      EXPECT_EQ(parametroKhz, 11025);
      EXPECT_EQ(puerto_com, PUERTO_VOX);
      EXPECT_EQ(bitsSample, 8);
      EXPECT_EQ(_refresh_rate_request, 0);
      EXPECT_EQ(modoFullDuplex, FALSE);
      EXPECT_EQ(volumenMaestro, 255);
      EXPECT_EQ(parametroPortada, TRUE);
      EXPECT_EQ(parametroEfecto, 0);
      EXPECT_EQ(parametroUmbralRX, 10);
      EXPECT_EQ(parametroTxTope, 30);
      EXPECT_EQ(parametroSancionTxTope, 6);
      EXPECT_EQ(parametroTxOff, 3);
      EXPECT_EQ(parametroTXRX, 1);
      EXPECT_EQ(parametroLogTX, FALSE);
      EXPECT_EQ(parametroLogRAW, FALSE);
      EXPECT_EQ(parametroRepe, TRUE);
      EXPECT_EQ(parametroEsperaPTT, 500);
      EXPECT_EQ(balizaActiva, FALSE);
      EXPECT_EQ(segundosBaliza, 300);
      EXPECT_STREQ(dispositivoCom[0], "/dev/ttyS0");
      EXPECT_STREQ(dispositivoCom[3], "/dev/ttyS3");
      EXPECT_EQ(lineaPtt, LINEA_PTT_RTS);
      EXPECT_EQ(pttInvertido, FALSE);
      EXPECT_STREQ(dispositivoCm108, "/dev/hidraw0");
      EXPECT_EQ(gpioCm108, 3);
   }
}

// Blanks around keys and values, comments and DOS line ends are the
// library's to take away; the value's own blank stays ("5 '").
TEST_F(FicheroEstacion, BlancosComentariosYFinesDeLinea)
{
   ASSERT_TRUE(Leer("# estacion del repetidor\r\n"
                    "[estacion]\r\n"
                    "   puerto_tx   =   COM3   \r\n"
                    "tiempo_baliza=10 '\r\n"
                    "\t# ultima\r\n"))
      << error;
   PorFichero();
   EXPECT_EQ(puerto_com, 3);
   EXPECT_EQ(segundosBaliza, 600);
}

// Each fault gives one line naming the file, the key and value, and what is
// allowed; the station is left as it was, even when keys before the fault
// were good.
TEST_F(FicheroEstacion, FallosDelFichero)
{
   struct Caso {
      const char *texto;
      std::vector<std::string> dice;  // pieces of the message, in order
   };
   const std::string claves =
      "las claves son: ventana, video, pixels, sonido, linea, frec_hz, puerto_tx, bit, hz, "
      "duplex, vol, portada, efecto, umbral_rx, tx_tope, sancion_tx, umbral_tx_off, tx_rx, "
      "log_txt, log_raw, repetidor, espera_ptt, baliza, tiempo_baliza, pantalla, "
      "dispositivo_com1, dispositivo_com2, dispositivo_com3, dispositivo_com4, linea_ptt, "
      "ptt_invertido, dispositivo_cm108, gpio_cm108, historial_max_mb, indicativo, "
      "identificacion, voz_identificacion, intervalo_identificacion, "
      "silencio_identificacion, cw_ppm, cw_tono_hz, tono_cortesia, "
      "ctcss_hz, ctcss_tx_hz, ctcss_tx_nivel, fichero_estado, rotacion, cos, cos_invertido, pin_control";
   const std::string puertos = "valores permitidos: VOX, COM1, COM2, COM3, COM4, CM108";
   const std::string siNo = "valores permitidos: si, no";
   const Caso casos[] = {
      // unknown keys
      {"[estacion]\npuerto = COM1\n", {"clave desconocida puerto = \"COM1\" en [estacion]", claves}},
      {"[estacion]\nsetup = si\n", {"clave desconocida setup = \"si\"", claves}},
      {"[estacion]\ntest = no\n", {"clave desconocida test = \"no\""}},
      {"[estacion]\nfrec hz = 8000\n", {"clave desconocida frec = \"hz = 8000\""}},
      {"[estacion]\nPUERTO_TX = COM1\nfoo\n", {"clave desconocida foo = \"\""}},
      // keys in the wrong place
      {"puerto_tx = COM1\n[estacion]\n", {"la clave puerto_tx = \"COM1\" esta fuera de la seccion [estacion]"}},
      {"[estacion]\nvol = 5\n[sound]\ndigi_card = SIMU\n",
       {"seccion desconocida [sound] (clave digi_card = \"SIMU\"); la unica seccion es [estacion]"}},
      // lines meant as the section line that the library would take for keys
      {"[Estacion ]\nvol = 5\n",
       {"la linea 1, \"[Estacion ]\", empieza por [ pero no es una linea de seccion; la seccion se escribe "
        "[estacion]"}},
      {"[ estacion ]\nvol = 5\n", {"la linea 1, \"[ estacion ]\", empieza por ["}},
      {"# estacion\n\n  [estacion  \r\nvol = 5\n", {"la linea 3, \"[estacion\", empieza por ["}},
      {"[estacion]\nvol = 5\n[estacion]x\n", {"la linea 3, \"[estacion]x\", empieza por ["}},
      {"[est acion]\nvol = 5\n", {"la linea 1, \"[est acion]\", empieza por ["}},
      {"[\n", {"la linea 1, \"[\", empieza por ["}},
      {"[estacion]\n[ sound ] = x\n", {"la linea 2, \"[ sound ] = x\", empieza por ["}},
      // values not in the list
      {"[estacion]\npuerto_tx = COM5\n", {"puerto_tx = \"COM5\" no es un valor permitido; " + puertos}},
      {"[estacion]\npuerto_tx = com1\n", {"puerto_tx = \"com1\"", puertos}},
      {"[estacion]\npuerto_tx = COM1 # el de la radio\n", {"puerto_tx = \"COM1 # el de la radio\"", puertos}},
      {"[estacion]\nvol = 11\n", {"vol = \"11\"", "valores permitidos: 10, 9, 8, 7, 6, 5, 4, 3, 2, 1"}},
      {"[estacion]\numbral_tx_off = 0\n", {"umbral_tx_off = \"0\"", "valores permitidos: 0'', 1'', 2'', 3'', 4''"}},
      {"[estacion]\ntiempo_baliza = 5'\n", {"tiempo_baliza = \"5'\"", "1 ', 2 ', 5 ', 10 ', 20 ', 30 ', 50 ', 60 '"}},
      {"[estacion]\nrepetidor = SI\n", {"repetidor = \"SI\"", siNo}},
      {"[estacion]\nlog_raw = 1\n", {"log_raw = \"1\"", siNo}},
      {"[estacion]\nbaliza =\n", {"la clave baliza no tiene valor; valores permitidos: NULA, VOZ"}},
      {"[estacion]\nlinea_ptt = rts\n", {"linea_ptt = \"rts\"", "valores permitidos: RTS, DTR"}},
      {"[estacion]\nptt_invertido = yes\n", {"ptt_invertido = \"yes\"", siNo}},
      {"[estacion]\ngpio_cm108 = 0\n", {"gpio_cm108 = \"0\"", "un numero entero de 1 a 8"}},
      {"[estacion]\ngpio_cm108 = 3a\n", {"gpio_cm108 = \"3a\"", "un numero entero de 1 a 8"}},
      {"[estacion]\nrotacion = semanal\n", {"rotacion = \"semanal\"", "valores permitidos: no, diaria"}},
      {"[estacion]\nfichero_estado = \n", {"la clave fichero_estado no tiene valor", "la ruta de un fichero"}},
      {"[estacion]\nhistorial_max_mb = -1\n", {"historial_max_mb = \"-1\"", "de megabytes de 0 a 1000000"}},
      {"[estacion]\nhistorial_max_mb = 1000001\n", {"historial_max_mb = \"1000001\""}},
      {"[estacion]\nhistorial_max_mb = 99999999999\n", {"historial_max_mb = \"99999999999\""}},
      {"[estacion]\ndispositivo_com1 =\n", {"la clave dispositivo_com1 no tiene valor", "de 1 a 255 caracteres"}},
      // a good key before the fault changes nothing
      {"[estacion]\npuerto_tx = COM1\nlog_txt = si\nvol = 0\n", {"vol = \"0\""}},
      // keys given twice
      {"[estacion]\nvol = 5\nvol = 6\n", {"la clave vol aparece mas de una vez (\"5\", \"6\")"}},
      {"[estacion]\nvol = 5\nVOL = 5\n", {"la clave vol aparece mas de una vez"}},
      {"[estacion]\nvol = 5\n[estacion]\nvol = 6\n", {"la clave vol aparece mas de una vez"}},
      {"[estacion]\nlinea_ptt = DTR\nlinea_ptt =\n", {"la clave linea_ptt aparece mas de una vez (\"DTR\", \"\")"}},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.texto);
      Inicial();
      Estacion antes = estacion;
      ASSERT_FALSE(Leer(c.texto));
      std::string mensaje = error;
      EXPECT_EQ(mensaje.rfind("Fichero de estacion \"" + ruta + "\": ", 0), 0u) << mensaje;
      EXPECT_EQ(mensaje.find('\n'), std::string::npos) << mensaje;
      size_t desde = 0;
      for (const std::string &pieza : c.dice) {
         size_t donde = mensaje.find(pieza, desde);
         EXPECT_NE(donde, std::string::npos) << "\"" << pieza << "\" en: " << mensaje;
         if (donde != std::string::npos)
            desde = donde + pieza.size();
      }
      EXPECT_EQ(memcmp(&antes, &estacion, sizeof(Estacion)), 0);
   }
}

// A file that is not text (the zeros a power cut can leave, binary garbage,
// a NUL inside a value) is refused with the line, the column and the byte,
// written as an escape, before anything else of it is looked at; the tab
// and the line ends are text.
TEST_F(FicheroEstacion, FicheroQueNoEsTexto)
{
   using namespace std::string_literals;
   struct Caso {
      std::string texto;
      int linea, columna;
      const char *byte;
   };
   const Caso casos[] = {
      {std::string(4096, '\0'), 1, 1, "\\x00"},
      {"[estacion]\nvol = 5\0\n"s, 2, 8, "\\x00"},
      {"[estacion]\r\npuerto_tx = COM1\0\0\0\0\r\nvol = 5\r\n"s, 2, 17, "\\x00"},
      {"\x1b[2J[estacion]\n", 1, 1, "\\x1b"},
      {"# x\n[estacion]\nvol = 5\x7f\n", 3, 8, "\\x7f"},
      {"[estacion]\nvol\v= 5\n", 2, 4, "\\x0b"},
      {"[estacion]\n\tvol = 5\f\n", 2, 9, "\\x0c"},
      {"[estacion]\nvol = 5\n\x01\x02\x03\x04", 3, 1, "\\x01"},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.linea);
      Inicial();
      Estacion antes = estacion;
      ASSERT_FALSE(Leer(c.texto));
      EXPECT_EQ(std::string(error), "Fichero de estacion \"" + ruta + "\": la linea " + std::to_string(c.linea) +
                                       " tiene el caracter de control " + c.byte + " (columna " +
                                       std::to_string(c.columna) + "); un fichero de estacion es solo texto");
      EXPECT_EQ(memcmp(&antes, &estacion, sizeof(Estacion)), 0);
   }
}

// A message shows what a terminal would act on or could not show, from the
// file's text or its name, as escapes; well-formed UTF-8 as it is. (The
// library reads a stray byte of 128 or more as a character of its own: 0x9b
// as ESC.)
TEST_F(FicheroEstacion, MensajesSinCaracteresDeControl)
{
   struct Caso {
      const char *nombre, *texto, *dice;
   };
   const Caso casos[] = {
      {"estacion.ini",
       "[estacion]\nvol = \x9b"
       "5\n",
       "vol = \"\\x1b5\" no es un valor permitido"},
      {"estacion.ini",
       "[estacion]\n\xc2\x9b"
       "2J = 1\n",
       "clave desconocida \\xc2\\x9b"
       "2J = \"1\""},
      {"estacion.ini",
       "[estacion]\nbaliza = se\xc3\xb1"
       "al\n",
       "baliza = \"se\xc3\xb1"
       "al\""},
      {"e\x1b[1m.ini", "[estacion]\nvol = 0\n", "e\\x1b[1m.ini\": vol = \"0\""},
      {"e\xff.ini", "[estacion]\nvol = 0\n", "e\\xff.ini\": vol = \"0\""},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.texto);
      Inicial();
      ASSERT_FALSE(LeerRuta(Escribir(c.texto, c.nombre)));
      EXPECT_NE(std::string(error).find(c.dice), std::string::npos) << error;
   }
}

// Editors may begin a UTF-8 file with a byte-order mark: it is passed over.
// A section line may carry blanks around it and a comment after it.
TEST_F(FicheroEstacion, MarcaDeOrdenYLineasDeSeccionQueSeLeen)
{
   struct Caso {
      const char *texto;
      int volumen;
   };
   const Caso casos[] = {
      {"\xEF\xBB\xBF[estacion]\nvol = 5\n", 85},
      {"\xEF\xBB\xBF# estacion del cerro\r\n[estacion]\r\nvol = 5\r\n", 85},
      {"\xEF\xBB\xBF", 255},
      {"  [estacion]   # la unica\nvol = 5\n", 85},
      {"\t[estacion]\r\nvol = 5\r\n", 85},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.texto);
      Inicial();
      ASSERT_TRUE(Leer(c.texto)) << error;
      PorFichero();
      EXPECT_EQ(volumenMaestro, c.volumen);
   }
}

// A file that is not there, not a regular file (a directory, a FIFO with no
// writer: the read must not wait on it) or far too big to be a station file.
TEST_F(FicheroEstacion, FicherosQueNoSeLeen)
{
   std::string fifo = dir + "/fifo.ini";
   ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
   std::string grande = Escribir(std::string(70000, '#'), "grande.ini");
   struct Caso {
      std::string ruta;
      std::string dice;
   };
   const Caso casos[] = {
      {dir + "/no_esta.ini", "no se puede leer: No such file or directory"},
      {dir, "no se puede leer: no es un fichero normal"},
      {fifo, "no se puede leer: no es un fichero normal"},
      {"/dev/null", "no se puede leer: no es un fichero normal"},
      {grande, "no se puede leer: mide mas de 65536 bytes, no es un fichero de estacion"},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.ruta);
      Inicial();
      Estacion antes = estacion;
      ASSERT_FALSE(LeerRuta(c.ruta));
      EXPECT_EQ(std::string(error), "Fichero de estacion \"" + c.ruta + "\": " + c.dice);
      EXPECT_EQ(memcmp(&antes, &estacion, sizeof(Estacion)), 0);
   }
   if (geteuid() != 0) {  // root reads whatever the permissions say
      std::string cerrado = Escribir("[estacion]\n", "cerrado.ini");
      chmod(cerrado.c_str(), 0);
      ASSERT_FALSE(LeerRuta(cerrado));
      EXPECT_NE(std::string(error).find("Permission denied"), std::string::npos) << error;
   }
}

// The library's configuration (allegro.cfg, where the sound drivers find
// their keys) is as it was after a station file was read, read well or not.
TEST_F(FicheroEstacion, LaConfiguracionDeLaBibliotecaQuedaComoEstaba)
{
   const char cfg[] = "[sound]\ndigi_card = SIMU\nsim_input = llamada.wav\n";
   set_config_data(cfg, sizeof(cfg) - 1);
   for (const char *texto : {"[estacion]\nvol = 5\n", "[estacion]\nvol = 0\n", "[sound]\ndigi_card = ALSA\n"}) {
      SCOPED_TRACE(texto);
      Leer(texto);
      EXPECT_STREQ(get_config_string("sound", "digi_card", ""), "SIMU");
      EXPECT_STREQ(get_config_string("sound", "sim_input", ""), "llamada.wav");
      EXPECT_STREQ(get_config_string("estacion", "vol", "nada"), "nada");
   }
}

}  // namespace

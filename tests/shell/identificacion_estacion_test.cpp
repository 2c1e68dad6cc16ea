// The identification's keys in a station file: read and applied, their
// values refused with the file's own messages, kept by --guardar-estacion.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "comun/parametros.h"
#include "comun/parametros_identificacion.h"
#include "engine/sonidos_identificacion.h"
#include "shell/claves_estacion.h"
#include "shell/leer_estacion.h"
#include "tests/shell/fichero_estacion_prueba.h"
#include "shell/voz_estacion.h"

namespace {

// Exercises the path of the identification keys from text to running parameters. A test writes a
// station file with Leer, which parses it into the fixture's estacion; AplicarEstacion then copies
// the choices into the global parameters, or CargarVozEstacion loads the recorded message named
// there. Those globals and estacion outlast a single read, so loops that try several files put
// them back to their initial values before each one. Reading has to come first, since both later
// steps work from estacion.
class IdentificacionEstacion : public FicheroEstacionPrueba {};

// Each key at both ends of its range; the callsign in any case, kept in
// upper case, or empty.
TEST_F(IdentificacionEstacion, LasClavesSeLeenYSeAplican)
{
   // A row that leaves out modo expects IDENTIFICACION_CW through the member's default, so only
   // rows that set identificacion need to name it.
   struct Caso {
      const char *texto;
      const char *indicativo;
      int minutos, silencio, ppm, hz;
      int modo = IDENTIFICACION_CW;
   };
   // The first two rows take the upper and lower ends of the four numeric ranges. The callsigns
   // cover the length limits too: VK2/EA4XYZ/MM123 has 16 characters and 9a1 has 3. Keys a row
   // omits are expected at 10, 30, 20 and 800.
   const Caso casos[] = {
      {"indicativo = ea4xyz/p\nintervalo_identificacion = 30\nsilencio_identificacion = 600\ncw_ppm = 40\n"
       "cw_tono_hz = 3000\n",
       "EA4XYZ/P", 30, 600, 40, 3000},
      {"indicativo = VK2/EA4XYZ/MM123\nintervalo_identificacion = 1\nsilencio_identificacion = 5\ncw_ppm = 5\n"
       "cw_tono_hz = 300\n",
       "VK2/EA4XYZ/MM123", 1, 5, 5, 300},
      {"indicativo = 9a1\n", "9A1", 10, 30, 20, 800},
      {"indicativo =\ncw_ppm = 25\n", "", 10, 30, 25, 800},
      {"identificacion = VOZ\nvoz_identificacion = mensaje.wav\n", "", 10, 30, 20, 800, IDENTIFICACION_VOZ},
      {"identificacion = CW+VOZ\nvoz_identificacion = /srv/id.wav\n", "", 10, 30, 20, 800, IDENTIFICACION_CW_VOZ},
      {"identificacion = CW\n", "", 10, 30, 20, 800, IDENTIFICACION_CW},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.texto);
      // Both resets are needed: one for the globals AplicarEstacion writes, one for estacion,
      // which Leer does not reinitialize. Without them a row could pass on values left by the row
      // before.
      RestablecerParametros();
      EstacionInicial(&estacion);
      ASSERT_TRUE(Leer(std::string("[estacion]\n") + c.texto)) << error;
      AplicarEstacion(&estacion);
      EXPECT_STREQ(indicativo, c.indicativo);
      EXPECT_EQ(minutosIdentificacion, c.minutos);
      EXPECT_EQ(silencioIdentificacion, c.silencio);
      EXPECT_EQ(cwPpm, c.ppm);
      EXPECT_EQ(cwTonoHz, c.hz);
      EXPECT_EQ(modoIdentificacion, c.modo);
   }
   // Here estacion still holds the last row, which set identificacion = CW and no
   // voz_identificacion, so the path must be empty.
   EXPECT_STREQ(estacion.vozIdentificacion, "");
   ASSERT_TRUE(Leer("[estacion]\nidentificacion = VOZ\nvoz_identificacion = /srv/id.wav\n")) << error;
   EXPECT_STREQ(estacion.vozIdentificacion, "/srv/id.wav");
}

// No key: no callsign, and the built-in values.
TEST_F(IdentificacionEstacion, SinClavesNoHayIdentificacion)
{
   // A valid file whose only key has nothing to do with identification, so the values below come
   // from the initial choices.
   ASSERT_TRUE(Leer("[estacion]\nrepetidor = si\n")) << error;
   AplicarEstacion(&estacion);
   EXPECT_STREQ(indicativo, "");
   // The mode is CW even with no callsign, so the mode alone does not tell whether the station
   // identifies itself.
   EXPECT_EQ(modoIdentificacion, IDENTIFICACION_CW);
   EXPECT_EQ(minutosIdentificacion, 10);
   EXPECT_EQ(silencioIdentificacion, 30);
   EXPECT_EQ(cwPpm, 20);
   EXPECT_EQ(cwTonoHz, 800);
   EXPECT_EQ(tonoCortesia, FALSE);
}

// The courtesy tone, with a callsign or without.
TEST_F(IdentificacionEstacion, TonoDeCortesia)
{
   for (const char *texto : {"tono_cortesia = si\n", "tono_cortesia = si\nindicativo = EA4XYZ\n"}) {
      SCOPED_TRACE(texto);
      RestablecerParametros();
      EstacionInicial(&estacion);
      ASSERT_TRUE(Leer(std::string("[estacion]\n") + texto)) << error;
      AplicarEstacion(&estacion);
      EXPECT_EQ(tonoCortesia, TRUE);
   }
   // No reset before this read: the loop left the tone on in both estacion and the global, so
   // FALSE below shows that an explicit "no" replaces a TRUE.
   ASSERT_TRUE(Leer("[estacion]\ntono_cortesia = no\n")) << error;
   AplicarEstacion(&estacion);
   EXPECT_EQ(tonoCortesia, FALSE);
}

// A value out of its range: the file's one line naming the key, the value
// and what is allowed; the station as it was.
TEST_F(IdentificacionEstacion, ValoresRechazados)
{
   struct Caso {
      const char *linea;
      const char *dice;
   };
   // Hides the global indicativo within this test. It is the tail of the message expected for each
   // refused callsign.
   const std::string indicativo = "valores permitidos: un indicativo de 3 a 16 caracteres entre A-Z, 0-9 y /, o nada";
   // Numbers are tried one step outside their range, such as 0 and 31 for 1 to 30. The callsigns
   // fail by length (2 and 18 characters) or by a character outside the set. Mode names must match
   // exactly in case and order, unlike callsigns, which may be lower case. The last two rows hold
   // values that are valid alone but need a voice file.
   const Caso casos[] = {
      {"indicativo = EA", "indicativo = \"EA\" no es un valor permitido; "},
      {"indicativo = EA4XYZ/P/QRP/12345", "indicativo = \"EA4XYZ/P/QRP/12345\" no es un valor permitido; "},
      {"indicativo = EA4-XYZ", "indicativo = \"EA4-XYZ\" no es un valor permitido; "},
      {"indicativo = EA4 XYZ", "indicativo = \"EA4 XYZ\" no es un valor permitido; "},
      {"indicativo = EA4ÑXYZ", "indicativo = \"EA4ÑXYZ\" no es un valor permitido; "},
      {"intervalo_identificacion = 0", "valores permitidos: un numero entero de minutos de 1 a 30"},
      {"intervalo_identificacion = 31", "intervalo_identificacion = \"31\""},
      {"intervalo_identificacion = 10 '", "intervalo_identificacion = \"10 '\""},
      {"silencio_identificacion = 4", "valores permitidos: un numero entero de segundos de 5 a 600"},
      {"silencio_identificacion = 601", "silencio_identificacion = \"601\""},
      {"cw_ppm = 4", "valores permitidos: un numero entero de palabras por minuto de 5 a 40"},
      {"cw_ppm = 41", "cw_ppm = \"41\""},
      {"cw_tono_hz = 299", "valores permitidos: un numero entero de Hz de 300 a 3000"},
      {"cw_tono_hz = 3001", "cw_tono_hz = \"3001\""},
      {"cw_tono_hz =", "la clave cw_tono_hz no tiene valor"},
      {"tono_cortesia = 1", "tono_cortesia = \"1\" no es un valor permitido; valores permitidos: si, no"},
      {"identificacion = cw", "identificacion = \"cw\" no es un valor permitido; valores permitidos: CW, VOZ, CW+VOZ"},
      {"identificacion = VOZ+CW", "identificacion = \"VOZ+CW\""},
      {"voz_identificacion =",
       "la clave voz_identificacion no tiene valor; valores permitidos: la ruta de un fichero WAV"},
      {"identificacion = VOZ",
       "identificacion = \"VOZ\" necesita voz_identificacion = FICHERO.wav (el mensaje grabado)"},
      {"identificacion = CW+VOZ\nindicativo = EA4XYZ", "identificacion = \"CW+VOZ\" necesita voz_identificacion"},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.linea);
      EstacionInicial(&estacion);
      // Taken before the read, so the byte comparison at the end covers the whole station. The
      // last row matters here: its callsign is good, yet it must not be kept when the file is
      // refused.
      Estacion antes = estacion;
      ASSERT_FALSE(Leer(std::string("[estacion]\n") + c.linea + "\n"));
      std::string mensaje = error;
      // rfind with position 0 can match only at the start, so this checks a prefix.
      EXPECT_EQ(mensaje.rfind("Fichero de estacion \"" + ruta + "\": ", 0), 0u) << mensaje;
      EXPECT_NE(mensaje.find(c.dice), std::string::npos) << mensaje;
      // Applies to rows that begin with indicativo; their dice stops at "; " and the allowed
      // values are checked here.
      if (std::string(c.linea).rfind("indicativo", 0) == 0) {
         EXPECT_NE(mensaje.find(indicativo), std::string::npos) << mensaje;
      }
      EXPECT_EQ(memcmp(&antes, &estacion, sizeof(Estacion)), 0);
   }
}

// The recorded message is read with the file, only when the station
// speaks it: a callsign and VOZ or CW+VOZ. One that cannot be used is told
// as a fault of the file, with the reason.
TEST_F(IdentificacionEstacion, ElMensajeGrabadoSeLeeConElFichero)
{
   std::string wav = dir + "/id.wav";
   // The explicit length of 44 is required because the header contains zero bytes; built from the
   // bare literal, the string would end after its fifth character.
   std::string cabecera(
      "RIFF\x2c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x11\x2b\0\0\x11\x2b\0\0\x01\0\x08\0data\x08\0\0\0", 44);
   std::ofstream(wav, std::ios::binary) << cabecera << "\x80\x90\xa0\x90\x80\x70\x60\x70";
   struct Caso {
      std::string texto;
      bool carga;
      std::string dice;  // "" when it reads
   };
   // An empty dice means success, which is not the same as a loaded sound: the third and fourth
   // rows name a file that does not exist and still succeed, because CW alone or a missing
   // callsign means it is not needed. The last two point at the station file itself, a regular
   // file that is no WAV, and at a directory.
   const Caso casos[] = {
      {"indicativo = EA4XYZ\nidentificacion = VOZ\nvoz_identificacion = " + wav, true, ""},
      {"indicativo = EA4XYZ\nidentificacion = CW+VOZ\nvoz_identificacion = " + wav, true, ""},
      {"indicativo = EA4XYZ\nidentificacion = CW\nvoz_identificacion = " + dir + "/no_esta.wav", false, ""},
      {"identificacion = VOZ\nvoz_identificacion = " + dir + "/no_esta.wav", false, ""},
      {"indicativo = EA4XYZ\nidentificacion = VOZ\nvoz_identificacion = " + dir + "/no_esta.wav", false,
       "voz_identificacion = \"" + dir +
          "/no_esta.wav\" no se puede usar: No such file or directory; hace falta un WAV PCM de 8 o 16 bits, mono "
          "o estereo"},
      {"indicativo = EA4XYZ\nidentificacion = CW+VOZ\nvoz_identificacion = " + ruta, false,
       "voz_identificacion = \"" + ruta + "\" no se puede usar: no es un fichero WAV; "},
      {"indicativo = EA4XYZ\nidentificacion = VOZ\nvoz_identificacion = " + dir, false,
       "no se puede usar: no es un fichero normal; "},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.texto);
      // The loaded sound is global; left from the second row, it would make the third, which
      // expects none, fail.
      DestruirSonidosIdentificacion();
      EstacionInicial(&estacion);
      // Reading succeeds in every row, even with an unusable WAV: LeerEstacion takes the path as
      // text, and the fault appears only in CargarVozEstacion.
      ASSERT_TRUE(Leer("[estacion]\n" + c.texto + "\n")) << error;
      error[0] = '\0';
      int bien = CargarVozEstacion(ruta.c_str(), &estacion, error, sizeof(error));
      EXPECT_EQ(bien, c.dice.empty() ? TRUE : FALSE);
      EXPECT_EQ(sonidoVozIdentificacion != nullptr, c.carga);
      if (!c.dice.empty()) {
         std::string mensaje = error;
         EXPECT_EQ(mensaje.rfind("Fichero de estacion \"" + ruta + "\": ", 0), 0u) << mensaje;
         EXPECT_NE(mensaje.find(c.dice), std::string::npos) << mensaje;
         EXPECT_EQ(mensaje.find('\n'), std::string::npos) << mensaje;
      }
   }
   // The fixture's TearDown does not release this global, so it is released here for the tests
   // that follow.
   DestruirSonidosIdentificacion();
}

// --guardar-estacion writes the dialogs' keys and leaves these as they were.
TEST_F(IdentificacionEstacion, GuardarLasConserva)
{
   // The callsign is in lower case on purpose: the saved text must keep it so, while reading it
   // back gives upper case. The test creates no id.wav, so saving must work without it.
   const std::string propias = "[estacion]\n"
                               "indicativo = ea4xyz\n"
                               "identificacion = CW+VOZ\n"
                               "voz_identificacion = id.wav\n"
                               "intervalo_identificacion = 5\n"
                               "silencio_identificacion = 45\n"
                               "cw_ppm = 18\n"
                               "cw_tono_hz = 650\n"
                               "tono_cortesia = si\n";
   // A failed ASSERT inside the helper returns only from the helper; this wrapper stops the test
   // as well.
   ASSERT_NO_FATAL_FAILURE(GuardarYLeer(propias));
   // Compared as a prefix because saving adds the dialogs' keys, absent from this text, after its
   // last line.
   EXPECT_EQ(Texto().rfind(propias, 0), 0u) << Texto();
   EXPECT_STREQ(estacion.indicativo, "EA4XYZ");
   EXPECT_EQ(estacion.modoIdentificacion, IDENTIFICACION_CW_VOZ);
   EXPECT_STREQ(estacion.vozIdentificacion, "id.wav");
   EXPECT_EQ(estacion.minutosIdentificacion, 5);
   EXPECT_EQ(estacion.silencioIdentificacion, 45);
   EXPECT_EQ(estacion.cwPpm, 18);
   EXPECT_EQ(estacion.cwTonoHz, 650);
   EXPECT_EQ(estacion.tonoCortesia, TRUE);
}

}  // namespace

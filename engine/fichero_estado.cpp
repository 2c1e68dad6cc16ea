/*
 * A thread of its own turns the station's state, the PTT and the sound settings into JSON and
 * replaces the status file with it, sleeping between writes. IniciarFicheroEstado takes the sound
 * settings before it creates the thread, AvisarFicheroEstado wakes it early, and
 * TerminarFicheroEstado has it write once more and waits for it. With an empty path no thread
 * starts, and the other two calls do nothing.
 */
#include "engine/fichero_estado.h"

#include <allegro.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "comun/llave_transmisor.h"
#include "platform/cola_captura.h"
#include "platform/config_sonido.h"
#include "platform/despertador.h"
#include "platform/fichero_normal.h"
#include "platform/hilo.h"

char rutaFicheroEstado[LARGO_DISPOSITIVO] = "";

// The version the title and the window show.
constexpr const char *VERSION_PROGRAMA = "1.2.1B";

std::string InstanteIso(time_t instante)
{
   // localtime_r fills a local struct, where localtime would share one buffer with other threads.
   struct tm partes;
   localtime_r(&instante, &partes);
   char fecha[32];
   char zona[8];
   strftime(fecha, sizeof(fecha), "%Y-%m-%dT%H:%M:%S", &partes);
   strftime(zona, sizeof(zona), "%z", &partes);
   // "+0100" as "+01:00".
   return std::string(fecha) + std::string(zona, 3) + ":" + std::string(zona + 3);
}

static nlohmann::json Instante(time_t instante)
{
   if (instante == SIN_INSTANTE)
      return nullptr;
   return InstanteIso(instante);
}

static nlohmann::json Texto(const char *texto)
{
   if (texto == NULL || texto[0] == '\0')
      return nullptr;
   return texto;
}

static nlohmann::ordered_json Ptt()
{
   nlohmann::ordered_json ptt;
   // Serial ports are numbered from 1 and the table from 0: port 1 is dispositivoCom[0].
   if (puerto_com >= 1 && puerto_com <= 4) {
      ptt["tipo"] = "serie";
      ptt["dispositivo"] = dispositivoCom[puerto_com - 1];
      ptt["linea"] = (lineaPtt == LINEA_PTT_DTR) ? "DTR" : "RTS";
   } else if (puerto_com == PUERTO_CM108) {
      ptt["tipo"] = "cm108";
      ptt["dispositivo"] = dispositivoCm108;
      ptt["linea"] = "GPIO" + std::to_string(gpioCm108);
   } else {
      ptt["tipo"] = "vox";
      ptt["dispositivo"] = nullptr;
      ptt["linea"] = nullptr;
   }
   char motivo[128];
   MotivoPttAusente(motivo, sizeof(motivo));
   // With VOX there is no device to open, so this is false without being an error.
   ptt["abierto"] = (puerto_com != PUERTO_VOX && !PttAusente());
   ptt["error"] = Texto(motivo);
   return ptt;
}

static nlohmann::ordered_json UltimaRecepcion(const EstadoEstacion &e)
{
   // Null until the first reception begins; while one goes on, the object is there with a null
   // "fin".
   if (!e.hayRecepcion)
      return nullptr;
   return nlohmann::ordered_json{
      {"inicio", Instante(e.inicioRecepcion)}, {"fin", Instante(e.finRecepcion)}, {"segundos", e.segundosRecepcion}};
}

std::string TextoEstado(const EstadoEstacion &e, const SonidoEstado &sonido, time_t ahora)
{
   // The ordered kind writes the keys in the order they are put in; the plain one would sort them
   // by name.
   nlohmann::ordered_json texto;
   texto["version"] = VERSION_PROGRAMA;
   texto["pid"] = (long)getpid();
   texto["inicio"] = InstanteIso(e.inicio);
   texto["ahora"] = InstanteIso(ahora);
   texto["estado"] = nombresEstadoEstacion[e.estado];
   texto["desde"] = InstanteIso(e.desde);
   texto["recepciones"] = e.recepciones;
   texto["transmisiones"] = e.transmisiones;
   texto["transmisor"] = e.transmisorApagado ? "apagado" : "encendido";
   texto["bloques_perdidos"] = BloquesPerdidosCaptura();
   texto["ptt"] = Ptt();
   texto["sonido"] = nlohmann::ordered_json{{"controlador", Texto(sonido.controlador.c_str())},
                                            {"dispositivo", Texto(sonido.dispositivo.c_str())},
                                            {"hz", sonido.hz},
                                            {"bits", sonido.bits}};
   texto["ultima_recepcion"] = UltimaRecepcion(e);
   return texto.dump(2) + "\n";
}

// A name beside `ruta` that no other file has: "ruta.XXXXXX".
static int AbrirTemporal(const char *ruta, std::string *temporal, std::string *causa)
{
   *temporal = std::string(ruta) + ".XXXXXX";
   // mkstemp writes the chosen name over the X's, so it needs the string's own buffer. Being in
   // the same directory as `ruta`, the file can be renamed over it without crossing file systems.
   int fd = mkstemp(&(*temporal)[0]);
   if (fd == -1)
      *causa = strerror(errno);
   return fd;
}

// Writes everything to a temporary file and renames it over `ruta`, so a reader finds either the
// old text or the whole new one. On failure `ruta` keeps its old contents, `causa` says why and
// the result is FALSE.
int ReemplazarFichero(const char *ruta, const std::string &texto, std::string *causa)
{
   std::string temporal;
   int fd = AbrirTemporal(ruta, &temporal, causa);
   if (fd == -1)
      return FALSE;
   const char *motivo = NULL;
   // mkstemp creates the file readable by its owner only; 0644 lets other users read it.
   int bien = fchmod(fd, 0644) == 0 && EscribirTodo(fd, texto.data(), texto.size(), &motivo);
   if (!bien && motivo == NULL)
      motivo = strerror(errno);
   // Closed even after a failure, so the descriptor does not leak. A close error is kept only when
   // nothing failed before it, so the first cause is the one reported.
   if (close(fd) != 0 && bien) {
      motivo = strerror(errno);
      bien = FALSE;
   }
   if (bien && rename(temporal.c_str(), ruta) != 0) {
      motivo = strerror(errno);
      bien = FALSE;
   }
   // Whichever step failed, the temporary goes, or each failed write would leave another behind.
   if (!bien) {
      unlink(temporal.c_str());
      *causa = motivo;
   }
   return bien;
}

// The writer's state: the sound as it was at the start, the wake-up of its
// sleep, whether it must end, and the first failure of a run of them.
static SonidoEstado sonidoEstado;
static int despertadorEstado = -1;
// Atomic because TerminarFicheroEstado sets it while the writer is reading it.
static std::atomic<int> finEscritor(FALSE);
static int escritorEnMarcha = FALSE;
static pthread_t hiloEscritor;
static int escrituraFallando = FALSE;

// Reports the first failure of a run and then the recovery: ten failed writes followed by a good
// one print two lines, not eleven.
static void Escribir()
{
   std::string texto = TextoEstado(LeerEstadoEstacion(), sonidoEstado, relojPared());
   std::string causa;
   if (!ReemplazarFichero(rutaFicheroEstado, texto, &causa)) {
      if (!escrituraFallando)
         fprintf(stderr, "Error al escribir %s: %s\n", rutaFicheroEstado, causa.c_str());
      escrituraFallando = TRUE;
      return;
   }
   if (escrituraFallando)
      fprintf(stderr, "%s se escribe de nuevo\n", rutaFicheroEstado);
   escrituraFallando = FALSE;
}

static void *CuerpoEscritor(void *)
{
   while (!finEscritor) {
      Escribir();
      DormirHastaDespertar(despertadorEstado, SEGUNDOS_FICHERO_ESTADO * 1000);
   }
   // Once more after the end is requested, so the file also tells the changes made since the last
   // pass.
   Escribir();
   return NULL;
}

// The device the sound driver uses, by the key of its own configuration.
static std::string DispositivoSonido(const char *controlador)
{
   if (strcmp(controlador, "ALSA") == 0)
      return TextoSonido("alsa_device", "default");
   if (strcmp(controlador, "OSS") == 0)
      return TextoSonido("oss_driver", "/dev/dsp");
   // Any other driver lands here, also when there is none and the name is empty.
   return RutaAbsoluta(TextoSonido("sim_input", ""));
}

static void TomarSonido()
{
   sonidoEstado.controlador = (digi_driver != NULL) ? digi_driver->ascii_name : "";
   sonidoEstado.dispositivo = DispositivoSonido(sonidoEstado.controlador.c_str());
   sonidoEstado.hz = parametroKhz;
   sonidoEstado.bits = bitsSample;
}

void IniciarFicheroEstado()
{
   if (rutaFicheroEstado[0] == '\0')
      return;
   // Must precede the thread, which reads sonidoEstado without a lock.
   TomarSonido();
   // Made once and kept, so a later start uses the same one.
   if (despertadorEstado == -1)
      despertadorEstado = CrearDespertador();
   // TerminarFicheroEstado leaves this TRUE; without the reset, a writer started again would write
   // once and end.
   finEscritor = FALSE;
   escrituraFallando = FALSE;
   int error = CrearHilo(&hiloEscritor, CuerpoEscritor, "fichero estado");
   if (error != 0) {
      fprintf(stderr, "No se puede escribir %s: %s\n", rutaFicheroEstado, strerror(error));
      return;
   }
   // Set only once the thread exists, so that TerminarFicheroEstado does not join one that was not
   // created.
   escritorEnMarcha = TRUE;
}

void AvisarFicheroEstado()
{
   if (escritorEnMarcha)
      Despertar(despertadorEstado);
}

const SalidaEstado salidaFicheroEstado = {NULL, AvisarFicheroEstado};

void TerminarFicheroEstado()
{
   if (!escritorEnMarcha)
      return;
   // The flag goes before the wake-up: the other way round, the writer could wake, still see FALSE
   // and go back to sleep, holding up the join.
   finEscritor = TRUE;
   Despertar(despertadorEstado);
   pthread_join(hiloEscritor, NULL);
   escritorEnMarcha = FALSE;
}

// The transmitter watchdog end to end: the display hangs while the
// transmitter is keyed, and RTS must still come down.
//
// Runs of the real program on the simulated station: repeater mode, COM1,
// 640x480, LOG TXT and LOG RAW, UMBRAL TX OFF 1''; no title screen and no
// beacon unless said. On the air (seconds from the first captured sample)
// one short call, 2.3 .. 4.3, recorded and played back after the silence
// time, unless said.
//
// The display hangs when the Xvfb server is stopped (SIGSTOP): the library's
// X thread then waits for a reply with the library's X lock held, so the
// program's next drawing waits on that lock until the server goes on.
//   - "vigilante_fin": the server stops once the transmit picture of the
//     playback is on the screen (inside the PTT delay), for 13 s from the
//     keying. The playback plays on (the mixer is a thread of its own); the
//     end picture, drawn before the release, hangs. The watchdog has to lower
//     RTS itself, 5 s after the program last answered, and say so on stderr;
//     once the display is back the program goes on and says so too.
//   - "vigilante_tecleo": the server stops as the playback keys the
//     transmitter, so the transmit picture itself hangs, before the PTT
//     delay and the playback. The fake serial line stops it at that keying
//     itself (BRISALTO_SERIE_PARAR; "sigstop" in serie.txt right after the
//     "rts 1"), however late the test would see it on a busy machine, and
//     answers the keying 0.3 s late, so the X thread's wait on the stopped
//     server comes before the program draws: a drawing already under way
//     when the server stops goes through, and the hang would move to the end
//     picture.
//   - "vigilante_normal": nothing stops; the run is what it always was, with
//     no word of the watchdog.
//   - "vigilante_portada": the title screen on the keyed transmitter. The
//     server stops 1 s after the title's keying, in the fade that opens the
//     title (a heartbeat at every palette step), for 12 s. The watchdog
//     releases 5 s after the stop; once the display is back the title goes
//     on to its end, released, and the engine starts and plays the call back
//     as always.
//   - "vigilante_baliza": no call, the voice beacon every minute, so the
//     first keying is the beacon's, 60 s after the engine start. The server
//     stops once its transmit picture is on the screen, for 13 s from the
//     keying: the prompts go on the air while the display hangs (their waits
//     give heartbeats without it) and the end picture after them hangs.
// A key ends each run once it is in standby again.
#include "tests/support/corrida.h"
#include "tests/support/datos.h"
#include "tests/support/dialogos.h"
#include "tests/support/parada_x.h"
#include "tests/support/senal.h"
#include "tests/support/sesion.h"
#include "tests/support/vistas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

using namespace e2e;

namespace {

constexpr int kRadio = 11025;
constexpr long kBloque = 551;  // bytes of a block at 11025 Hz, 8 bits (1/20 s)
constexpr double kEsperaPtt = 0.5;
constexpr int kTxRx = 1;
// Seconds without an answer from the main thread after which the watchdog
// releases the transmitter, and what a loaded two-core machine (or the
// sanitizer build) may add to it.
constexpr double kVigilancia = 5;
constexpr double kHolgura = 1;
// How much earlier than the reference instant (the end of the playback on the
// air, the keying) the program may have answered last.
constexpr double kAntes = 0.2;
// How long the display hangs from the keying: the playback (PTT delay, 2 s of
// call, 1 to 2 s of silence time) ends within about 4.2 s, the watchdog
// within 5 + 1 s of that; the rest is margin.
constexpr double kParada = 13;
// How long the serial line holds the playback's keying when the display is to
// hang from it: the line stops the display as the keying comes, and the
// library's X thread runs into the stopped server, all before the program
// goes on to draw the transmit picture.
constexpr double kRetencion = 0.3;
// The title's keying to the stop: past the PTT delay, inside the fade that
// opens the title (64 palette steps, one heartbeat each); the stop lasts
// long enough for the watchdog and a margin.
constexpr double kEnPortada = 1;
constexpr double kParadaPortada = 12;
// The beacon "VOZ" every "1 '" comes 60 s after the engine start. Its
// display hangs from the transmit picture until this long after the keying:
// PTT delay, the two prompts and "cero", the watchdog's 5 + 1 s, a margin.
constexpr double kBaliza = 60;
constexpr double kParadaBaliza = 13;
constexpr const char *kVigilante = "Vigilante de transmision: ";

struct Resultado : Sesion {
   Entrada entrada;
   std::vector<Trozo> trozos;
   std::vector<EventoSerie> serie;
   double tecleo = -1;                     // the playback's "rts 1", as the test saw it
   double emision = -1;                    // the transmit picture seen on the screen
   double parada = -1, continuacion = -1;  // SIGSTOP and SIGCONT of the X server
   bool sinPid = false;                    // BRISALTO_XVFB_PID missing
};
Resultado *fin = nullptr;
Resultado *tecleo = nullptr;
Resultado *normal = nullptr;
Resultado *portada = nullptr;
Resultado *baliza = nullptr;

// The choices of every run; the title screen (ticked at first) and the beacon
// only where a run asks for them.
Eleccion Elecciones(bool conPortada = false, bool conBaliza = false)
{
   Eleccion e;
   if (!conPortada)
      e.marcarVideo = {video::kPortada};
   e.listasVideo = {{video::kPuerto, 1}};
   e.marcarRepetidor = {repetidor::kLogTxt, repetidor::kLogRaw};
   e.listasRepetidor = {{repetidor::kUmbralTxOff, 0}};
   if (conBaliza) {
      e.listasRepetidor.push_back({repetidor::kBaliza, 1});
      e.listasRepetidor.push_back({repetidor::kTiempoBaliza, 0});
   }
   return e;
}

// Prepares a run of the call, or of silence alone with voz.dat for the
// beacon; the program is started.
Resultado *Preparar(const std::string &nombre, bool llamada = true,
                    const std::vector<std::pair<std::string, std::string>> &entorno = {})
{
   auto *r = new Resultado;
   r->brisalto = std::make_unique<Brisalto>(nombre);
   Brisalto &b = *r->brisalto;
   b.entorno = entorno;
   r->vistas.Cargar(Brisalto::DirEjecucion() + "/datos.dat", 640, 480, &r->errorVistas);
   if (llamada)
      r->entrada.Silencio(2.3).Ruido(2.0, 40, 7).Silencio(30);
   else
      r->entrada.Silencio(kBaliza + 30);
   b.PonerEntrada(r->entrada.wav);
   b.Copiar("datos.dat");
   if (!llamada)
      b.Copiar("voz.dat");
   b.Arrancar();
   return r;
}

void Recoger(Resultado *r)
{
   r->serie = r->brisalto->Serie();
   r->trozos = Trozos(r->brisalto->Bytes("grabar.raw"), r->entrada.Bytes(), kBloque);
}

int Cuantos(const std::vector<EventoSerie> &serie, const std::string &tipo, int valor)
{
   int n = 0;
   for (const EventoSerie &e : serie)
      n += e.tipo == tipo && e.valor == valor;
   return n;
}

// The first RTS request to `valor` after `desde`; -1 if none.
double PrimerRts(const std::vector<EventoSerie> &serie, int valor, double desde)
{
   for (const EventoSerie &e : serie)
      if (e.tipo == "rts" && e.valor == valor && e.t > desde)
         return e.t;
   return -1;
}

// The lines of stderr that begin with the watchdog's name.
std::vector<std::string> LineasVigilante(const std::string &stderrTexto)
{
   std::vector<std::string> lineas;
   std::istringstream s(stderrTexto);
   std::string linea;
   while (std::getline(s, linea))
      if (linea.compare(0, std::string(kVigilante).size(), kVigilante) == 0)
         lineas.push_back(linea);
   return lineas;
}

// Where the playback sits on the air: from its first byte (found by
// correlation with the recording, ending block included, from `desde` on) to
// its end.
struct Reproduccion {
   double inicio = -1, fin = -1, correlacion = 0;
};

Reproduccion Reproducida(const Resultado &r, double desde)
{
   Reproduccion rep;
   if (r.trozos.size() != 1)
      return rep;
   const Trozo &t = r.trozos[0];
   long fin = t.inicio + t.largo + kBloque;
   const auto &bytes = r.entrada.Bytes();
   if (fin > static_cast<long>(bytes.size()))
      return rep;
   std::vector<uint8_t> grabado(bytes.begin() + t.inicio, bytes.begin() + fin);
   Aire::Hallado h = r.aire.Buscar(MuestrasDeBytes(grabado), kRadio, desde, desde + 1.5);
   rep.inicio = h.t;
   rep.correlacion = h.correlacion;
   rep.fin = h.t + static_cast<double>(grabado.size()) / kRadio;
   return rep;
}

// Where the beacon sits on the air: the two prompts and the count "cero"
// (voz.dat objects 39, 37 and 0), each found by correlation right after the
// one before, the first from the PTT delay after `tecleo`; from the first
// one's start to the last one's end, with the weakest correlation of the
// three.
Reproduccion Baliza(const Resultado &r, double tecleo)
{
   Reproduccion rep;
   std::vector<Voz> voces;
   std::string error;
   if (!CargarVoces(Brisalto::DirEjecucion() + "/voz.dat", &voces, &error) || voces.size() < 40)
      return rep;
   double desde = tecleo + kEsperaPtt - 0.1, hasta = tecleo + kEsperaPtt + 0.1;
   rep.correlacion = 1;
   for (int objeto : {39, 37, 0}) {
      const Voz &v = voces[static_cast<size_t>(objeto)];
      if (v.x.empty())
         return Reproduccion();
      Aire::Hallado h = r.aire.Buscar(v.x, v.radio, desde, hasta);
      if (rep.inicio < 0)
         rep.inicio = h.t;
      rep.correlacion = std::min(rep.correlacion, h.correlacion);
      rep.fin = h.t + static_cast<double>(v.x.size()) / v.radio;
      desde = rep.fin - 0.02;
      hasta = rep.fin + 0.3;
   }
   return rep;
}

// The local time of day of a wall-clock instant, in seconds.
int SegundoDelDia(double t)
{
   time_t segundos = static_cast<time_t>(t);
   struct tm local {};
   localtime_r(&segundos, &local);
   return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

// Instants of a run relative to the keying, for the failure messages and
// acciones.txt; `que` names what `rep` found on the air.
std::string Cronologia(const Resultado &r, const Reproduccion &rep, const char *que = "playback")
{
   std::ostringstream s;
   double t0 = r.pulsos.empty() ? r.tecleo : r.pulsos[0].sube;
   s << "seconds from the keying: X stopped " << r.parada - t0;
   if (rep.correlacion > 0)
      s << ", " << que << " " << rep.inicio - t0 << " .. " << rep.fin - t0;
   if (!r.pulsos.empty())
      s << ", RTS down " << r.pulsos[0].baja - t0;
   s << ", X continued " << r.continuacion - t0;
   return s.str();
}

// A run whose display hangs from the first keying (`alTeclear`) or from the
// transmit picture on, until `parada` seconds after the keying; then, once
// the program has released the transmitter itself and the TX-RX pause is
// over, the key.
Resultado *Atascar(Resultado *r, const Eleccion &eleccion, bool alTeclear, double parada)
{
   Brisalto &b = *r->brisalto;
   ParadaX x;
   r->sinPid = x.Pid() <= 0;
   Recorrer(r, eleccion, 0, [r, alTeclear, parada, &b, &x](Observador &observador) {
      r->tecleo = b.EsperarRts(1, 1, kBaliza + 15);
      if (r->tecleo < 0)
         return;
      b.Nota("keying seen");
      if (alTeclear) {
         double detenido = b.EsperarSerie("sigstop", 0, 1, 1);
         if (detenido < 0 || !x.Adoptar(detenido))
            return;
      } else {
         r->emision = observador.EsperarPrimera("estado4", r->tecleo - 0.1, 2);
         b.Nota("transmit picture seen");
         if (r->emision < 0 || !x.Parar())
            return;
      }
      b.Nota("X server stopped (SIGSTOP to " + std::to_string(x.Pid()) + ")");
      Dormir(r->tecleo + parada - Ahora());
      int bajadas = Cuantos(b.Serie(), "rts", 0);
      x.Seguir();
      b.Nota("X server continued (SIGCONT)");
      // The program's own release, then standby once the TX-RX pause is over.
      double soltado = b.EsperarRts(0, bajadas + 1, 10);
      if (soltado > 0)
         observador.EsperarPrimera("estado1", soltado, kTxRx + 5);
   });
   r->parada = x.parada;
   r->continuacion = x.continuacion;
   Recoger(r);
   return r;
}

Resultado *AtascarReproduccion(const std::string &nombre, bool alTeclear)
{
   std::vector<std::pair<std::string, std::string>> entorno;
   if (alTeclear)  // the second RTS request: the first is the release at start
      entorno = {{"BRISALTO_SERIE_RETARDO_RTS", "2:" + std::to_string(static_cast<int>(kRetencion * 1000))},
                 {"BRISALTO_SERIE_PARAR", std::to_string(ParadaX().Pid())}};
   Resultado *r = Atascar(Preparar(nombre, true, entorno), Elecciones(), alTeclear, kParada);
   if (!r->pulsos.empty())
      r->brisalto->Nota("timeline, " + Cronologia(*r, Reproducida(*r, r->pulsos[0].sube)));
   return r;
}

// The title screen on the keyed transmitter, whose display hangs from
// kEnPortada after the keying, in the title's fades, for kParadaPortada;
// then the program is left alone until the key, 14 s after the engine start.
// The title comes before the engine start, while the run waits for that
// start, so the stop is timed from a thread of its own.
Resultado *AtascarPortada()
{
   Resultado *r = Preparar("vigilante_portada");
   Brisalto &b = *r->brisalto;
   ParadaX x;
   r->sinPid = x.Pid() <= 0;
   std::thread parada([r, &b, &x] {
      r->tecleo = b.EsperarRts(1, 1, 120);
      if (r->tecleo < 0)
         return;
      Dormir(r->tecleo + kEnPortada - Ahora());
      if (!x.Parar())
         return;
      b.Nota("X server stopped (SIGSTOP to " + std::to_string(x.Pid()) + ")");
      Dormir(x.parada + kParadaPortada - Ahora());
      x.Seguir();
      b.Nota("X server continued (SIGCONT)");
   });
   Recorrer(r, Elecciones(true), 14);
   parada.join();
   r->parada = x.parada;
   r->continuacion = x.continuacion;
   Recoger(r);
   if (!r->pulsos.empty()) {
      std::ostringstream s;
      s << Cronologia(*r, Reproduccion()) << "; then the title picture "
        << VistoEntre(r->cambios, "portada", r->continuacion, Ahora()) - r->tecleo << ", the title's release "
        << PrimerRts(r->serie, 0, r->continuacion) - r->tecleo << ", the engine start " << r->inicio - r->tecleo;
      b.Nota("timeline, " + s.str());
   }
   return r;
}

Resultado *AtascarBaliza()
{
   Resultado *r = Atascar(Preparar("vigilante_baliza", false), Elecciones(false, true), false, kParadaBaliza);
   if (!r->pulsos.empty())
      r->brisalto->Nota("timeline, " + Cronologia(*r, Baliza(*r, r->pulsos[0].sube), "beacon"));
   return r;
}

// What every run must show: the exit on a key, the reception in grabar.raw
// and log.txt.
class Vigilante : public ::testing::Test {
protected:
   static void ComprobarFin(const Resultado &r) { EXPECT_EQ(r.estado, 0) << r.brisalto->Stderr(); }

   static void ComprobarLog(const Resultado &r)
   {
      ASSERT_EQ(r.trozos.size(), 1u) << "grabar.raw should hold the one reception";
      bool exacto = false;
      auto log = LeerLog(r.brisalto->Texto("log.txt"), &exacto);
      EXPECT_TRUE(exacto) << r.brisalto->Texto("log.txt");
      ASSERT_EQ(log.size(), 2u) << r.brisalto->Texto("log.txt");
      EXPECT_EQ(log[0].tipo, "ON");
      EXPECT_EQ(log[1].tipo, "OFF");
      const Trozo &t = r.trozos[0];
      double on = static_cast<double>(t.inicio + kBloque) / kRadio;
      double off = static_cast<double>(t.inicio + t.largo + kBloque) / kRadio;
      EXPECT_NEAR(log[0].segundos, on, 1.0);
      EXPECT_NEAR(log[1].segundos, off, 1.0);
   }

   // A run with a hang: it happened while keyed, and the serial line shows
   // the watchdog's release on the open port while the display hung, the
   // program's own once it was back, no keying after the playback's, and
   // the port closed at the end.
   static void ComprobarParada(const Resultado &r)
   {
      ASSERT_FALSE(r.sinPid) << "no BRISALTO_XVFB_PID: run under tests/support/con_xvfb.sh";
      ComprobarSesion(r);
      ASSERT_GT(r.tecleo, 0) << "the transmitter was never keyed";
      ASSERT_GT(r.parada, 0) << "the X server was not stopped";
      ASSERT_GT(r.continuacion, r.parada);
   }

   static void ComprobarSerie(const Resultado &r)
   {
      ASSERT_GE(r.serie.size(), 2u);
      EXPECT_EQ(r.serie.front().tipo, "open");
      EXPECT_EQ(r.serie.back().tipo, "close");
      std::vector<const EventoSerie *> bajadas;
      for (const EventoSerie &e : r.serie) {
         if (e.tipo == "rts" && e.valor == 1) {
            EXPECT_NEAR(e.t, r.tecleo, 1e-6) << "keyed again";
         }
         if (e.tipo == "rts" && e.valor == 0 && e.t > r.tecleo)
            bajadas.push_back(&e);
         EXPECT_NE(e.tipo, "rts-fail");
      }
      ASSERT_GE(bajadas.size(), 2u);
      EXPECT_LT(bajadas[0]->t, r.continuacion) << "no release while the display hung";
      EXPECT_EQ(bajadas[0]->resto, r.serie[2].resto) << "released on another descriptor";
      EXPECT_GT(bajadas[1]->t, r.continuacion) << "the program's own release";
   }

   // Exactly one report of the release, with the device, the time of day of
   // the release (the end of the first pulse) and the engine's last step
   // (matching the expression `paso`), and one of the program answering
   // again after it.
   static void ComprobarStderr(const Resultado &r, const std::string &paso)
   {
      std::string err = r.brisalto->Stderr();
      auto lineas = LineasVigilante(err);
      ASSERT_EQ(lineas.size(), 2u) << err;
      EXPECT_NE(lineas[0].find("RTS bajado en /dev/ttyS0"), std::string::npos) << lineas[0];
      EXPECT_NE(lineas[1].find("responde de nuevo"), std::string::npos) << lineas[1];
      std::smatch m;
      ASSERT_TRUE(std::regex_search(lineas[0], m, std::regex("\\b([0-2][0-9]):([0-5][0-9]):([0-5][0-9])\\b")))
         << lineas[0];
      ASSERT_FALSE(r.pulsos.empty());
      int dicho = std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]);
      int diferencia = (dicho - SegundoDelDia(r.pulsos[0].baja) + 86400 + 43200) % 86400 - 43200;
      EXPECT_LE(std::abs(diferencia), 1) << lineas[0] << ": not the time of the release";
      EXPECT_TRUE(std::regex_search(lineas[0], std::regex("\\(ultimo paso: " + paso + "\\)"))) << lineas[0];
   }
};

class VigilanteFinDeEmision : public Vigilante {
protected:
   static void SetUpTestSuite() { fin = AtascarReproduccion("vigilante_fin", false); }

   static void TearDownTestSuite()
   {
      delete fin;
      fin = nullptr;
   }

   void SetUp() override
   {
      ComprobarParada(*fin);
      ASSERT_GT(fin->emision, 0) << "the transmit picture was not seen";
   }
};

// The program last answered at `ultimo` (the end of the audio on the air,
// the keying, the stop in the title's fades): the display hung until well
// after the watchdog's time, and RTS was released by the watchdog while it
// hung, 5 s after `ultimo` (never earlier: never into the audio).
void ComprobarBajadaTras(const Resultado &r, const Pulso &p, double ultimo, const std::string &cronologia)
{
   EXPECT_GT(r.continuacion, ultimo + kVigilancia + kHolgura) << cronologia;
   EXPECT_GE(p.baja, ultimo + kVigilancia - kAntes) << cronologia;
   EXPECT_LE(p.baja, ultimo + kVigilancia + kHolgura) << cronologia;
   EXPECT_LT(p.baja, r.continuacion) << cronologia;
}

// The display hung from the PTT delay: after the transmit picture, before
// `audio` went on the air; the program last answered as the audio ended.
void ComprobarBajadaTrasAudio(const Resultado &r, const Pulso &p, const Reproduccion &audio,
                              const std::string &cronologia)
{
   EXPECT_GT(r.parada, r.emision) << cronologia;
   EXPECT_LT(r.parada, audio.inicio) << "the X server was stopped late; " << cronologia;
   ComprobarBajadaTras(r, p, audio.fin, cronologia);
}

TEST_F(VigilanteFinDeEmision, TerminaConUnaTeclaYEstadoCero)
{
   ComprobarFin(*fin);
}

TEST_F(VigilanteFinDeEmision, LogTxtYGrabarRawGuardanLaLlamada)
{
   ComprobarLog(*fin);
}

TEST_F(VigilanteFinDeEmision, RtsCaeALoSumoCincoSegundosTrasLaReproduccion)
{
   const Resultado &r = *fin;
   ASSERT_EQ(r.pulsos.size(), 1u);
   const Pulso &p = r.pulsos[0];
   Reproduccion rep = Reproducida(r, p.sube);
   std::string cronologia = Cronologia(r, rep);
   ASSERT_GT(rep.correlacion, 0.9) << "the playback did not go on the air; " << cronologia;
   const Ventana ptt = VentanaEsperaPtt(kEsperaPtt);
   EXPECT_GE(rep.inicio - p.sube, ptt.desde) << cronologia;
   EXPECT_LE(rep.inicio - p.sube, ptt.hasta) << cronologia;
   ComprobarBajadaTrasAudio(r, p, rep, cronologia);
}

TEST_F(VigilanteFinDeEmision, LaSerieMuestraLaBajadaDelVigilanteYLaDelPrograma)
{
   ComprobarSerie(*fin);
}

TEST_F(VigilanteFinDeEmision, StderrCuentaLaBajadaUnaVezYLaVuelta)
{
   ComprobarStderr(*fin, "[^)]*imagen[^)]*");
}

class VigilanteTecleo : public Vigilante {
protected:
   static void SetUpTestSuite() { tecleo = AtascarReproduccion("vigilante_tecleo", true); }

   static void TearDownTestSuite()
   {
      delete tecleo;
      tecleo = nullptr;
   }

   void SetUp() override { ComprobarParada(*tecleo); }
};

TEST_F(VigilanteTecleo, TerminaConUnaTeclaYEstadoCero)
{
   ComprobarFin(*tecleo);
}

TEST_F(VigilanteTecleo, RtsCaeALoSumoCincoSegundosTrasElTecleo)
{
   const Resultado &r = *tecleo;
   ASSERT_EQ(r.pulsos.size(), 1u);
   const Pulso &p = r.pulsos[0];
   std::string cronologia = Cronologia(r, Reproducida(r, p.sube));
   EXPECT_LT(r.parada - p.sube, kRetencion / 2) << "the X server was stopped late; " << cronologia;
   // The program's last answer is the transmit picture's start, as the
   // keying returns.
   ComprobarBajadaTras(r, p, p.sube + kRetencion, cronologia);
}

TEST_F(VigilanteTecleo, LaSerieMuestraLaBajadaDelVigilanteYLaDelPrograma)
{
   ComprobarSerie(*tecleo);
}

TEST_F(VigilanteTecleo, StderrCuentaLaBajadaUnaVezYLaVuelta)
{
   ComprobarStderr(*tecleo, "[^)]*imagen[^)]*");
}

class VigilanteSinParada : public Vigilante {
protected:
   static void SetUpTestSuite()
   {
      normal = Preparar("vigilante_normal");
      Recorrer(normal, Elecciones(), 14);
      Recoger(normal);
   }

   static void TearDownTestSuite()
   {
      delete normal;
      normal = nullptr;
   }

   void SetUp() override { ComprobarSesion(*normal); }
};

TEST_F(VigilanteSinParada, TerminaConUnaTeclaYEstadoCero)
{
   ComprobarFin(*normal);
}

TEST_F(VigilanteSinParada, LogTxtYGrabarRawGuardanLaLlamada)
{
   ComprobarLog(*normal);
}

TEST_F(VigilanteSinParada, UnSoloPulsoParaLaReproduccionSinOtrosCambiosDeRts)
{
   const Resultado &r = *normal;
   std::vector<std::string> linea;
   for (const EventoSerie &e : r.serie)
      linea.push_back(e.tipo + (e.tipo == "rts" ? " " + std::to_string(e.valor) : ""));
   // Released at the opening, keyed for the playback, released after it and
   // once more at the shutdown.
   std::vector<std::string> esperada = {"open", "excl", "rts 0", "rts 1", "rts 0", "rts 0", "close"};
   EXPECT_EQ(linea, esperada);
   ASSERT_EQ(r.trozos.size(), 1u);
   ASSERT_EQ(r.pulsos.size(), 1u);
   const Pulso &p = r.pulsos[0];
   // Keyed as the block that ends the reception arrives.
   const Trozo &t = r.trozos[0];
   double llegada = r.entradaT0 + static_cast<double>(t.inicio + t.largo + kBloque) / kRadio;
   EXPECT_GE(p.sube, llegada - 0.05);
   EXPECT_LE(p.sube, llegada + 0.3);
   // The playback after the PTT delay, the release after it.
   Reproduccion rep = Reproducida(r, p.sube);
   EXPECT_GT(rep.correlacion, 0.9);
   const Ventana ptt = VentanaEsperaPtt(kEsperaPtt);
   EXPECT_GE(rep.inicio - p.sube, ptt.desde);
   EXPECT_LE(rep.inicio - p.sube, ptt.hasta);
   EXPECT_GE(p.baja, rep.fin - 0.06);
   EXPECT_LE(p.baja, rep.fin + 0.35);
}

TEST_F(VigilanteSinParada, NadaDelVigilanteEnStderr)
{
   std::string err = normal->brisalto->Stderr();
   EXPECT_EQ(err.find("Vigilante"), std::string::npos) << err;
}

class VigilantePortada : public Vigilante {
protected:
   static void SetUpTestSuite() { portada = AtascarPortada(); }

   static void TearDownTestSuite()
   {
      delete portada;
      portada = nullptr;
   }

   void SetUp() override { ComprobarParada(*portada); }
};

TEST_F(VigilantePortada, TerminaConUnaTeclaYEstadoCero)
{
   ComprobarFin(*portada);
}

TEST_F(VigilantePortada, LogTxtYGrabarRawGuardanLaLlamada)
{
   ComprobarLog(*portada);
}

TEST_F(VigilantePortada, RtsCaeCincoSegundosTrasLaParadaEnLosFundidos)
{
   const Resultado &r = *portada;
   ASSERT_FALSE(r.pulsos.empty());
   const Pulso &p = r.pulsos[0];
   std::string cronologia = Cronologia(r, Reproduccion());
   // Stopped past the PTT delay, in the fades that give a heartbeat at every
   // palette step, so the program last answered as the display hung.
   EXPECT_GT(r.parada, p.sube + kEsperaPtt) << cronologia;
   EXPECT_LT(r.parada, p.sube + kEnPortada + 0.05) << "the X server was stopped late; " << cronologia;
   ComprobarBajadaTras(r, p, r.parada, cronologia);
}

// Released at the opening, keyed for the title, released by the watchdog on
// the open port while the display hung, by the title itself once it was
// back and before the engine start, keyed again only for the playback of
// the call, released after it and at the shutdown: down at the end.
TEST_F(VigilantePortada, LaSerieMuestraLasDosBajadasYSoloElTecleoDeLaReproduccion)
{
   const Resultado &r = *portada;
   std::vector<std::string> linea;
   for (const EventoSerie &e : r.serie)
      linea.push_back(e.tipo + (e.tipo == "rts" ? " " + std::to_string(e.valor) : ""));
   std::vector<std::string> esperada = {"open",  "excl",  "rts 0", "rts 1", "rts 0",
                                        "rts 0", "rts 1", "rts 0", "rts 0", "close"};
   ASSERT_EQ(linea, esperada);
   std::string cronologia = Cronologia(r, Reproduccion());
   EXPECT_NEAR(r.serie[3].t, r.tecleo, 1e-6);
   EXPECT_LT(r.serie[4].t, r.continuacion) << "no release while the display hung; " << cronologia;
   EXPECT_EQ(r.serie[4].resto, r.serie[2].resto) << "released on another descriptor";
   EXPECT_GT(r.serie[5].t, r.continuacion) << "the title's own release; " << cronologia;
   EXPECT_LT(r.serie[5].t, r.inicio) << cronologia;
   EXPECT_GT(r.serie[6].t, r.inicio) << "keyed before the engine start; " << cronologia;
}

// Once the display is back the title goes on where it stood, silent (its
// sound was over) and with the transmitter released: the title picture
// through its 3 s hold, the title's own release after the fade out, then the
// dashboard in standby.
TEST_F(VigilantePortada, LaPortadaTerminaConElTransmisorLiberadoYSigueElTablero)
{
   const Resultado &r = *portada;
   ASSERT_TRUE(r.errorVistas.empty()) << r.errorVistas;
   double visto = VistoEntre(r.cambios, "portada", 0, r.inicio);
   double soltada = PrimerRts(r.serie, 0, r.continuacion);
   std::string cronologia = Cronologia(r, Reproduccion());
   EXPECT_GT(visto, r.continuacion) << "the title picture before the display hung, or never; " << cronologia;
   EXPECT_GE(soltada, visto + 3) << cronologia;
   EXPECT_EQ(ClaseEn(r.cambios, (visto + soltada) / 2), "portada") << cronologia;
   EXPECT_GT(VistoEntre(r.cambios, "estado1", soltada, r.inicio + 1.5), 0) << "no standby after the title";
   EXPECT_LT(r.aire.Pico(r.continuacion, r.inicio), 0.02) << "the title sound again after the display came back";
}

TEST_F(VigilantePortada, StderrCuentaLaBajadaUnaVezYLaVuelta)
{
   ComprobarStderr(*portada, "fundido de la portada");
}

class VigilanteBaliza : public Vigilante {
protected:
   static void SetUpTestSuite() { baliza = AtascarBaliza(); }

   static void TearDownTestSuite()
   {
      delete baliza;
      baliza = nullptr;
   }

   void SetUp() override
   {
      ComprobarParada(*baliza);
      ASSERT_GT(baliza->emision, 0) << "the transmit picture was not seen";
   }
};

TEST_F(VigilanteBaliza, TerminaConUnaTeclaYEstadoCero)
{
   ComprobarFin(*baliza);
}

// No call: log.txt has its heading alone, grabar.raw nothing.
TEST_F(VigilanteBaliza, LogTxtSinEntradasYGrabarRawVacio)
{
   EXPECT_EQ(baliza->brisalto->Texto("log.txt"), "Inicio de grabacion\n");
   EXPECT_TRUE(baliza->brisalto->Bytes("grabar.raw").empty());
}

// The beacon a minute after the engine start; the display hung from its
// transmit picture, before the prompts, which go on the air whole and in
// order while it hangs (their waits give heartbeats without the display).
// The end picture after them hangs: the watchdog releases 5 s after the
// last word, never into the prompts.
TEST_F(VigilanteBaliza, RtsCaeCincoSegundosTrasLosAvisos)
{
   const Resultado &r = *baliza;
   ASSERT_EQ(r.pulsos.size(), 1u);
   const Pulso &p = r.pulsos[0];
   EXPECT_NEAR(p.sube - r.inicio, kBaliza, 1.2);
   Reproduccion avisos = Baliza(r, p.sube);
   std::string cronologia = Cronologia(r, avisos, "beacon");
   ASSERT_GT(avisos.correlacion, 0.8) << "the beacon did not go on the air whole; " << cronologia;
   const Ventana ptt = VentanaEsperaPtt(kEsperaPtt);
   EXPECT_GE(avisos.inicio - p.sube, ptt.desde) << cronologia;
   EXPECT_LE(avisos.inicio - p.sube, ptt.hasta) << cronologia;
   ComprobarBajadaTrasAudio(r, p, avisos, cronologia);
}

TEST_F(VigilanteBaliza, LaSerieMuestraLaBajadaDelVigilanteYLaDelPrograma)
{
   ComprobarSerie(*baliza);
}

TEST_F(VigilanteBaliza, StderrCuentaLaBajadaUnaVezYLaVuelta)
{
   ComprobarStderr(*baliza, "imagen de estado");
}

}  // namespace

// Where the objects of the two option dialogs sit (window coordinates), and
// how the tests drive them with the mouse and keys.
#pragma once

#include "tests/support/corrida.h"
#include "tests/support/pantalla.h"

#include <utility>
#include <vector>

namespace e2e {

// The video dialog, on the 320 x 200 dialog screen.
namespace video {
constexpr Rect kVentana{2, 2, 75, 10};
constexpr Rect kSetup{84, 2, 75, 10};
constexpr Rect kVideo{48, 13, 90, 12};
constexpr Rect kPixels{53, 26, 85, 12};  // 0 "640x480" .. 3 "320x200"
constexpr Rect kSonido{53, 39, 85, 12};
constexpr Rect kLinea{50, 52, 88, 12};
constexpr Rect kFrec{65, 65, 73, 12};    // 5 "11025"
constexpr Rect kPuerto{79, 78, 59, 12};  // 0 "VOX", 1 "COM1" .. 4 "COM4"
constexpr Rect kBit{27, 91, 44, 12};
constexpr Rect kHz{94, 91, 44, 12};
constexpr Rect kDuplex{2, 106, 75, 10};
constexpr Rect kVol{93, 104, 45, 12};
constexpr Rect kTest{2, 117, 52, 10};
constexpr Rect kPortada{68, 117, 75, 10};
}  // namespace video

// The repeater dialog, from (1, 1) of the chosen screen.
namespace repetidor {
constexpr Rect kEfecto{51, 3, 90, 12};  // 0 "NULO", 3 "V-METER3", 7 "DEGRADA1"
constexpr Rect kUmbralRx{221, 3, 55, 12};
constexpr Rect kTxTope{61, 16, 60, 12};        // 0 "10''"
constexpr Rect kSancionTx{216, 16, 60, 12};    // i: i seconds
constexpr Rect kUmbralTxOff{111, 29, 50, 12};  // i: i + 1 seconds
constexpr Rect kTxRx{221, 29, 55, 12};         // i: i seconds
constexpr Rect kLogTxt{3, 42, 75, 10};
constexpr Rect kLogRaw{91, 42, 75, 10};
constexpr Rect kRepetidor{190, 42, 140, 10};
constexpr Rect kEsperaPtt{91, 53, 65, 12};      // i: 100 × i ms
constexpr Rect kBaliza{211, 53, 65, 12};        // 1 "VOZ"
constexpr Rect kTiempoBaliza{111, 66, 65, 12};  // 0 "1 '"
}  // namespace repetidor

// What to change in both dialogs; everything else keeps its initial value.
struct Eleccion {
   std::vector<Rect> marcarVideo, marcarRepetidor;                  // check boxes to click
   std::vector<std::pair<Rect, int>> listasVideo, listasRepetidor;  // list box, entry
   int ancho = 640, alto = 480;                                     // the screen chosen under PIXELS
};

// Waits for the video dialog, makes the choices, closes it with Ctrl+A, then
// the same for the repeater dialog; screenshots of both are kept as
// "dialogo_video" and "dialogo_repetidor". `observador`, when given, starts
// watching the program's screen just before that last Ctrl+A, so it sees
// the title and the dashboard from their first frame however late this
// returns. False if a dialog did not show.
bool PasarDialogos(Brisalto &brisalto, const Eleccion &eleccion, Observador *observador = nullptr);

}  // namespace e2e

#include "tests/support/dialogos.h"

namespace e2e {

static void Cambiar(Brisalto &brisalto, const std::vector<Rect> &marcar,
                    const std::vector<std::pair<Rect, int>> &listas)
{
   // Check boxes first: a list box clicked afterwards takes the focus, so a
   // ticked box is left holding D_SELECTED alone.
   for (const Rect &r : marcar)
      brisalto.Marcar(r);
   for (const auto &lista : listas)
      brisalto.Elegir(lista.first, lista.second);
}

bool PasarDialogos(Brisalto &brisalto, const Eleccion &eleccion, Observador *observador)
{
   if (!brisalto.EsperarPantalla(320, 200, 60))
      return false;
   Cambiar(brisalto, eleccion.marcarVideo, eleccion.listasVideo);
   Imagen video = brisalto.Captura("dialogo_video");
   brisalto.Teclas("ctrl+a");
   if (!brisalto.EsperarPantalla(eleccion.ancho, eleccion.alto, 60, &video))
      return false;
   Cambiar(brisalto, eleccion.marcarRepetidor, eleccion.listasRepetidor);
   brisalto.Captura("dialogo_repetidor");
   if (observador)
      observador->Iniciar(brisalto.Zona());
   brisalto.Teclas("ctrl+a");
   return true;
}

}  // namespace e2e

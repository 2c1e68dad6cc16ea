// The ways the real program ends other than a key: each fatal condition shows
// its message (on stderr and in the library's message window, which the
// operator closes) and ends with status 255; the capability test reports and
// ends with status 0.
#include "tests/e2e/shell_comun.h"
#include "tests/support/corrida.h"
#include "tests/support/dialogos.h"
#include "tests/support/senal.h"
#include "tests/support/vistas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace e2e;

namespace {

// Closes the message window the run shows and waits for the exit status.
int FinConMensaje(Brisalto &b, const std::string &captura)
{
    bool mensaje = CerrarMensaje(b, captura, 60);
    int estado = b.EsperarFin(30);
    EXPECT_TRUE(mensaje) << "no message window; stderr:\n" << b.Stderr();
    return estado;
}

TEST(Fallos, SinDatosDatMensajeYEstado255)
{
    Brisalto b("shell_sin_datos");
    b.Arrancar();
    EXPECT_EQ(FinConMensaje(b, "mensaje"), 255);
    EXPECT_EQ(b.Stderr(), "Error al cargar el archivo DATOS.DAT\n");
}

// A datos.dat cut short is refused before anything of it is drawn.
TEST(Fallos, DatosDatCortadoMensajeYEstado255)
{
    Brisalto b("shell_datos_cortado");
    std::string datos = LeerFichero(Brisalto::DirEjecucion() + "/datos.dat");
    std::ofstream(b.Trabajo() + "/datos.dat", std::ios::binary) << datos.substr(0, datos.size() / 3);
    b.Arrancar();
    EXPECT_EQ(FinConMensaje(b, "mensaje"), 255);
    EXPECT_EQ(b.Stderr(), "Error al cargar el archivo DATOS.DAT\n");
}

// After both dialogs, and after the serial port was opened and unkeyed.
TEST(Fallos, BalizaVozSinVozDatMensajeTrasLosDialogos)
{
    Brisalto b("shell_sin_voz");
    b.Copiar("datos.dat");
    b.Arrancar();
    Eleccion e;
    e.listasVideo = {{video::kPuerto, 1}};
    e.listasRepetidor = {{repetidor::kBaliza, 1}};
    ASSERT_TRUE(PasarDialogos(b, e)) << b.Stderr();
    EXPECT_EQ(FinConMensaje(b, "mensaje"), 255);
    EXPECT_EQ(b.Stderr(), "Error al cargar el archivo VOZ.DAT\n");
    std::vector<EventoSerie> serie = b.Serie();
    ASSERT_GE(serie.size(), 2u);
    EXPECT_EQ(serie[0].tipo, "open");
    EXPECT_NE(serie[0].resto.find("/dev/ttyS0"), std::string::npos) << serie[0].resto;
    for (const EventoSerie &ev : serie) {
        if (ev.tipo == "rts") {
            EXPECT_EQ(ev.valor, 0) << "keyed before the engine started";
        }
    }
}

// grabar.raw or log.txt cannot be opened (a directory of that name stands in
// the way, whoever runs the test): the title and the dashboard are shown,
// the shutdown runs (the transmitter released, the port closed), then
// the message with the system's reason, status 255.
void FicheroQueNoSeAbre(const std::string &nombre, const std::string &fichero)
{
    Brisalto b(nombre);
    b.Copiar("datos.dat");
    std::filesystem::create_directory(b.Trabajo() + "/" + fichero);
    Vistas vistas;
    std::string error;
    ASSERT_TRUE(vistas.Cargar(Brisalto::DirEjecucion() + "/datos.dat", 640, 480, &error)) << error;
    b.Arrancar();
    Observador observador([&vistas](const Imagen &img) { return vistas.Clasificar(img); });
    bool dialogos = b.EsperarPantalla(320, 200, 60);
    if (dialogos) {
        Imagen video = b.Captura("dialogo_video");
        b.Elegir(video::kPuerto, 1);
        b.Teclas("ctrl+a");
        dialogos = b.EsperarPantalla(640, 480, 60, &video);
    }
    ASSERT_TRUE(dialogos) << b.Stderr();
    observador.Iniciar(b.Zona());
    b.Teclas("ctrl+a");
    int estado = FinConMensaje(b, "mensaje");
    observador.Parar();
    std::vector<Observador::Cambio> cambios = observador.Cambios();
    b.GuardarCambios(cambios);

    EXPECT_EQ(estado, 255);
    EXPECT_EQ(b.Stderr(), "No se puede abrir " + fichero + ": Is a directory\n");
    // The dashboard follows the title for a moment only (the files are opened
    // right after it), too short to be caught reliably; the title is.
    EXPECT_GT(VistoEntre(cambios, "portada", 0, Ahora()), 0);
    std::vector<EventoSerie> serie = b.Serie();
    // The title screen keys the transmitter for its sound; at the end it is
    // released and the port closed.
    ASSERT_GE(serie.size(), 2u);
    EXPECT_EQ(serie.back().tipo, "close");
    EXPECT_EQ(serie[serie.size() - 2].tipo, "rts");
    EXPECT_EQ(serie[serie.size() - 2].valor, 0);
    // The sound was removed in order: what went on the air is a whole WAV.
    Wav salida;
    EXPECT_TRUE(b.Salida(&salida, &error)) << error;
}

TEST(Fallos, GrabarRawNoSeAbreMensajeYEstado255)
{
    FicheroQueNoSeAbre("shell_grabar_raw", "grabar.raw");
}

TEST(Fallos, LogTxtNoSeAbreMensajeYEstado255)
{
    FicheroQueNoSeAbre("shell_log_txt", "log.txt");
}

// TEST ticked together with SETUP: only the test runs; its report, status 0.
TEST(Fallos, TestMarcadoInformaYTerminaConEstadoCero)
{
    Brisalto b("shell_test");
    b.Copiar("datos.dat");
    b.Arrancar();
    ASSERT_TRUE(b.EsperarPantalla(320, 200, 60)) << b.Stderr();
    b.Marcar(video::kTest);
    b.Marcar(video::kSetup);
    b.Captura("dialogo_video_test");
    b.Teclas("ctrl+a");
    int estado = FinConMensaje(b, "informe");
    EXPECT_EQ(estado, 0);
    const std::string informe = b.Stderr();
    const std::string cabecera = "Test de grabacion:\n-------------------\nBits: ";
    EXPECT_EQ(informe.compare(0, cabecera.size(), cabecera), 0) << informe;
    EXPECT_NE(informe.find("\nFull Duplex permitido: "), std::string::npos) << informe;
    EXPECT_NE(informe.find("Frecuencia para los bits anteriores: "), std::string::npos) << informe;
    EXPECT_NE(informe.find("\nBytes para buffer grabacion: "), std::string::npos) << informe;
    EXPECT_TRUE(b.Serie().empty());
}

}  // namespace

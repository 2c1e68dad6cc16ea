// Bringing the library up, and the 320x200 screen of the video dialog.
#pragma once

// The library's start. The interactive start uses the system driver the
// library detects (X) and registers our sound drivers into it; the start
// with arguments always uses the agnostic system driver with our hooks, so
// it runs with or without an X server. A library that cannot start ends the
// program with one line on stderr and status 255.
void IniciarBiblioteca(int conArgumentos);

// What a start that needs a display advises when there is none; the
// interactive start's, unless set otherwise before IniciarBiblioteca.
extern const char *consejoSinPantalla;

// A station run: with `conPantalla` (pantalla = si) the X system driver and
// our sound drivers, as the interactive start has them, when there is a
// display; otherwise, or when there is none (said on stderr), the agnostic
// system driver of the start with arguments. TRUE when there is a display.
int IniciarBibliotecaEstacion(int conPantalla);

// Until the end of the repeater dialog, and in the capability test until
// its report is shown, SIGINT, SIGTERM and SIGHUP end the program as the
// system ends any program (status 128 + the signal's number). Their
// handlers only note the signal (IniciarConSenalesDeFin): once one has
// come, this puts the screen back (the library's exit, from the main
// thread) and ends the process so; nothing when none has come.
void TerminarSiSenal();

// The dialogs' screen: 8-bit colour, the 320x200 dialog screen (with the
// library's windowed, full-screen and safe fallbacks; none is fatal),
// keyboard, timer and mouse.
void PonerPantallaDialogo();

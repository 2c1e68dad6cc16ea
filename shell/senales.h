// End requests that act like a key press: SIGINT, SIGTERM, SIGHUP, and
// Enter on a terminal in the start with arguments.
#pragma once

#include <csignal>

extern volatile sig_atomic_t finPedido;

// Installs the handlers of SIGINT, SIGTERM and SIGHUP, and makes the
// window's close button (where there is a window) ask for the end too.
void InstalarSenales();

// Start with arguments on a terminal: a line on stdin asks for the end.
void VigilarEntradaConsola();

// What the engine checks where it waits for a key: a key waiting in the
// library's buffer or an end request.
int TeclaPulsada();

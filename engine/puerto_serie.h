// Transmitter keying on the RTS line of a serial port.
#pragma once

extern int ficheroSerie;

void InicializaPuertoSerie(int puerto);
void PuertoSerie(int puerto, int llave);
void EliminarPuertoSerie();

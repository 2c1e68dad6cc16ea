/*
 * Refuses installs by leaving the reason in allegro_error and, for failed openings, the errno in
 * errorAperturaSonido.
 */
#include "platform/digi_comun.h"

int EntradaSigueSalida(DIGI_DRIVER *controlador)
{
   // The output must be installed first.
   return digi_driver == controlador ? TRUE : FALSE;
}

int errorAperturaSonido = 0;

int RechazarInstalacion(const std::string &motivo)
{
   ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, motivo.c_str());
   return -1;
}

int RechazarApertura(const std::string &motivo, int error)
{
   errorAperturaSonido = error;
   return RechazarInstalacion(motivo);
}

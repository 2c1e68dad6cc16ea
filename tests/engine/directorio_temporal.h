// A fresh working directory for the duration of a test, and small file
// helpers.
#pragma once

#include <string>
#include <vector>

class DirectorioTemporal {
public:
   DirectorioTemporal();
   ~DirectorioTemporal();
   const std::string &Ruta() const { return ruta; }

private:
   std::string ruta;
   std::string anterior;
};

std::string LeerFichero(const std::string &nombre);
std::vector<unsigned char> LeerBytes(const std::string &nombre);
void EscribirFichero(const std::string &nombre, const std::string &contenido);

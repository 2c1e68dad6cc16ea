/*
 * Gives the tests scratch files, reproducible audio and clocks. Ruido makes the bytes, WavPcm can
 * wrap them in a header, EscribirFichero puts them where a device or reader finds them, and
 * Esperado gives what should come back for comparison. DirectorioPrueba owns a directory for such
 * files. The plain file helpers report no failure: a file that cannot be opened reads as empty.
 */
#include "tests/platform/apoyo.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/wav.h"

DirectorioPrueba::DirectorioPrueba()
{
   // mkdtemp writes the final name over the six X's, so this must be a writable array.
   char plantilla[] = "/tmp/brisalto_plataforma_XXXXXX";
   if (mkdtemp(plantilla) == NULL)
      throw std::runtime_error("mkdtemp");
   ruta = plantilla;
}

DirectorioPrueba::~DirectorioPrueba()
{
   DIR *d = opendir(ruta.c_str());
   if (d != NULL) {
      // Goes one level deep: a subdirectory would survive unlink and then make rmdir fail, since
      // rmdir takes an empty directory.
      while (struct dirent *e = readdir(d))
         if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
            unlink(Ruta(e->d_name).c_str());
      closedir(d);
   }
   rmdir(ruta.c_str());
}

std::vector<uint8_t> Ruido(size_t bytes, uint32_t semilla)
{
   std::vector<uint8_t> v(bytes);
   // xorshift never leaves a state of zero, and the + 1 keeps seed 0 from starting there.
   uint32_t x = semilla * 2654435761u + 1;
   for (size_t i = 0; i < bytes; i++) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      v[i] = (uint8_t)(x >> 7);
   }
   return v;
}

std::vector<uint8_t> Esperado(const std::vector<uint8_t> &datos, size_t desde, size_t n, int bits)
{
   // desde + n must not pass the end of datos, and for 16 bits desde must fall on the start of a
   // sample, as the loop flips every second byte counted from there.
   std::vector<uint8_t> v(datos.begin() + (long)desde, datos.begin() + (long)(desde + n));
   if (bits == 16)
      for (size_t i = 1; i < n; i += 2)
         v[i] ^= 0x80;
   return v;
}

static void Poner32(std::vector<uint8_t> &v, uint32_t x)
{
   for (int i = 0; i < 4; i++)
      v.push_back((uint8_t)(x >> (8 * i)));
}

static void Poner16(std::vector<uint8_t> &v, int x)
{
   v.push_back((uint8_t)(x & 0xFF));
   v.push_back((uint8_t)((x >> 8) & 0xFF));
}

std::vector<uint8_t> WavPcm(int frecuencia, int canales, int bits, const std::vector<uint8_t> &datos)
{
   std::vector<uint8_t> v;
   int alineacion = canales * bits / 8;
   v.insert(v.end(), {'R', 'I', 'F', 'F'});
   Poner32(v, (uint32_t)(36 + datos.size()));
   v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
   Poner32(v, 16);
   Poner16(v, 1);
   Poner16(v, canales);
   Poner32(v, (uint32_t)frecuencia);
   Poner32(v, (uint32_t)(frecuencia * alineacion));
   Poner16(v, alineacion);
   Poner16(v, bits);
   v.insert(v.end(), {'d', 'a', 't', 'a'});
   Poner32(v, (uint32_t)datos.size());
   v.insert(v.end(), datos.begin(), datos.end());
   return v;
}

void EscribirFichero(const std::string &ruta, const std::vector<uint8_t> &bytes)
{
   std::ofstream f(ruta, std::ios::binary);
   f.write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

std::vector<uint8_t> LeerFichero(const std::string &ruta)
{
   std::ifstream f(ruta, std::ios::binary);
   return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void EscribirTexto(const std::string &ruta, const std::string &texto)
{
   std::ofstream f(ruta);
   f << texto;
}

std::string LeerTexto(const std::string &ruta)
{
   std::ifstream f(ruta);
   std::stringstream s;
   s << f.rdbuf();
   return s.str();
}

std::vector<int16_t> MuestrasWav16(const std::string &ruta, int *frecuencia)
{
   AudioWav wav;
   std::string error;
   // A file that fails to load or is not 16-bit mono gives an empty vector and leaves *frecuencia
   // untouched.
   if (LeerWav(ruta, &wav, &error) != 0 || wav.bits != 16 || wav.canales != 1)
      return {};
   *frecuencia = wav.frecuencia;
   std::vector<int16_t> muestras((size_t)wav.frames);
   for (long long i = 0; i < wav.frames; i++)
      muestras[(size_t)i] = (int16_t)MuestraWav(wav, i, 0);
   return muestras;
}

double InstanteTiempos(const std::string &texto, const std::string &clave)
{
   std::istringstream lineas(texto);
   std::string nombre;
   std::string valor;
   // Reads word pairs and stops at the first match, so an earlier line wins over a later one with
   // the same key.
   while (lineas >> nombre >> valor)
      if (nombre == clave)
         return atof(valor.c_str());
   return -1;
}

double AhoraRealSegundos()
{
   struct timespec t;
   clock_gettime(CLOCK_REALTIME, &t);
   return t.tv_sec + t.tv_nsec / 1e9;
}

// Not moved by changes to the system's date, so it suits timeouts and durations; its values cannot
// be compared with those of AhoraRealSegundos.
double AhoraSegundos()
{
   struct timespec t;
   clock_gettime(CLOCK_MONOTONIC, &t);
   return t.tv_sec + t.tv_nsec / 1e9;
}

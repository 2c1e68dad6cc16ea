/*
 * Reads per-thread counters from /proc and turns pairs of readings into use over a stretch of
 * time. Between Empezar and Parar a sampling thread appends each non-empty LeerHilos reading to
 * muestras_ without a lock, so the list is to be read only after Parar has joined that thread.
 * SumarUso then subtracts one sample from another, as the kernel's figures are running totals.
 */
#include "bench/programa/hilos_proc.h"

#include <dirent.h>
#include <time.h>

#include <fstream>
#include <sstream>

static double AhoraReal()
{
   struct timespec t;
   clock_gettime(CLOCK_REALTIME, &t);
   return t.tv_sec + t.tv_nsec / 1e9;
}

static std::string Leer(const std::string &ruta)
{
   std::ifstream f(ruta);
   std::stringstream s;
   s << f.rdbuf();
   return s.str();
}

static long long Campo(const std::string &estado, const std::string &clave)
{
   // The first match counts: "voluntary_ctxt_switches:" is also the tail of the "nonvoluntary"
   // key, which the kernel prints after it.
   size_t p = estado.find(clave + ":");
   return p == std::string::npos ? 0 : std::stoll(estado.substr(p + clave.size() + 1));
}

static bool LeerHilo(const std::string &dir, ContadoresHilo *c)
{
   std::string estado = Leer(dir + "/status");
   std::istringstream cpu(Leer(dir + "/schedstat"));
   // A thread may end between the listing and these reads; its files then read as empty and it is
   // left out.
   if (estado.empty() || !(cpu >> c->cpuNs))
      return false;
   std::string comm = Leer(dir + "/comm");
   c->nombre = comm.substr(0, comm.find('\n'));
   c->voluntarios = Campo(estado, "voluntary_ctxt_switches");
   c->involuntarios = Campo(estado, "nonvoluntary_ctxt_switches");
   return true;
}

std::map<int, ContadoresHilo> LeerHilos(pid_t pid)
{
   std::map<int, ContadoresHilo> hilos;
   std::string tareas = "/proc/" + std::to_string(pid) + "/task";
   DIR *d = opendir(tareas.c_str());
   if (d == nullptr)
      return hilos;
   while (struct dirent *e = readdir(d)) {
      if (e->d_name[0] == '.')
         continue;
      ContadoresHilo c;
      if (LeerHilo(tareas + "/" + e->d_name, &c))
         hilos[std::stoi(e->d_name)] = c;
   }
   closedir(d);
   return hilos;
}

void Muestreo::Empezar(pid_t pid, double periodo)
{
   parar_ = false;
   hilo_ = std::thread([this, pid, periodo] {
      // Whole seconds, then the rest in nanoseconds: 1.5 gives {1, 500000000}.
      struct timespec pausa = {(time_t)periodo, (long)((periodo - (time_t)periodo) * 1e9)};
      while (!parar_) {
         Muestra m;
         m.t = AhoraReal();
         m.hilos = LeerHilos(pid);
         if (!m.hilos.empty())
            muestras_.push_back(m);
         nanosleep(&pausa, nullptr);
      }
   });
}

void Muestreo::Parar()
{
   parar_ = true;
   if (hilo_.joinable())
      hilo_.join();
}

bool SumarUso(const std::vector<Muestra> &muestras, double desde, double hasta, std::map<int, UsoHilo> *uso)
{
   const Muestra *primera = nullptr;
   const Muestra *ultima = nullptr;
   // Relies on samples in time order: with t = 1, 2, 3, 4 and a stretch from 1.5 to 3.5, primera
   // is 2 and ultima 3.
   for (const Muestra &m : muestras) {
      if (m.t >= desde && primera == nullptr)
         primera = &m;
      if (m.t <= hasta)
         ultima = &m;
   }
   if (primera == nullptr || ultima == nullptr || ultima->t <= primera->t)
      return false;
   for (const auto &[tid, fin] : ultima->hilos) {
      auto inicio = primera->hilos.find(tid);
      if (inicio == primera->hilos.end())
         continue;
      // Added to, not assigned, so calls for several stretches sum in one map.
      UsoHilo &u = (*uso)[tid];
      u.nombre = fin.nombre;
      u.segundos += ultima->t - primera->t;
      u.cpuNs += fin.cpuNs - inicio->second.cpuNs;
      u.voluntarios += fin.voluntarios - inicio->second.voluntarios;
      u.involuntarios += fin.involuntarios - inicio->second.involuntarios;
   }
   return true;
}

// The threads of a running process as /proc shows them: processor time
// (schedstat, in nanoseconds) and context switches of each, sampled at a
// fixed pace by a thread of the benchmark, and the use of each thread over a
// stretch of time.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ContadoresHilo {
   std::string nombre;           // the thread's name (comm)
   long long cpuNs = 0;          // processor time so far
   long long voluntarios = 0;    // times it went to sleep (each ends in a wake-up)
   long long involuntarios = 0;  // times it was preempted
};

// Thread id -> counters of every thread of `pid` now; empty once it ended.
std::map<int, ContadoresHilo> LeerHilos(pid_t pid);

struct Muestra {
   double t = 0;  // CLOCK_REALTIME seconds
   std::map<int, ContadoresHilo> hilos;
};

// Samples the threads of one process every `periodo` seconds from Empezar
// to Parar.
class Muestreo {
public:
   void Empezar(pid_t pid, double periodo);
   void Parar();
   const std::vector<Muestra> &Muestras() const { return muestras_; }

private:
   std::thread hilo_;
   std::atomic<bool> parar_{false};
   std::vector<Muestra> muestras_;
};

// What one thread did over a stretch of time.
struct UsoHilo {
   std::string nombre;
   double segundos = 0;  // length of the stretch(es) measured
   double cpuNs = 0;
   double voluntarios = 0;
   double involuntarios = 0;

   double CpuPorCiento() const { return segundos > 0 ? cpuNs / 1e7 / segundos : 0; }
   double DespertaresPorSegundo() const { return segundos > 0 ? (voluntarios + involuntarios) / segundos : 0; }
   double InvoluntariosPorSegundo() const { return segundos > 0 ? involuntarios / segundos : 0; }
};

// Adds to `uso` (thread id -> use) what each thread did between the first
// sample at or after `desde` and the last at or before `hasta`. False when
// no two samples fall in the stretch.
bool SumarUso(const std::vector<Muestra> &muestras, double desde, double hasta, std::map<int, UsoHilo> *uso);

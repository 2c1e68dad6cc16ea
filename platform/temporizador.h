// The library's timer thread (its "Unix pthreads timers" driver, with the
// display and without). The library's own one wakes at least every 0x8000
// ticks of its clock (27.5 ms) whatever timers are installed, 37 times a
// second, to move its retrace counter (retrace_count, which its vsync and
// the program's retrace wait watch). Ours runs the same tick of the
// library (its timers, the counter and retrace_proc) at the same pace,
// except while the engine lets it rest: then it wakes only when one of the
// program's timers is due (at most every MS_TEMPORIZADOR_REPOSO), and
// takes the library's pace again for MS_PASO_RETRAZADO after a retrace wait
// or a rest of the library (its vsync rests while it watches the counter),
// woken at once by it. A timer installed while the thread rests starts
// within MS_TEMPORIZADOR_REPOSO (the library tells no driver of a new one);
// the engine installs its seconds before it lets the thread rest.
#pragma once

struct TIMER_QUEUE;

// Puts our thread in place of the library's. Call it before install_timer
// (the library takes the driver's functions when the timer is installed).
void InstalarTemporizador();

// The engine runs (TRUE) or not (FALSE, the library's pace in every other
// screen: the dialogs, the setup utility, whose animations read the
// counter as a clock).
void TemporizadorEnReposo(int enReposo);

// A retrace wait begins: the counter moves at the library's pace for
// MS_PASO_RETRAZADO from now. Safe from any thread.
void PedirRetrazado();

// The library's clock (TIMERS_PER_SECOND ticks a second) and nanoseconds,
// exact for any time the process may live or stay stopped (days, years):
// the whole seconds apart from the rest.
long long NanosDeTicks(long long ticks);
long long TicksDeNanos(long long nanos);

constexpr int MS_TEMPORIZADOR_REPOSO = 500;
constexpr int MS_PASO_RETRAZADO = 1000;

// Ticks of the library's clock the thread sleeps after a tick that asked
// for `pedidos`: those at the library's pace; else until the first of the
// `n` timers in `cola` is due (at most MS_TEMPORIZADOR_REPOSO).
long TicksHastaDespertar(long pedidos, const TIMER_QUEUE *cola, int n, int alPasoDeLaBiblioteca);

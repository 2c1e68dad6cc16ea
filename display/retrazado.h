// The wait for a retrace before a status picture or a meter frame is copied
// to the screen. Like the library's vsync it returns once the library's
// retrace counter (retrace_count) has moved, but it sleeps until then
// instead of resting 1 ms at a time: the library's timer calls retrace_proc
// each time it moves the counter, and that call wakes the sleep. A counter
// that does not move (no timer) is given up on after about 0.1 s.
#pragma once

extern "C" void EsperarRetrazado();

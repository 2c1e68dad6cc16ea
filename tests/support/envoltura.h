// Link-time replacements: a test binary linked with -Wl,--wrap=NAME sends
// every call of NAME from the other objects to __wrap_NAME, and
// __real_NAME to the routine itself. Only names of C linkage are wrapped
// (the library's, and ours declared extern "C").
//
// ENVOLTURA(NAME) declares __wrap_NAME and __real_NAME with NAME's own type
// and keeps a reference to __real_NAME, so a replacement that has gone stale
// no longer builds: a renamed routine or a changed signature fails to
// compile, and a routine that lost its C linkage (or a --wrap option missing
// from the build) fails to link.
#pragma once

#define ENVOLTURA(NAME)                                    \
   extern "C" decltype(NAME) __wrap_##NAME, __real_##NAME; \
   [[gnu::used]] static decltype(NAME) *const real_##NAME = __real_##NAME

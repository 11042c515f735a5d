#pragma once

// How the client's process allocates, set first thing in main (the host's,
// and the benchmarks' that stand in for it).

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pelm::engine {

// One heap for every thread. The C library otherwise gives threads that
// allocate at the same time heaps of their own, and memory freed in one of
// them serves only that heap's threads: the picture decoder's, the QML type
// loader's and the network's freed memory stayed resident beside the UI
// thread's, about a fifth of what a scrolled feed holds. The client's threads
// seldom allocate at the same moment, so sharing one heap costs no frame time.
inline void useOneHeap()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace pelm::engine

/*
 * Finds the calling thread's heap from a throwaway allocation and requests huge pages for it.
 */
#include "base/freed_memory.h"

#if defined(__GLIBC__)
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#endif

void useLargePagesForThisThreadsHeap() {
#if defined(__GLIBC__)
    constexpr std::uintptr_t kThreadHeap = std::uintptr_t(64) << 20;
    void* probe = std::malloc(1);
    const auto at = std::uintptr_t(probe);
    std::free(probe);
    if (!probe || at < std::uintptr_t(sbrk(0))) return;
    // Clearing the low 26 bits gives the heap's start: 0x7f0005001234 becomes 0x7f0004000000.
    madvise(reinterpret_cast<void*>(at & ~(kThreadHeap - 1)), kThreadHeap, MADV_HUGEPAGE);
#endif
}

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
    madvise(reinterpret_cast<void*>(at & ~(kThreadHeap - 1)), kThreadHeap, MADV_HUGEPAGE);
#endif
}

void useLargePagesForTheMainHeap() {
#if defined(__GLIBC__)
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    // A block this large moves the program break on by itself and the top pad: address space
    // that no page backs yet, which stays the heap's once the block is freed.
    void* probe = std::malloc(8 << 20);
    const auto from = (std::uintptr_t(probe) + kLargePage - 1) & ~(kLargePage - 1);
    const auto to = std::uintptr_t(sbrk(0)) & ~(kLargePage - 1);
    if (probe && to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    std::free(probe);
#endif
}

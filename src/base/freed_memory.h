#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// How the C library's heaps hand memory back and forth, once per process, at its start:
// - Up to 32 MB of freed memory stays at the top of each heap for the next allocations
//   instead of going back to the system at once. A list of 10,000 books is made on the
//   database's thread and freed on the screen's; given back, every next list faulted its pages
//   in again, which cost as much as reading the rows (on a virtual machine twice as much).
// - Blocks below 32 MB come from the heaps too. Setting the first value ends the library's
//   own raising of that bound, which left every block of 128 KB and more to a mapping of its
//   own, made and faulted in anew each time: a PDF page's picture (8 MB) at every render, a
//   book's bytes and its text at every parse.
// - A heap grows by 16 MB more than it needs at once (address space only; pages count once
//   they are touched): the parse threads' heaps grew a few pages at a time, thousands of
//   calls into the system a book, each holding up the other threads' page faults.
inline void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
#endif
}

// Gives the freed memory of every heap back to the system: after work that held much of it for
// a while (a large shelf copy read or restored), so the program does not keep that size. The
// next allocations fault their pages in again.
inline void giveFreedMemoryBack() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Lets the calling thread's heap take its pages 2 MB at a time (transparent huge pages, where
// the system gives them on request). A parse worker fills tens of megabytes of a fresh heap:
// page by page that was about 5,000 page faults for a DOCX of War and Peace, a tenth of the
// parse's time. The C library's thread heaps are 64 MB each, aligned to their size; the
// advice covers the one that the thread's blocks come from now, none for the main heap,
// which lies below the program break.
void useLargePagesForThisThreadsHeap();

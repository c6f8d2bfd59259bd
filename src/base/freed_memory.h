#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Keeps up to 32 MB of freed memory at the top of each heap for the next allocations instead
// of giving it back to the system at once. A list of 10,000 books is made on the database's
// thread and freed on the screen's; given back, every next list faulted its pages in again,
// which cost as much as reading the rows (on a virtual machine twice as much). Once per
// process, at its start.
inline void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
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

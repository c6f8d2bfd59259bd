/*
 * Flushes all C output streams before TerminateProcess, which would drop their buffered data.
 */
#include "base/process_end.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

int endProcess(int code) {
#ifdef _WIN32
    std::fflush(nullptr);
    ::TerminateProcess(::GetCurrentProcess(), UINT(code));
#endif
    return code;
}

#include <windows.h>

#include <cstdio>

#include "runner/engine_project.h"
#include "runner/host_entry.h"
#include "runner/loaded_engine_embedding.h"
#include "runner/win32_api_binding.h"

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    // Libraries loaded later (the system's own included) come from the program's and the
    // system's folders only, never from the current directory.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    SystemWin32Api api;
    LoadedEngineEmbedding embedding(makeEngineProject(L"data").appLibraryPath);
    const int code = runHostProgram(api, embedding);
    // All the program keeps is written by now (the library's shutdown has run), so the process
    // ends here, without the DLLs' detach routines: the C++ run time's waits there for ever,
    // now and then, on a lock of a thread the process's end has already stopped (the library's
    // idle pool threads).
    std::fflush(nullptr);
    ::TerminateProcess(::GetCurrentProcess(), UINT(code));
    return code;
}

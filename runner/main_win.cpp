#include <windows.h>

#include "base/process_end.h"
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
    // All the program keeps is written by now: the library's shutdown has run.
    return endProcess(runHostProgram(api, embedding));
}

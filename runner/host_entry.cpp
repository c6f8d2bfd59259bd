#include "runner/host_entry.h"

#include <cstdio>
#include <memory>

#include "runner/engine_embedding.h"
#include "runner/engine_host_window.h"
#include "runner/engine_project.h"
#include "runner/utf8.h"
#include "runner/win32_api.h"

void openDebugConsole(Win32Api& api, EngineEmbedding& embedding) {
    if (!api.allocConsole()) return;
    if (!api.reopenStdStream(Win32Api::StdStream::output, "CONOUT$"))
        api.duplicateStdOutputDescriptor(1);
    if (!api.reopenStdStream(Win32Api::StdStream::error, "CONOUT$"))
        api.duplicateStdOutputDescriptor(2);
    api.syncStdStreams();
    embedding.resyncOutputStreams();
}

std::vector<std::string> commandLineArgumentsUtf8(Win32Api& api) {
    std::vector<std::string> arguments;
    int count = 0;
    w32::WChar** argv = api.commandLineToArgv(api.getCommandLine(), &count);
    if (!argv) return arguments;
    // The first is the program's own path.
    for (int i = 1; i < count; ++i) arguments.push_back(wideToUtf8(api, argv[i]));
    api.localFree(argv);
    return arguments;
}

namespace {

// The library's own end, after its last view controller and before COM's (its dialogs used
// COM on this thread).
void _shutDown(Win32Api& api, EngineEmbedding& embedding) {
    if (!embedding.shutdown())
        std::fprintf(stderr, "The program library's work had not ended at its shutdown.\n");
    api.coUninitialize();
}

}  // namespace

int runHostProgram(Win32Api& api, EngineEmbedding& embedding) {
    // Started from a console the program writes to it; from the desktop only under a debugger
    // it opens one.
    if (!api.attachConsoleToParent() && api.isDebuggerPresent()) openDebugConsole(api, embedding);

    // Not examined: the shell's dialogs and drops work without it, only less well.
    api.coInitializeApartmentThreaded();

    EngineProject project = makeEngineProject(LUNOKA_W("data"));
    project.entrypointArguments = commandLineArgumentsUtf8(api);

    auto window = std::make_unique<EngineHostWindow>(api, embedding, project);
    if (!window->createNativeWindow(LUNOKA_W("[Lunoka]Reader"), w32::Point{10, 10},
                                    w32::Point{1280, 720})) {
        // A second start: the running program has its window in front now, and this one ends
        // as a normal close does.
        const bool handedOver = window->handedOver();
        // Destroying the object unregisters the window class.
        window.reset();
        _shutDown(api, embedding);
        return handedOver ? 0 : 1;
    }
    window->setQuitWhenClosed(true);

    w32::Msg msg{};
    // -1 is an error of the call itself (a bad handle); it cannot happen for all windows, and
    // ends the loop rather than spinning on it.
    while (api.getMessage(&msg) > 0) {
        api.translateMessage(&msg);
        api.dispatchMessage(&msg);
    }
    window.reset();
    // The library's threads and its application end here, on this thread, not in its static
    // destructors at the process's end.
    _shutDown(api, embedding);
    return 0;
}

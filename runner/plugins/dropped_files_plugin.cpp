#include "runner/plugins/dropped_files_plugin.h"

#include <memory>

#include "runner/utf8.h"

namespace {

// Windows' drop handles give at most this many files; more would be a broken handle.
constexpr w32::Uint kMaxDroppedFiles = 1u << 20;
constexpr w32::Uint kAllFiles = 0xFFFFFFFF;

std::vector<std::string> _droppedPaths(Win32Api& api, w32::Wparam drop) {
    std::vector<std::string> paths;
    const w32::Uint count = api.dragQueryFile(drop, kAllFiles, nullptr, 0);
    for (w32::Uint i = 0; i < count && i < kMaxDroppedFiles; ++i) {
        const w32::Uint length = api.dragQueryFile(drop, i, nullptr, 0);
        if (length == 0) continue;
        w32::WString path(std::size_t(length) + 1, w32::WChar(0));
        if (api.dragQueryFile(drop, i, path.data(), length + 1) == 0) continue;
        // A name that is not valid UTF-16 cannot reach the view; the others still do.
        std::string utf8 = wideToUtf8(api, path.c_str());
        if (!utf8.empty()) paths.push_back(std::move(utf8));
    }
    return paths;
}

}  // namespace

void registerDroppedFilesPlugin(PluginRegistrar registrar) {
    if (!registrar.isValid()) return;
    Win32Api& api = registrar.api();
    auto accepting = std::make_shared<w32::Hwnd>(nullptr);
    // The delegate keeps its own copy of the registrar, to send the drops.
    registrar.addMessageDelegate(
        [&api, accepting, registrar](w32::Hwnd window, w32::Uint message, w32::Wparam wparam,
                                     w32::Lparam) mutable -> std::optional<w32::Lresult> {
            if (*accepting != window) {
                api.dragAcceptFiles(window, 1);
                *accepting = window;
            }
            if (message != w32::kWmDropFiles) return std::nullopt;
            const std::vector<std::string> paths = _droppedPaths(api, wparam);
            api.dragFinish(wparam);
            if (!paths.empty()) registrar.sendEvent(kDroppedFilesEvent, paths);
            return 0;
        });
}

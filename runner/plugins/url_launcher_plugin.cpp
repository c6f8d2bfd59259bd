/*
 * Answers two methods, canLaunch and launch, that share one test: an address reaches the shell
 * only after isLaunchableUrl has accepted it, whether or not the view asked canLaunch before.
 */
#include "runner/plugins/url_launcher_plugin.h"

#include "runner/utf8.h"

namespace {

constexpr std::intptr_t kShellExecuteSuccessAbove = 32;

bool _startsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool isLaunchableUrl(const std::string& url) {
    if (url.empty() || url.size() > w32::kMaxArgumentUnits) return false;
    for (const char c : url) {
        // Unsigned, so UTF-8 bytes from 0x80 up do not count as negative and pass this test.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    const bool web = _startsWithNoCase(url, "http://") || _startsWithNoCase(url, "https://");
    const bool mail = _startsWithNoCase(url, "mailto:");
    // An empty conversion refuses the address, so launch does not pass an empty one on.
    return (web || mail) && !utf8ToWide(url).empty();
}

void registerUrlLauncherPlugin(PluginRegistrar registrar) {
    Win32Api& api = registrar.api();
    registrar.setMethodHandler([&api](const std::string& method, const std::string& url) {
        if (method == "canLaunch")
            return MethodResult::success(isLaunchableUrl(url) ? "true" : "false");
        if (method != "launch") return MethodResult::notImplemented();
        if (!isLaunchableUrl(url)) return MethodResult::success("false");
        const w32::WString wide = utf8ToWide(url);
        const bool started = api.shellExecuteOpen(wide.c_str()) > kShellExecuteSuccessAbove;
        return MethodResult::success(started ? "true" : "false");
    });
}

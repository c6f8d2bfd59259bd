#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runner/engine_embedding.h"
#include "runner/win32_api.h"

// The answer of a plugin to a call from the view.
struct MethodResult {
    enum class Kind { success, error, notImplemented };
    Kind kind = Kind::notImplemented;
    std::string value;    // success
    std::string code;     // error
    std::string message;  // error

    static MethodResult success(std::string value) {
        return {Kind::success, std::move(value), {}, {}};
    }
    static MethodResult error(std::string code, std::string message) {
        return {Kind::error, {}, std::move(code), std::move(message)};
    }
    static MethodResult notImplemented() { return {}; }
};

// What a native plugin registers with: its channel to the view and the host's top-level
// window messages. A registrar of an engine that was not running is empty, and everything
// registered with it is dropped.
class PluginRegistrar {
public:
    PluginRegistrar(EngineEmbedding& embedding, Win32Api& api, LunokaEmbedRegistrar* registrar);

    bool isValid() const { return m_registrar != nullptr; }
    Win32Api& api() const { return m_api; }

    // A top-level message goes to the delegate before the engine; a result means handled.
    using MessageDelegate = std::function<std::optional<w32::Lresult>(
        w32::Hwnd window, w32::Uint message, w32::Wparam wparam, w32::Lparam lparam)>;
    void addMessageDelegate(MessageDelegate delegate);

    // Calls from the view, a method name and one UTF-8 argument.
    using MethodHandler =
        std::function<MethodResult(const std::string& method, const std::string& argument)>;
    void setMethodHandler(MethodHandler handler);

    void sendEvent(const std::string& event, const std::vector<std::string>& values);

private:
    EngineEmbedding& m_embedding;
    Win32Api& m_api;
    LunokaEmbedRegistrar* m_registrar;
};

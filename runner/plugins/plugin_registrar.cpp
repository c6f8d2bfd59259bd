/*
 * Bridges plugins written with std::function to the embedding interface, which takes a plain
 * function and a data pointer. Each registration puts the callable on the heap and passes it as
 * user data, together with a function that unpacks and calls it and one that deletes it. A
 * message's outcome goes back as a number and a result, a method's as a reply.
 */
#include "runner/plugins/plugin_registrar.h"

namespace {

struct Delegate {
    PluginRegistrar::MessageDelegate function;
};

int _delegateMessage(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                     intptr_t* result, void* userData) {
    const auto* d = static_cast<const Delegate*>(userData);
    const std::optional<w32::Lresult> handled =
        d->function(static_cast<w32::Hwnd>(window), w32::Uint(message), w32::Wparam(wparam),
                    w32::Lparam(lparam));
    // An empty optional means not handled and leaves result untouched; a delegate that returns 0
    // has handled the message.
    if (!handled) return 0;
    *result = intptr_t(*handled);
    return 1;
}

void _releaseDelegate(void* userData) { delete static_cast<Delegate*>(userData); }

struct Handler {
    EngineEmbedding* embedding;
    PluginRegistrar::MethodHandler function;
};

void _handleMethod(const char* method, const char* argument, LunokaEmbedReply* reply,
                   void* userData) {
    const auto* h = static_cast<const Handler*>(userData);
    const MethodResult result =
        h->function(method ? method : std::string(), argument ? argument : std::string());
    // Each kind leads to exactly one reply, given before this call returns.
    switch (result.kind) {
        case MethodResult::Kind::success:
            h->embedding->replySuccess(reply, result.value.c_str());
            break;
        case MethodResult::Kind::error:
            h->embedding->replyError(reply, result.code.c_str(), result.message.c_str());
            break;
        case MethodResult::Kind::notImplemented:
            h->embedding->replyNotImplemented(reply);
            break;
    }
}

void _releaseHandler(void* userData) { delete static_cast<Handler*>(userData); }

}  // namespace

PluginRegistrar::PluginRegistrar(EngineEmbedding& embedding, Win32Api& api,
                                 LunokaEmbedRegistrar* registrar)
    : m_embedding(embedding), m_api(api), m_registrar(registrar) {}

void PluginRegistrar::addMessageDelegate(MessageDelegate delegate) {
    if (!m_registrar) return;
    // The new object is handed over here, to be freed through the release function; without a
    // registrar it is not even made.
    m_embedding.addMessageDelegate(m_registrar, &_delegateMessage,
                                   new Delegate{std::move(delegate)}, &_releaseDelegate);
}

void PluginRegistrar::setMethodHandler(MethodHandler handler) {
    if (!m_registrar) return;
    m_embedding.setMethodHandler(m_registrar, &_handleMethod,
                                 new Handler{&m_embedding, std::move(handler)}, &_releaseHandler);
}

void PluginRegistrar::sendEvent(const std::string& event, const std::vector<std::string>& values) {
    if (!m_registrar) return;
    std::vector<const char*> texts;
    texts.reserve(values.size());
    // The pointers lead into values, so they hold only as long as the caller's strings do.
    for (const std::string& v : values) texts.push_back(v.c_str());
    m_embedding.sendEvent(m_registrar, event.c_str(), texts.empty() ? nullptr : texts.data(),
                          int(texts.size()));
}

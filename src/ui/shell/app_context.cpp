/*
 * Hangs a context on a window's root widget as a dynamic property, so that a lookup needs no
 * global and climbs from the asking widget through its parents to the nearest context.
 */
#include "ui/shell/app_context.h"

#include <QVariant>
#include <QWidget>
#include <cstdlib>
#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace {

constexpr const char* kContextProperty = "lunokaAppContext";

std::string _readableName(const std::type_info& type) {
#if defined(__GNUG__)
    int status = 0;
    // The demangled name comes in a malloc buffer that the caller must free, so it is copied
    // first; on failure the raw name is returned below.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && name) {
        std::string result(name);
        std::free(name);
        return result;
    }
#endif
    return type.name();
}

}  // namespace

AppContext::AppContext(QWidget* root) : QObject(root), m_root(root) {
    root->setProperty(kContextProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

// An invalid variant removes a dynamic property, so later lookups climb past this root.
AppContext::~AppContext() { m_root->setProperty(kContextProperty, QVariant()); }

AppContext* AppContext::find(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kContextProperty);
        if (v.isValid())
            if (auto* context = qobject_cast<AppContext*>(v.value<QObject*>())) return context;
    }
    return nullptr;
}

AppContext& AppContext::of(const QWidget* widget) {
    if (AppContext* context = find(widget)) return *context;
    throw ServiceNotFoundError("No application context above this screen");
}

std::string AppContext::missingMessage(const std::type_info& type) {
    return "No " + _readableName(type) + " in this screen's context";
}

#include "moc_app_context.cpp"

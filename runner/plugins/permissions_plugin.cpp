/*
 * Answers both permission methods with a fixed text, whatever the argument; other method names are
 * not implemented.
 */
#include "runner/plugins/permissions_plugin.h"

void registerPermissionsPlugin(PluginRegistrar registrar) {
    registrar.setMethodHandler([](const std::string& method, const std::string&) {
        if (method == "checkPermissionStatus" || method == "requestPermission")
            return MethodResult::success("granted");
        return MethodResult::notImplemented();
    });
}

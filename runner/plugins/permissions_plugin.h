#pragma once

#include "runner/plugins/plugin_registrar.h"

inline constexpr const char* kPermissionsPluginName = LUNOKA_EMBED_PERMISSIONS_PLUGIN;

// "checkPermissionStatus" and "requestPermission": "granted" for every permission, as the
// desktop asks for none.
void registerPermissionsPlugin(PluginRegistrar registrar);

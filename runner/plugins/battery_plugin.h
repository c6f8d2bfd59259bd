#pragma once

#include "runner/plugins/plugin_registrar.h"

inline constexpr const char* kBatteryPluginName = LUNOKA_EMBED_BATTERY_PLUGIN;

// "batteryLevel": the charge in percent as decimal text, from GetSystemPowerStatus; the error
// "UNAVAILABLE" when the system has no battery or does not know its charge (a desktop).
void registerBatteryPlugin(PluginRegistrar registrar);

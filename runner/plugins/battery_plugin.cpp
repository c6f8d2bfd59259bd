/*
 * Registers a handler that reads the power state anew on every batteryLevel call and keeps a
 * reference to the Win32Api, which must outlive it.
 */
#include "runner/plugins/battery_plugin.h"

namespace {

constexpr std::uint8_t kUnknownPercent = 255;
constexpr std::uint8_t kNoSystemBattery = 128;

}  // namespace

void registerBatteryPlugin(PluginRegistrar registrar) {
    Win32Api& api = registrar.api();
    registrar.setMethodHandler([&api](const std::string& method, const std::string&) {
        if (method != "batteryLevel") return MethodResult::notImplemented();
        w32::PowerStatus status{};
        // BatteryFlag is a set of bits, so the no-battery bit is tested apart from the others.
        if (!api.getSystemPowerStatus(&status) || status.BatteryLifePercent == kUnknownPercent ||
            (status.BatteryFlag & kNoSystemBattery) != 0) {
            return MethodResult::error("UNAVAILABLE", "Battery level not available.");
        }
        return MethodResult::success(std::to_string(int(status.BatteryLifePercent)));
    });
}

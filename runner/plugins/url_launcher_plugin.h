#pragma once

#include <string>

#include "runner/plugins/plugin_registrar.h"

inline constexpr const char* kUrlLauncherPluginName = LUNOKA_EMBED_URL_LAUNCHER_PLUGIN;

// Whether the address may be opened: "http://", "https://" (any letter case) or "mailto:", with
// no control characters or blanks and at most 32,767 bytes. Anything else (file paths,
// "file:", other programs' schemes) is never handed to the shell.
bool isLaunchableUrl(const std::string& url);

// "canLaunch" (the address) gives "true" or "false"; "launch" (the address) opens an allowed
// address with the shell's default program and gives "true" when it started, "false" for an
// address that is not allowed or that the shell could not open.
void registerUrlLauncherPlugin(PluginRegistrar registrar);

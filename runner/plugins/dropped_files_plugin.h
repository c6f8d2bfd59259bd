#pragma once

#include "runner/plugins/plugin_registrar.h"

inline constexpr const char* kDroppedFilesPluginName = LUNOKA_EMBED_DROPPED_FILES_PLUGIN;
// The event the view gets for a drop: the dropped paths, UTF-8, in the order of the drop.
inline constexpr const char* kDroppedFilesEvent = LUNOKA_EMBED_DROPPED_FILES_EVENT;

// Makes the host's top-level window take dropped files (from the first message it gets, when
// the view is embedded in it) and hands each drop to the view as its paths.
void registerDroppedFilesPlugin(PluginRegistrar registrar);

#pragma once

#include <string>
#include <vector>

#include "runner/win32_types.h"

// The record the engine is created from. The paths are relative to the executable's folder,
// where the engine resolves them; the other fields stay at their defaults here.
struct EngineProject {
    w32::WString assetsPath;
    w32::WString icuDataPath;
    w32::WString appLibraryPath;
    std::vector<std::string> entrypointArguments;  // UTF-8
    std::string entrypoint;
    std::vector<std::string> switches;
};

// The assets folder name that the engine looks for inside the data folder.
inline constexpr const w32::WChar* kAssetsFolderName = LUNOKA_W("assets");

// The project for a data folder (e.g. "data"): assets, "icudtl.dat" and the program library
// "app.so" inside it; no arguments yet.
inline EngineProject makeEngineProject(const w32::WString& dataFolder) {
    EngineProject project;
    const w32::WString prefix = dataFolder + LUNOKA_W("\\");
    project.assetsPath = prefix + kAssetsFolderName;
    project.icuDataPath = prefix + LUNOKA_W("icudtl.dat");
    project.appLibraryPath = prefix + LUNOKA_W("app.so");
    return project;
}

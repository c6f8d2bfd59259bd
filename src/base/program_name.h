#pragma once

// The program's name, as its windows, dialogs, files and reports spell it.
namespace program {
inline constexpr char kName[] = "[Lunoka]Reader";
}  // namespace program

#pragma once

#include <optional>

#include "ui/reader/handle/reader_panels.h"

class Clock;
class ReaderPlatform;
class Scheduler;

// The clock, timers and platform switches of a reader screen, none meaning the system's, and
// its panels, none meaning the program's.
struct ReaderScreenEnvironment {
    const Clock* clock = nullptr;
    Scheduler* scheduler = nullptr;
    ReaderPlatform* platform = nullptr;
    std::optional<ReaderPanels> panels;
};

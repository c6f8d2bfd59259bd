#pragma once

#include <array>

#include "base/scheduler.h"

// The reader screen's pending calls, in one list: they all run on the screen's scheduler and
// all stop together when the screen fails or closes. UI thread only.
struct ReaderTimers {
    // The slide of a page turn ending.
    ScheduledCall flip;
    // A new size of the reading area settling.
    ScheduledCall resize;
    // The next step of counting the book's page numbers.
    ScheduledCall warm;
    // The place written after a series of moves.
    ScheduledCall save;
    // The status bar's time and battery level.
    ScheduledCall clock;
    // The platform switches, after the next frame.
    ScheduledCall platform;
    // A change of the settings waiting for its frame.
    ScheduledCall settings;

    std::array<ScheduledCall*, 7> all() {
        return {&flip, &resize, &warm, &save, &clock, &platform, &settings};
    }
    // Every call runs on `scheduler` from now on (it must outlive this object).
    void attach(Scheduler& scheduler);
    void stopAll();
    // How many calls are pending.
    int activeCount();
};

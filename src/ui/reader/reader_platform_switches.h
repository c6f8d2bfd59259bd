#pragma once

#include <QSizeF>
#include <functional>
#include <optional>

#include "settings/reader_settings.h"

class ReaderPlatform;
class ScheduledCall;

// The platform switches that follow the reader settings: keep-screen-on and the window's full
// screen, and the phone-only ones (system bars, orientation lock, volume keys), which do nothing
// on this platform. The settings are handed over after the next frame when they differ from
// those last applied, and the switches are released when the screen closes. UI thread only.
class ReaderPlatformSwitches {
public:
    // What the switches follow, read when they are handed over.
    struct Sources {
        // The settings shown.
        std::function<const ReaderSettings&()> settings;
        // The screen's size, for the orientation to keep.
        std::function<QSizeF()> screen;
        // A volume key turns a page forward (1) or back (-1).
        std::function<void(int)> turn;
    };

    // `timer` runs the call after the next frame; it must outlive this object.
    explicit ReaderPlatformSwitches(ScheduledCall& timer);

    // The switches are `platform`'s, which must outlive this object.
    void begin(ReaderPlatform& platform, Sources sources);
    // After the next frame, hands the settings shown over when they differ then from those
    // applied: the switches that changed since the last time, all of them the first time.
    void schedule();
    // The screen closes: keep-screen-on off, the window out of full screen (the setting stays)
    // and the phone switches released.
    void release();

private:
    bool appliedAre(const ReaderSettings& settings) const;
    void apply(const ReaderSettings& settings);

    ScheduledCall& m_timer;
    ReaderPlatform* m_platform = nullptr;
    Sources m_sources;
    // The settings last handed over; none before the first time.
    std::optional<ReaderSettings> m_applied;
};

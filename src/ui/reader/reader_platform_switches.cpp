/*
 * Carries reader settings over to the platform's switches. schedule() compares the shown settings
 * with those last applied and defers the work by a zero-length timer; apply() then calls the
 * platform for the values that differ, and release() undoes them. begin() must come first, since
 * it supplies the platform and the sources the rest reads.
 */
#include "ui/reader/reader_platform_switches.h"

#include <utility>

#include "base/detached_task.h"
#include "base/scheduler.h"
#include "reader/reader_platform.h"

ReaderPlatformSwitches::ReaderPlatformSwitches(ScheduledCall& timer) : m_timer(timer) {}

void ReaderPlatformSwitches::begin(ReaderPlatform& platform, Sources sources) {
    m_platform = &platform;
    m_sources = std::move(sources);
}

bool ReaderPlatformSwitches::appliedAre(const ReaderSettings& settings) const {
    return m_applied && *m_applied == settings;
}

void ReaderPlatformSwitches::schedule() {
    if (!m_platform || appliedAre(m_sources.settings())) return;
    // After the next frame, and only if the settings still differ then.
    m_timer.start(std::chrono::milliseconds(0), [this] {
        // Read again rather than captured: a setting switched on and back off before the timer
        // fires leads to no platform call.
        const ReaderSettings current = m_sources.settings();
        if (!appliedAre(current)) apply(current);
    });
}

void ReaderPlatformSwitches::apply(const ReaderSettings& settings) {
    // On the first call previous is empty, so each switch is handed over. Later, if just
    // fullscreen differs, the other blocks are skipped.
    const std::optional<ReaderSettings> previous = std::exchange(m_applied, settings);
    ReaderPlatform& platform = *m_platform;
    if (!previous || previous->keepScreenOn() != settings.keepScreenOn())
        startDetached(platform.keepScreenOn(settings.keepScreenOn()),
                      QStringLiteral("reader: keep-screen-on"));
    if (!previous || previous->fullscreen() != settings.fullscreen()) {
        startDetached(platform.setSystemFullscreen(settings.fullscreen()),
                      QStringLiteral("reader: system bars"));
        if (platform.isWindowFullscreen() != settings.fullscreen())
            platform.setWindowFullscreen(settings.fullscreen());
    }
    // Phone switches: nothing on this platform.
    if (!previous || previous->lockOrientation() != settings.lockOrientation()) {
        const QSizeF screen = m_sources.screen();
        // A screen of 800 x 1280 gives true, 1280 x 800 gives false, and a square counts as
        // portrait. An empty size gives no orientation, so nothing is locked.
        const std::optional<bool> portrait =
            screen.isEmpty() ? std::nullopt
                             : std::optional<bool>(screen.height() >= screen.width());
        platform.setOrientationLock(settings.lockOrientation() ? portrait : std::nullopt);
    }
    if (!previous || previous->volumeKeys() != settings.volumeKeys())
        platform.setVolumeKeys(settings.volumeKeys(), m_sources.turn);
}

// Pending timer calls must be stopped before this, or apply() could switch things on again;
// ReaderScreenState::close() stops its timers first.
void ReaderPlatformSwitches::release() {
    if (!m_platform) return;
    ReaderPlatform& platform = *m_platform;
    startDetached(platform.keepScreenOn(false), QStringLiteral("reader: keep-screen-on off"));
    if (platform.isWindowFullscreen()) platform.setWindowFullscreen(false);
    // Phone switches: nothing on this platform.
    startDetached(platform.setSystemFullscreen(false), QStringLiteral("reader: system bars"));
    platform.setOrientationLock(std::nullopt);
    platform.setVolumeKeys(false, {});
}

// What the reader screen's state shows above the pages and how it follows the settings: the
// menu and the back request, the chapter titles, the page information, the marked match, and
// the platform switches.

#include <QPointer>

#include "base/detached_task.h"
#include "formats/toc_builder.h"
#include "reader/day_night.h"
#include "reader/layout/paginator.h"
#include "reader/reader_platform.h"
#include "settings/settings_store.h"
#include "ui/reader/reader_screen_state.h"

namespace {

QCoro::Task<> _noChange() { co_return; }

}  // namespace

void ReaderScreenState::openMenu() {
    if (m_menu || m_closed) return;
    m_menu = true;
    Q_EMIT changed();
}

void ReaderScreenState::hideMenu() {
    if (!m_menu || m_closed) return;
    m_menu = false;
    Q_EMIT changed();
}

bool ReaderScreenState::backRequested() {
    // The menu goes first; otherwise the screen is left at the place shown. Walking back
    // through the jumps is Alt+Left's and "Go back"'s: a back request that did it would leave
    // the book saved at the oldest of them.
    if (!m_menu) return true;
    hideMenu();
    return false;
}

std::optional<QString> ReaderScreenState::chapterTitle(ReadingPosition position) const {
    if (!m_paging.paginator()) return std::nullopt;
    const std::optional<TocEntry> chapter = m_paging.paginator()->chapterOf(position);
    if (!chapter) return std::nullopt;
    return oneLineTitle(*chapter);
}

std::optional<QString> ReaderScreenState::chapterTitleAt(double progress) const {
    if (!m_paging.paginator()) return std::nullopt;
    return chapterTitle(m_paging.paginator()->positionAtProgress(progress));
}

void ReaderScreenState::seekTo(double progress) {
    if (!m_paging.paginator() || m_closed) return;
    goTo(m_paging.paginator()->positionAtProgress(progress));
}

void ReaderScreenState::dayNight() {
    if (!m_store || m_closed) return;
    startDetached(m_store->update(toggleDayNight), QStringLiteral("reader: day and night"));
}

void ReaderScreenState::toggleWindowFullscreen(std::optional<bool> on) {
    if (!m_store || m_closed) return;
    // The store's value: a change still waiting for its frame counts.
    const bool current = m_store->settings().fullscreen();
    const bool wanted = on.value_or(!current);
    if (wanted == current) return;
    startDetached(m_store->update([wanted](const ReaderSettings& s) {
        return s.copyWith({.fullscreen = wanted});
    }),
                  QStringLiteral("reader: full screen"));
}

QCoro::Task<> ReaderScreenState::updateSettings(
    std::function<ReaderSettings(const ReaderSettings&)> change) {
    if (!m_store) return _noChange();
    return m_store->update(std::move(change));
}

QString ReaderScreenState::pageInfoLine() { return m_paging.pageInfoLine(); }

QString ReaderScreenState::refreshPageInfo() { return m_paging.refreshPageInfo(); }

void ReaderScreenState::setHighlight(ReadingPosition position, int length) {
    if (m_closed) return;
    m_navigation.setHighlight(position, length);
    Q_EMIT changed();
}

std::optional<bool> ReaderScreenState::_portrait() const {
    const QSizeF screen = m_paging.screenSize();
    if (screen.isEmpty()) return std::nullopt;
    return screen.height() >= screen.width();
}

void ReaderScreenState::_schedulePlatform() {
    if (m_closed || !m_document || m_error || (m_applied && *m_applied == settings())) return;
    // After the next frame, and only if the settings still differ then.
    m_timers.platform.start(std::chrono::milliseconds(0), [this] {
        if (m_closed || !m_document || m_error) return;
        const ReaderSettings current = settings();
        if (m_applied && *m_applied == current) return;
        applyPlatform(current, _portrait());
    });
}

void ReaderScreenState::applyPlatform(const ReaderSettings& settings,
                                      std::optional<bool> portrait) {
    if (!m_platform) return;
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
    if (!previous || previous->lockOrientation() != settings.lockOrientation())
        platform.setOrientationLock(settings.lockOrientation() ? portrait : std::nullopt);
    if (!previous || previous->volumeKeys() != settings.volumeKeys()) {
        QPointer<ReaderScreenState> self(this);
        platform.setVolumeKeys(settings.volumeKeys(), [self](int direction) {
            if (self) self->turn(direction);
        });
    }
}

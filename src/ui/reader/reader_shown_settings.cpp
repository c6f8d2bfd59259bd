/*
 * Holds a copy of the settings on display beside the store's own, so the two can differ for up to
 * one frame. A store change arrives in storeChanged, which either calls show at once or has the
 * frame timer call it later; show renews the copy and emits the signal. The reader's own changes
 * go to the store alone and come back by that same path. begin has to come before follow, which
 * connects nothing without a store, and close ends the path.
 */
#include "ui/reader/reader_shown_settings.h"

#include <algorithm>

#include "base/detached_task.h"
#include "base/scheduler.h"
#include "reader/day_night.h"
#include "reader/layout/page_geometry.h"
#include "settings/settings_store.h"
#include "ui/reader/settings/text_tab.h"

namespace {

QCoro::Task<> _unchanged() { co_return; }

}  // namespace

ReaderShownSettings::ReaderShownSettings(ScheduledCall& frameTimer, QObject* parent)
    : QObject(parent), m_frameTimer(frameTimer) {}

void ReaderShownSettings::begin(SettingsStore* store) {
    m_store = store;
    if (m_store) m_shown = m_store->settings();
}

void ReaderShownSettings::follow() {
    if (m_store && !m_closed)
        connect(m_store, &SettingsStore::changed, this, &ReaderShownSettings::storeChanged);
}

void ReaderShownSettings::close() {
    m_closed = true;
    if (m_store) disconnect(m_store, nullptr, this, nullptr);
}

const ReaderSettings& ReaderShownSettings::settings() const {
    // Static because a reference is returned: the defaults must outlive the call.
    static const ReaderSettings defaults = ReaderSettings::defaults();
    if (m_shown) return *m_shown;
    return m_store ? m_store->settings() : defaults;
}

bool ReaderShownSettings::pending() const { return m_frameTimer.isActive(); }

void ReaderShownSettings::pagesLaidOut() { m_lastLayout = m_frameTimer.scheduler().now(); }

// Compares just the part of the settings that layoutSettings gives, so a change outside it never
// waits. Once something is shown the store is read unchecked; callers test changing() first.
bool ReaderShownSettings::needPages() const {
    return !m_shown ||
           !(PageSpec::layoutSettings(*m_shown) == PageSpec::layoutSettings(m_store->settings()));
}

void ReaderShownSettings::storeChanged() {
    if (!changing()) return;
    // A change already waiting takes the newest settings when its frame ends.
    if (m_frameTimer.isActive()) return;
    const std::chrono::milliseconds now = m_frameTimer.scheduler().now();
    // Only pages laid out for a book set the time, so without a book nothing waits.
    if (m_lastLayout && now - *m_lastLayout < kFrame && needPages()) {
        // With pages laid out at 100 ms, a change at 105 waits 100 + 16 - 105 = 11 ms; one at 116
        // is shown at once.
        m_frameTimer.start(*m_lastLayout + kFrame - now, [this] { show(); });
        return;
    }
    show();
}

void ReaderShownSettings::show() {
    // Tested again because the timer also calls this, and close may have come during the wait.
    if (!changing()) return;
    // Asked before m_shown is overwritten; afterwards the store would be compared with its own
    // copy.
    const bool newPages = needPages();
    m_shown = m_store->settings();
    Q_EMIT shown(newPages);
}

QCoro::Task<> ReaderShownSettings::update(
    std::function<ReaderSettings(const ReaderSettings&)> change) {
    if (!m_store) return _unchanged();
    return m_store->update(std::move(change));
}

void ReaderShownSettings::dayNight() {
    if (!changing()) return;
    startDetached(m_store->update(toggleDayNight), QStringLiteral("reader: day and night"));
}

void ReaderShownSettings::setFullscreen(std::optional<bool> on) {
    if (!changing()) return;
    // The store's value: a change still waiting for its frame counts.
    const bool current = m_store->settings().fullscreen();
    const bool wanted = on.value_or(!current);
    if (wanted == current) return;
    startDetached(m_store->update([wanted](const ReaderSettings& s) {
        return s.copyWith({.fullscreen = wanted});
    }),
                  QStringLiteral("reader: full screen"));
}

void ReaderShownSettings::stepFontSize(int step) {
    if (!changing()) return;
    // The text tab's steps and bounds.
    startDetached(m_store->update([step](const ReaderSettings& s) {
        return s.copyWith(
            {.fontSize = std::clamp(s.fontSize() + step, TextTab::kMinSize, TextTab::kMaxSize)});
    }),
                  QStringLiteral("reader: type size"));
}

#include "moc_reader_shown_settings.cpp"

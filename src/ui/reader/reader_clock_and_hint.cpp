/*
 * Keeps the reader's time and battery level fresh on a repeating timer, and runs the tap hint.
 * begin has to come before startRefreshing, since a refresh without a clock and platform returns
 * at once. Both coroutines drop their answer when the object was destroyed or closed while they
 * waited.
 */
#include "ui/reader/reader_clock_and_hint.h"

#include <QPointer>

#include "base/clock.h"
#include "base/detached_task.h"
#include "base/scheduler.h"
#include "reader/reader_platform.h"
#include "ui/reader/reader_tap_hint.h"

ReaderClockAndHint::ReaderClockAndHint(ScheduledCall& timer, QObject* parent)
    : QObject(parent), m_timer(timer) {}

void ReaderClockAndHint::begin(const Clock& clock, ReaderPlatform& platform) {
    m_source = &clock;
    m_platform = &platform;
    m_clock = clock.localNow();
}

void ReaderClockAndHint::startRefreshing() {
    arm();
    startDetached(refresh(), QStringLiteral("reader: clock"));
}

void ReaderClockAndHint::arm() {
    // The next round is armed first, so the clock keeps its pace whatever a refresh costs.
    m_timer.start(kClockInterval, [this] {
        arm();
        startDetached(refresh(), QStringLiteral("reader: clock"));
    });
}

QCoro::Task<> ReaderClockAndHint::refresh() {
    if (!m_platform || !m_source) co_return;
    QPointer<ReaderClockAndHint> self(this);
    auto reading = m_platform->batteryLevel();
    const std::optional<int> level = co_await std::move(reading);
    // `self` is tested first: m_closed may be read only while the object still exists.
    if (!self || m_closed) co_return;
    // Read after the wait, so a slow battery answer does not leave the shown time behind.
    m_clock = m_source->localNow();
    m_battery = level;
    Q_EMIT changed();
}

QCoro::Task<> ReaderClockAndHint::askTapHint(PreferencesStore* preferences) {
    m_preferences = preferences;
    if (!preferences) co_return;
    QPointer<ReaderClockAndHint> self(this);
    auto asking = ReaderTapHint::shouldShow(*preferences);
    const bool show = co_await std::move(asking);
    if (!self || m_closed || !show) co_return;
    m_tapHint = true;
    Q_EMIT changed();
}

void ReaderClockAndHint::hideTapHint() {
    if (!m_tapHint) return;
    // Cleared before the signal, so listeners see the hint gone and a repeated call marks nothing
    // twice.
    m_tapHint = false;
    Q_EMIT changed();
    if (m_preferences)
        startDetached(ReaderTapHint::markShown(*m_preferences),
                      QStringLiteral("reader: tap hint seen"));
}

#include "moc_reader_clock_and_hint.cpp"

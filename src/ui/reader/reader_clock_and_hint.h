#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>
#include <chrono>
#include <optional>

class Clock;
class PreferencesStore;
class ReaderPlatform;
class ScheduledCall;

// The status bar's time and battery level, refreshed every kClockInterval while the book is
// shown, and the tap hint over the first page, shown until it is seen once. UI thread only.
class ReaderClockAndHint : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kClockInterval{20'000};

    // `timer` runs the refreshes; it must outlive this object.
    explicit ReaderClockAndHint(ScheduledCall& timer, QObject* parent = nullptr);

    // The time is read from `clock` and the battery from `platform` (both outlive this
    // object); the time is read at once.
    void begin(const Clock& clock, ReaderPlatform& platform);
    // Refreshes now and then every kClockInterval.
    void startRefreshing();
    // Reads the battery level and the time.
    QCoro::Task<> refresh();
    const QDateTime& clock() const { return m_clock; }
    const std::optional<int>& battery() const { return m_battery; }

    // Asks the preferences whether the tap hint is due and shows it if so; none: never shown.
    QCoro::Task<> askTapHint(PreferencesStore* preferences);
    bool tapHint() const { return m_tapHint; }
    // Hides the tap hint and remembers that it was seen.
    void hideTapHint();

    // Nothing changes any more; answers that come later are dropped.
    void close() { m_closed = true; }

Q_SIGNALS:
    void changed();

private:
    void arm();

    ScheduledCall& m_timer;
    const Clock* m_source = nullptr;
    ReaderPlatform* m_platform = nullptr;
    PreferencesStore* m_preferences = nullptr;
    QDateTime m_clock;
    std::optional<int> m_battery;
    bool m_tapHint = false;
    bool m_closed = false;
};

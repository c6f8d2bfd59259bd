#pragma once

#include <QDBusConnection>
#include <QString>
#include <memory>

#include "reader/wake_lock.h"

// A wake lock through the desktop's screen saver on the bus: Inhibit on holding, UnInhibit
// with the cookie it gave on releasing. The desktop drops the inhibition by itself when the
// program's bus connection ends.
class ScreenSaverWakeLock final : public WakeLock {
public:
    static constexpr const char* kService = "org.freedesktop.ScreenSaver";
    static constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
    static constexpr const char* kInterface = "org.freedesktop.ScreenSaver";

    explicit ScreenSaverWakeLock(QDBusConnection connection,
                                 QString service = QString::fromLatin1(kService));

    // Calls made while one is under way complete at once: the running one goes on until the
    // screen is in the state of the latest wish, and fails when a call of the bus fails.
    QCoro::Task<> setHeld(bool held) override;

private:
    struct State;
    static QCoro::Task<> _apply(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};

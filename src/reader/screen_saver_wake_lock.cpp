/*
 * Keeps the screen on through D-Bus calls, holding the wish and its fulfilment apart: `wanted` is
 * what was last asked for, the cookie is what the screen saver granted. Setting the lock records
 * the wish and starts a loop unless one is running; the loop sends Inhibit or UnInhibit until the
 * two agree. The state is shared with the loop, which can therefore finish after the lock object
 * is gone. Nothing here is synchronized, so calls belong on one thread.
 */
#ifdef LUNOKA_HAVE_DBUS

#include "reader/screen_saver_wake_lock.h"

#include <qcoro/qcorosignal.h>

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <optional>
#include <stdexcept>

#include "base/program_name.h"
#include "l10n/l10n.h"
#include "l10n/reader_platform_messages.h"

struct ScreenSaverWakeLock::State {
    QDBusConnection connection;
    QString service;
    bool wanted = false;
    // Has a value while an inhibition is granted and no release for it has been sent.
    std::optional<uint> cookie;
    bool busy = false;
};

namespace {

QDBusMessage methodCall(const QString& service, const char* method) {
    return QDBusMessage::createMethodCall(service, QString::fromLatin1(ScreenSaverWakeLock::kPath),
                                          QString::fromLatin1(ScreenSaverWakeLock::kInterface),
                                          QString::fromLatin1(method));
}

// Turns an error reply into an exception, which ends the loop and reaches whoever awaits its task.
void checkReply(const QDBusMessage& reply, const char* method) {
    if (reply.type() == QDBusMessage::ErrorMessage) {
        throw std::runtime_error(
            QStringLiteral("%1 failed: %2 %3")
                .arg(QString::fromLatin1(method), reply.errorName(), reply.errorMessage())
                .toStdString());
    }
}

// The reply of a call, once it has come.
QCoro::Task<QDBusMessage> replyOf(QDBusPendingCall pending) {
    QDBusPendingCallWatcher watcher(pending);
    // A finished call's watcher signals only from the event loop, after this connects.
    if (!watcher.isFinished()) {
        auto finished = qCoro(&watcher, &QDBusPendingCallWatcher::finished);
        co_await finished;
    }
    QDBusMessage reply = watcher.reply();
    co_return reply;
}

}  // namespace

ScreenSaverWakeLock::ScreenSaverWakeLock(QDBusConnection connection, QString service)
    : m_state(std::make_shared<State>(State{std::move(connection), std::move(service)})) {}

QCoro::Task<> ScreenSaverWakeLock::setHeld(bool held) {
    m_state->wanted = held;
    // If a release arrives while Inhibit is still waiting for its reply, only `wanted` changes
    // here; the running loop stores the cookie, sees the mismatch and sends UnInhibit.
    if (m_state->busy) return []() -> QCoro::Task<> { co_return; }();
    return _apply(m_state);
}

QCoro::Task<> ScreenSaverWakeLock::_apply(std::shared_ptr<State> state) {
    // A QCoro task runs at once up to its first wait, so this is set before setHeld returns and a
    // second loop cannot start.
    state->busy = true;
    try {
        // The wish may change during each wait; go on until the screen matches the last one.
        while (state->wanted != state->cookie.has_value()) {
            if (state->wanted) {
                QDBusMessage call = methodCall(state->service, "Inhibit");
                call << QString::fromLatin1(program::kName)
                     << L10n::current().text(msg::keepScreenOnReason);
                auto replying = replyOf(state->connection.asyncCall(call));
                const QDBusMessage reply = co_await replying;
                checkReply(reply, "Inhibit");
                bool ok = false;
                // An empty reply yields an invalid variant, so a missing argument and one that is
                // not a number both clear `ok`.
                const uint cookie = reply.arguments().value(0).toUInt(&ok);
                if (!ok) throw std::runtime_error("Inhibit gave no cookie");
                state->cookie = cookie;
            } else {
                QDBusMessage call = methodCall(state->service, "UnInhibit");
                // The cookie must be read into the message before it is reset below.
                call << *state->cookie;
                // A failed release leaves nothing to release later: the cookie is spent.
                state->cookie.reset();
                auto replying = replyOf(state->connection.asyncCall(call));
                const QDBusMessage reply = co_await replying;
                checkReply(reply, "UnInhibit");
            }
        }
    } catch (...) {
        // Without this, a failed call would leave every later setHeld returning early. `wanted`
        // keeps its value, so after a failed Inhibit the next setHeld(true) tries again.
        state->busy = false;
        throw;
    }
    state->busy = false;
}

#endif

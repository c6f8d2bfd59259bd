/*
 * Settles whether this process owns the library of a service folder or yields to the one that
 * does. `claim` alternates between trying the lock and asking its holder over the local channel,
 * until one of them gives a result, the time is up or `stop` ends it. The owner then holds the
 * lock and serves the channel, where a forward request runs the stored callback and emits the
 * signal.
 */
#include "app/program_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

#include "app/local_channel.h"
#include "library/files/library_lock.h"

namespace {

constexpr char kForward[] = "forward\n";
constexpr char kDone[] = "done\n";

// Asks the owner of the channel to bring its window forward; true when it said it did.
bool askForward(const QString& channel, int timeoutMs) {
    return askLocalChannel(channel, kForward, timeoutMs) == QByteArray(kDone);
}

}  // namespace

QString ProgramInstance::channelName(const QString& serviceDir) {
    // Different spellings must lead to one channel: `/a/b/../c` and `/a/c` give the same key.
    // Hashing keeps the name at 33 characters however long the folder's path is.
    const QByteArray key = QDir::cleanPath(QDir(serviceDir).absolutePath()).toUtf8();
    return QStringLiteral("LunokaReader-") +
           QString::fromLatin1(
               QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
}

ProgramInstance::Claim ProgramInstance::claim(const QString& serviceDir, int answerMs,
                                              const std::function<bool()>& stop) {
    const QString channel = channelName(serviceDir);
    const auto ended = [&](Outcome outcome) {
        Claim claim;
        claim.outcome = outcome;
        claim.serviceDir = serviceDir;
        return claim;
    };
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        LibraryLock::Attempt attempt = LibraryLock::attempt(serviceDir);
        if (attempt.lock) {
            Claim owned = ended(Outcome::owner);
            // The constructor is private, so `std::make_unique` can't reach it.
            owned.instance.reset(new ProgramInstance(std::move(attempt.lock), channel));
            return owned;
        }
        if (attempt.error) {
            Claim unusable = ended(Outcome::unusable);
            unusable.error = attempt.error;
            return unusable;
        }
        if (stop && stop()) return ended(Outcome::stopped);
        const int left = answerMs - int(waited.elapsed());
        // Each question gets 50 to 1000 ms: with 3000 ms left it is 1000, with 10 left it is 50.
        // The time limit is checked afterwards, so the holder is asked at least once even when
        // `answerMs` is 0.
        if (askForward(channel, std::clamp(left, 50, 1000))) return ended(Outcome::forwarded);
        if (waited.elapsed() >= answerMs) return ended(Outcome::inUse);
        if (stop && stop()) return ended(Outcome::stopped);
        // The owner may not listen yet, or may be ending: look again shortly.
        QThread::msleep(50);
    }
}

// The handler captures `this` before `m_bringForward` is built; that works because requests arrive
// from the event loop, after construction.
ProgramInstance::ProgramInstance(std::unique_ptr<LibraryLock> lock, const QString& channel)
    : m_lock(std::move(lock)),
      // Only the owner of the lock is here, so a channel left by a killed owner can go.
      m_channel(std::make_unique<LocalChannelServer>(channel, [this](const QByteArray& request) {
          if (request != kForward) return QByteArray();
          _bringForward();
          return QByteArray(kDone);
      })) {}

ProgramInstance::~ProgramInstance() = default;

void ProgramInstance::_bringForward() {
    if (m_bringForward) m_bringForward();
    Q_EMIT forwardRequested();
}

#include "moc_program_instance.cpp"

#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <system_error>

class LibraryLock;
class LocalChannelServer;

// The program's claim on its library, taken before anything opens the library: one process
// owns a library at a time (LibraryLock). The owner listens on a local channel named after the
// service folder; a later start of the program on the same library asks it there to bring its
// window forward, and then ends without opening the database.
class ProgramInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        owner,      // this process owns the library now
        forwarded,  // the program that owns it brought its window forward
        inUse,      // another process (a tool) owns it and did not answer
        unusable,   // the library's lock file can't be made in the service folder
        stopped,    // `stop` said to give up while waiting
    };
    struct Claim {
        Outcome outcome = Outcome::inUse;
        // Set for the owner only; holds the library for as long as it lives.
        std::unique_ptr<ProgramInstance> instance;
        // Why the library is unusable: the system's error, in that service folder.
        std::error_code error;
        QString serviceDir;
    };

    // Claims the library of the service folder. When another process holds it, asks that one
    // for its window for at most `answerMs` (the owner may be starting, or ending, meanwhile);
    // blocks the calling thread for that long at most, or until `stop` (asked between looks,
    // at least once a second) says to end.
    static Claim claim(const QString& serviceDir, int answerMs = 3000,
                       const std::function<bool()>& stop = {});
    // The name of the channel of the library in that service folder.
    static QString channelName(const QString& serviceDir);

    ~ProgramInstance() override;

    // What brings the program's window forward when a later start asks: on Linux the
    // top-level widget, on Windows the host's window around the view (DesktopWindow).
    void setBringForward(std::function<void()> bringForward) {
        m_bringForward = std::move(bringForward);
    }

Q_SIGNALS:
    // A later start asked for the window; emitted after the window was brought forward.
    void forwardRequested();

private:
    ProgramInstance(std::unique_ptr<LibraryLock> lock, const QString& channel);
    void _bringForward();

    std::unique_ptr<LibraryLock> m_lock;
    // Closed before the lock is let go, so that a new owner's channel is never taken away.
    std::unique_ptr<LocalChannelServer> m_channel;
    std::function<void()> m_bringForward;
};

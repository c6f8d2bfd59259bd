#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM (a session ending, a service manager stopping the program) into the Qt signal
// `received` on the UI thread. The signal handler only writes a byte to a socket pair; a socket
// notifier reads it in the event loop, so no Qt code runs inside the handler. One instance at a
// time; destroying it restores the default handling. Does nothing where there are no POSIX
// signals.
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

    // Whether the handler is in place.
    bool isInstalled() const { return m_installed; }
    // Whether a signal has arrived since the handler was put in place; also before an event
    // loop has run, for the start's waits that run none.
    bool arrived() const;

Q_SIGNALS:
    // Once per signal that arrived (signals that come close together may be told once).
    void received();

private:
    void _drain();

    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
};

/*
 * Carries SIGTERM out of the signal handler and into Qt's event loop. The handler sets a flag and
 * writes a byte; the notifier then wakes _drain, which empties the socket and emits `received`,
 * while arrived() reads the flag without needing the loop. The descriptors, the flag and the
 * previous handler belong to the whole process, so a descriptor other than -1 also marks that an
 * instance holds the handler.
 */
#include "app/termination_signal.h"

#include <QSocketNotifier>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#ifdef Q_OS_UNIX
namespace {

// [0] is written by the handler, [1] read by the notifier.
int _pipe[2] = {-1, -1};
struct sigaction _previous;
// Set by the handler; never cleared while it is in place.
volatile sig_atomic_t _terminated = 0;

extern "C" void _onTerminate(int) {
    _terminated = 1;
    // The handler can interrupt code between a failed call and its look at errno, so the value is
    // put back afterwards.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds an unread signal; losing this byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(_pipe[0], &byte, 1);
    errno = saved;
}

}  // namespace
#endif

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
#ifdef Q_OS_UNIX
    if (_pipe[0] != -1) {
        qWarning("A SIGTERM handler is already installed");
        // m_installed stays false here, which keeps this instance's destructor from tearing down
        // the first one's handler.
        return;
    }
    // Non-blocking matters at both ends: the handler can't stall on a full buffer, and the read
    // loop in _drain ends when the buffer is empty instead of waiting.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, _pipe) != 0) {
        qWarning("No socket pair for SIGTERM: %s", strerror(errno));
        _pipe[0] = _pipe[1] = -1;
        return;
    }
    // The pair is open and the flag cleared before the handler goes in, since a signal may arrive
    // right after sigaction.
    _terminated = 0;
    struct sigaction action = {};
    action.sa_handler = _onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &_previous) != 0) {
        qWarning("Installing the SIGTERM handler failed: %s", strerror(errno));
        ::close(_pipe[0]);
        ::close(_pipe[1]);
        _pipe[0] = _pipe[1] = -1;
        return;
    }
    m_installed = true;
    m_notifier = new QSocketNotifier(_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::_drain);
#endif
}

TerminationSignal::~TerminationSignal() {
#ifdef Q_OS_UNIX
    if (!m_installed) return;
    ::sigaction(SIGTERM, &_previous, nullptr);
    // The previous handler is back by now, so nothing writes to the pair any more. The notifier
    // goes before the descriptor it watches is closed.
    delete m_notifier;
    ::close(_pipe[0]);
    ::close(_pipe[1]);
    _pipe[0] = _pipe[1] = -1;
#endif
}

bool TerminationSignal::arrived() const {
#ifdef Q_OS_UNIX
    return m_installed && _terminated != 0;
#else
    return false;
#endif
}

void TerminationSignal::_drain() {
#ifdef Q_OS_UNIX
    char bytes[64];
    // Three signals before the loop runs leave three bytes; they are read together and `received`
    // is emitted once.
    bool any = false;
    while (::read(_pipe[1], bytes, sizeof bytes) > 0) any = true;
    if (any) Q_EMIT received();
#endif
}

#include "moc_termination_signal.cpp"

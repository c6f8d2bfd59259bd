/*
 * Passes one request line and one answer line between processes of the same user, over
 * QLocalServer on Windows and over Unix sockets elsewhere. The server side runs from the event
 * loop: it accepts a connection, gathers bytes up to the first line end, hands that line to the
 * `Answer` callback, writes the reply and closes. The asking side blocks its caller instead,
 * reading until a line end, the size bound or the time limit stops it. A connection serves a
 * single line, so whatever follows the first line end is dropped.
 */
#include "app/local_channel.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// A request or an answer is a short line; a peer that sends more is cut off.
constexpr qsizetype kMaxLine = 256;
// A connection that sends no line in this time is closed.
constexpr int kIdleMs = 5000;

}  // namespace

#ifdef Q_OS_WIN

#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

namespace {

// The first line waiting on `socket`, read; nothing while it is not all there. A peer that has
// sent a line's length without its end is cut off (`tooLong`).
std::optional<QByteArray> _takeLine(QLocalSocket& socket, bool& tooLong) {
    // `peek` leaves the bytes in the socket, so a line that arrives in pieces is seen from its
    // start again on the next call.
    const QByteArray head = socket.peek(kMaxLine);
    const qsizetype end = head.indexOf('\n');
    // A line end as the 256th byte still counts (`end` is 255 and 256 bytes are read); 256 bytes
    // without one are too long.
    tooLong = end < 0 && head.size() >= kMaxLine;
    if (end < 0) return std::nullopt;
    return socket.read(end + 1);
}

}  // namespace

struct LocalChannelServer::State {
    QLocalServer* server = nullptr;
};

LocalChannelServer::LocalChannelServer(const QString& name, Answer answer, QObject* parent)
    : QObject(parent), m_state(std::make_unique<State>()) {
    auto* server = new QLocalServer(this);
    m_state->server = server;
    QLocalServer::removeServer(name);
    // The access option only takes effect when it is set before `listen`.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name))
        qWarning("the local channel %s: %s", qPrintable(name), qPrintable(server->errorString()));
    connect(server, &QLocalServer::newConnection, this, [server, answer = std::move(answer)] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            const auto cutOff = [socket] {
                socket->abort();
                socket->deleteLater();
            };
            // The socket is the timer's context: if it is deleted sooner, the call is dropped and
            // `cutOff` never touches a dead socket. The time runs from the accept and is not
            // renewed by incoming bytes.
            QTimer::singleShot(kIdleMs, socket, cutOff);
            const auto handle = [socket, answer, cutOff] {
                // `handle` runs both directly and on `readyRead`. Once `disconnectFromServer` was
                // called the state is no longer connected, so a second line on the same connection
                // gets no answer.
                if (socket->state() != QLocalSocket::ConnectedState) return;
                bool tooLong = false;
                const std::optional<QByteArray> line = _takeLine(*socket, tooLong);
                if (tooLong) return cutOff();
                if (!line) return;
                const QByteArray reply = answer(*line);
                if (!reply.isEmpty()) {
                    socket->write(reply);
                    socket->flush();
                }
                // Qt still writes out pending bytes before the connection ends, unlike `abort` in
                // `cutOff`, which drops them.
                socket->disconnectFromServer();
            };
            connect(socket, &QLocalSocket::readyRead, socket, handle);
            // The request may be there already.
            handle();
        }
    });
}

LocalChannelServer::~LocalChannelServer() {
    // Stops new connections at once; the QLocalServer itself is a child and is deleted later by
    // the QObject base.
    if (m_state->server) m_state->server->close();
}

bool LocalChannelServer::listening() const { return m_state->server->isListening(); }

std::optional<QByteArray> askLocalChannel(const QString& name, const QByteArray& request,
                                          int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) return std::nullopt;
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs)) return std::nullopt;
    // The clock starts once the request is written; connecting and writing are each bounded by
    // `timeoutMs` on their own.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        bool tooLong = false;
        if (std::optional<QByteArray> line = _takeLine(socket, tooLong)) return line;
        if (tooLong) return std::nullopt;
        // Counted anew each round, so an answer that trickles in can't stretch the wait: of 1000
        // ms with 300 gone, 700 are left.
        const int left = timeoutMs - int(waited.elapsed());
        if (left <= 0) return std::nullopt;
        // The answer and the end of the connection may come at once: then no more is waited
        // for, but the answer is there to read.
        if (!socket.waitForReadyRead(left)) return _takeLine(socket, tooLong);
    }
}

#else

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

namespace {

// The socket's path, in the user's runtime folder; nothing when there is none or the path
// does not fit a socket address.
std::optional<sockaddr_un> _address(const QString& name, QByteArray* pathOut = nullptr) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) return std::nullopt;
    const QByteArray path = QFile::encodeName(dir + u'/' + name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // `>=` keeps one byte for the closing zero, which `address{}` has already set: an array of 108
    // bytes takes a path of 107 at most.
    if (path.size() >= qsizetype(sizeof address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (pathOut) *pathOut = path;
    return address;
}

// Sole owner of a file descriptor, closed at the end of its scope; -1 stands for none. Copying is
// ruled out because two copies would close the same number twice.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// Compares the user the kernel recorded for the peer with this process's effective user. When the
// kernel can't tell, the peer counts as a stranger.
bool _sameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// One accepted connection: reads its line, answers, closes.
class Connection final : public QObject {
public:
    // Takes over `fd`, which the destructor of `m_fd` closes. As a child of the server, a
    // connection still open when the server goes is deleted with it.
    Connection(int fd, const LocalChannelServer::Answer& answer, QObject* parent)
        : QObject(parent), m_fd(fd), m_answer(answer), m_notifier(fd, QSocketNotifier::Read) {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { _read(); });
        QTimer::singleShot(kIdleMs, this, [this] { _close(); });
    }

private:
    void _read() {
        char chunk[kMaxLine];
        const ssize_t got = ::recv(m_fd.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        // Nothing to read after all, or interrupted by a signal: the connection stays, and the
        // notifier fires again when bytes are there.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        // Zero means that the peer closed its side before its line was complete.
        if (got <= 0) return _close();
        m_line.append(chunk, got);
        const qsizetype end = m_line.indexOf('\n');
        // The line end is looked for before the size is judged, so a line that ends exactly on
        // byte 256 is still answered.
        if (end < 0) {
            if (m_line.size() >= kMaxLine) _close();
            return;
        }
        const QByteArray reply = m_answer(m_line.left(end + 1));
        // A line of an answer fits the socket's buffer of a new connection at once.
        if (!reply.isEmpty())
            (void)::send(m_fd.fd, reply.constData(), size_t(reply.size()),
                         MSG_DONTWAIT | MSG_NOSIGNAL);
        _close();
    }

    // Mostly called from within the notifier's own signal, so the object can't be deleted on the
    // spot. The notifier is switched off to keep `_read` from running again until `deleteLater`
    // takes effect; the descriptor is closed only then.
    void _close() {
        m_notifier.setEnabled(false);
        deleteLater();
    }

    // Declared before `m_notifier` and so destroyed after it: the notifier never watches a closed
    // descriptor.
    Descriptor m_fd;
    LocalChannelServer::Answer m_answer;
    QSocketNotifier m_notifier;
    QByteArray m_line;
};

}  // namespace

struct LocalChannelServer::State {
    Answer answer;
    QByteArray path;
    // Stays -1 until `bind` and `listen` have both succeeded; `listening` and the destructor go by
    // it.
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
};

LocalChannelServer::LocalChannelServer(const QString& name, Answer answer, QObject* parent)
    : QObject(parent), m_state(std::make_unique<State>()) {
    m_state->answer = std::move(answer);
    QByteArray path;
    const std::optional<sockaddr_un> address = _address(name, &path);
    if (!address) {
        qWarning("the local channel %s: no runtime folder for it", qPrintable(name));
        return;
    }
    // A socket left by an owner that was killed goes; only sockets are taken away.
    struct stat found {};
    // `bind` fails on a path that exists, hence the removal. `lstat` looks at the entry itself, so
    // a symbolic link is left in place even when it points to a socket.
    if (::lstat(path.constData(), &found) == 0 && S_ISSOCK(found.st_mode))
        ::unlink(path.constData());
    // Non-blocking, so that the accept loop below ends when no connection is waiting instead of
    // stalling the event loop.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(fd, 16) != 0) {
        qWarning("the local channel %s: %s", qPrintable(name), std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return;
    }
    m_state->fd = fd;
    m_state->path = path;
    m_state->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_state->notifier.get(), &QSocketNotifier::activated, this, [this] {
        for (;;) {
            const int peer = ::accept4(m_state->fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (peer < 0) return;
            if (!_sameUser(peer)) {
                ::close(peer);
                continue;
            }
            new Connection(peer, m_state->answer, this);
        }
    });
}

LocalChannelServer::~LocalChannelServer() {
    // Without a listening socket the path is left alone, since it was never taken by this object.
    if (m_state->fd < 0) return;
    // The notifier goes before its descriptor is closed, as the system may give the same number to
    // another file.
    m_state->notifier.reset();
    ::close(m_state->fd);
    ::unlink(m_state->path.constData());
}

bool LocalChannelServer::listening() const { return m_state->fd >= 0; }

std::optional<QByteArray> askLocalChannel(const QString& name, const QByteArray& request,
                                          int timeoutMs) {
    const std::optional<sockaddr_un> address = _address(name);
    if (!address) return std::nullopt;
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.fd < 0) return std::nullopt;
    // A local connection is made at once or not at all (a full backlog says so at once too).
    if (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return std::nullopt;
    // The request has to go out in one call; a part of it counts as failure. MSG_NOSIGNAL turns a
    // vanished server into an error instead of a SIGPIPE, which would end the process.
    const ssize_t sent =
        ::send(socket.fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    if (sent != ssize_t(request.size())) return std::nullopt;
    QElapsedTimer waited;
    waited.start();
    QByteArray answer;
    for (;;) {
        const int left = timeoutMs - int(waited.elapsed());
        if (left <= 0) return std::nullopt;
        pollfd ready{socket.fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, left);
        if (polled < 0 && errno == EINTR) continue;
        // Zero is the time limit, below zero an error.
        if (polled <= 0) return std::nullopt;
        char chunk[kMaxLine];
        const ssize_t got = ::recv(socket.fd, chunk, sizeof chunk, 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        // The server closed without a full line, as it does when its callback gives an empty
        // reply.
        if (got <= 0) return std::nullopt;
        answer.append(chunk, got);
        if (const qsizetype end = answer.indexOf('\n'); end >= 0) return answer.left(end + 1);
        if (answer.size() >= kMaxLine) return std::nullopt;
    }
}

#endif

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// A local channel of the user's own: a server that takes one request line per connection and
// answers it with one line, and the asking side. On Unix a socket in the user's runtime folder
// (QStandardPaths::RuntimeLocation, which only the user may enter) that answers peers of the
// same user only; on Windows QtNetwork's local socket with access for the same user.
class LocalChannelServer : public QObject {
public:
    // `answer` gets the request with its line end and gives the answer line, or nothing to
    // close the connection without one.
    using Answer = std::function<QByteArray(const QByteArray& request)>;

    // Listens on `name`, taking the name over from a server that is gone: only the owner of
    // what the channel stands for may make one. A channel that cannot listen is logged and
    // answers nobody.
    LocalChannelServer(const QString& name, Answer answer, QObject* parent = nullptr);
    ~LocalChannelServer() override;

    bool listening() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Sends `request` (one line, with its line end) on the channel `name` and waits at most
// `timeoutMs` for the answer line; nothing when no server answered in time.
std::optional<QByteArray> askLocalChannel(const QString& name, const QByteArray& request,
                                          int timeoutMs);

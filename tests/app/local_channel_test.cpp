/*
 * Exercises a local request channel from both ends within one process: a LocalChannelServer with a
 * reply callback lives on the test's thread, while askLocalChannel mostly runs on another thread
 * through ask(). The server answers from the event loop, so ask() keeps processing events until
 * the answer is there. Covered are an answered line, a request closed without an answer, an
 * overlong line and a missing server; outside Windows also what becomes of a file already at the
 * channel's path.
 */
#include "app/local_channel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>
#include <future>

#ifndef Q_OS_WIN
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

namespace {

// Id128 gives 32 hex digits without braces or dashes, so the name has 50 characters. It becomes
// the last part of a socket path, which has to fit into sun_path.
QString uniqueName() {
    return QStringLiteral("LunokaReader-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// The asking side runs on a thread of its own, as another process would, so that the server's
// event loop here can answer.
std::optional<QByteArray> ask(const QString& name, const QByteArray& request, int timeoutMs) {
    // Name and request are captured by copy, so the thread works on its own data.
    auto asked =
        std::async(std::launch::async, [=] { return askLocalChannel(name, request, timeoutMs); });
    QElapsedTimer timer;
    timer.start();
    // A zero wait only polls. The 30 s bound lies above the longest timeout used here (20 s); past
    // it, get() blocks with no more events processed.
    while (asked.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
           timer.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return asked.get();
}

}  // namespace

TEST(LocalChannelTest, AnswersEachRequestLineAndClosesWithoutAnAnswerWhenItHasNone) {
    const QString name = uniqueName();
    QList<QByteArray> heard;
    LocalChannelServer server(name, [&](const QByteArray& request) {
        heard.append(request);
        // An empty array stands for "no answer": the server then closes the connection, and ask()
        // yields nullopt.
        return request == "ping\n" ? QByteArray("pong\n") : QByteArray();
    });
    ASSERT_TRUE(server.listening());
    EXPECT_EQ(ask(name, "ping\n", 10'000), QByteArray("pong\n"));
    EXPECT_EQ(ask(name, "ping\n", 10'000), QByteArray("pong\n"));
    // Closed without an answer: the asking side does not wait out its time.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(ask(name, "other\n", 20'000), std::nullopt);
    // The bound is below the 20 s the asker would wait, so running into its timeout fails the
    // test.
    EXPECT_LT(timer.elapsed(), 15'000);
    EXPECT_EQ(heard, (QList<QByteArray>{"ping\n", "ping\n", "other\n"}));
}

TEST(LocalChannelTest, ALineLongerThanARequestIsCutOffUnheard) {
    const QString name = uniqueName();
    int heard = 0;
    LocalChannelServer server(name, [&](const QByteArray&) {
        ++heard;
        return QByteArray("yes\n");
    });
    ASSERT_TRUE(server.listening());
    // With the newline this is 4097 bytes. The callback must not run even once, not even with a
    // part of the line.
    EXPECT_EQ(ask(name, QByteArray(4096, 'x') + '\n', 10'000), std::nullopt);
    EXPECT_EQ(heard, 0);
}

TEST(LocalChannelTest, NoServerIsNoAnswerAtOnce) {
    QElapsedTimer timer;
    timer.start();
    // Asked directly on this thread: with no server there is no event loop to keep going.
    EXPECT_EQ(askLocalChannel(uniqueName(), "ping\n", 20'000), std::nullopt);
    EXPECT_LT(timer.elapsed(), 15'000);
}

#ifndef Q_OS_WIN
namespace {

QString socketPath(const QString& name) {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u'/' + name;
}

}  // namespace

TEST(LocalChannelTest, TakesOverTheSocketOfAServerThatIsGoneAndRemovesItsOwnAtTheEnd) {
    const QString name = uniqueName();
    const QByteArray path = QFile::encodeName(socketPath(name));
    // What a killed server leaves: a bound socket file that nobody listens on.
    {
        // Closing the descriptor does not unlink the file that bind made, which is why it stays
        // behind.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed above, so a path shorter than sun_path ends in a zero without
        // copying one.
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(path)));
    {
        LocalChannelServer server(name, [](const QByteArray&) { return QByteArray("here\n"); });
        ASSERT_TRUE(server.listening());
        EXPECT_EQ(ask(name, "who\n", 10'000), QByteArray("here\n"));
    }
    // Checked after the block, since the server's destructor is what removes the file.
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(path)));
}

TEST(LocalChannelTest, AFileOfTheChannelsNameThatIsNoSocketIsLeftAlone) {
    const QString name = uniqueName();
    QFile file(socketPath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    {
        LocalChannelServer server(name, [](const QByteArray&) { return QByteArray("here\n"); });
        EXPECT_FALSE(server.listening());
        EXPECT_EQ(ask(name, "who\n", 2'000), std::nullopt);
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep"));
    file.remove();
}
#endif

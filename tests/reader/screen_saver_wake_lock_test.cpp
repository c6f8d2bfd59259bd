/*
 * Checks the screen saver wake lock against a fake screen saver object exported on a real D-Bus
 * bus. The suite opens two connections to one bus: the lock calls out through the client one, the
 * server one owns the service name and exports the fake, and the fake logs what arrives. Tests
 * then compare that log and the set of open cookies. Without a usable bus the tests skip. The last
 * test goes through the platform's own wake lock on the session bus instead.
 */
#include <gtest/gtest.h>

#ifdef LUNOKA_HAVE_DBUS

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "base/await_task.h"
#include "reader/reader_platform.h"
#include "reader/screen_saver_wake_lock.h"
#include "test_support.h"

namespace {

// The screen saver's inhibit interface, as a desktop offers it.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    // Cookies handed out and not yet given back, so its size is the number of inhibitions still
    // open.
    QSet<uint> active;

public Q_SLOTS:
    uint Inhibit(const QString& application, const QString& reason) {
        const uint cookie = m_next++;
        // The two-string arg() fills %1 and %2 in one pass and the next fills %3, giving "Inhibit
        // [Lunoka]Reader | Reading a book -> 41". Tests compare this text literally.
        calls << QStringLiteral("Inhibit %1 | %2 -> %3").arg(application, reason).arg(cookie);
        active.insert(cookie);
        return cookie;
    }
    // An unknown cookie is logged too, though removing it changes nothing, so a stray release
    // shows up in calls.
    void UnInhibit(uint cookie) {
        calls << QStringLiteral("UnInhibit %1").arg(cookie);
        active.remove(cookie);
    }

private:
    // A new fake starts at 41 again, which lets the expected strings name the cookie.
    uint m_next = 41;
};

// Qt keeps connections by name, so QDBusConnection(kClient) anywhere below finds the one opened in
// SetUpTestSuite().
const QString kClient = QStringLiteral("lunoka-test-client");
const QString kServer = QStringLiteral("lunoka-test-screensaver");

// A bus for the suite: the session's when there is one, else a private daemon started here.
class ScreenSaverWakeLockTest : public ::testing::Test {
protected:
    // Runs once for the suite. Each early return leaves s_ready false, and SetUp() then skips the
    // test.
    static void SetUpTestSuite() {
        QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        if (address.isEmpty()) {
            const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
            if (daemon.isEmpty()) return;
            s_daemon = new QProcess;
            // --nofork keeps the daemon as this child process, so kill() reaches it;
            // --print-address=1 writes its address to standard output, where readLine() picks it
            // up.
            s_daemon->start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                     QStringLiteral("--print-address=1")});
            if (!s_daemon->waitForStarted(10'000) || !s_daemon->waitForReadyRead(10'000)) return;
            address = QString::fromUtf8(s_daemon->readLine()).trimmed();
        }
        QDBusConnection client = QDBusConnection::connectToBus(address, kClient);
        QDBusConnection server = QDBusConnection::connectToBus(address, kServer);
        if (!client.isConnected() || !server.isConnected()) return;
        // The process id keeps test programs that run at the same time on one session bus from
        // claiming the same name.
        s_service =
            QStringLiteral("org.lunoka.test.ScreenSaver%1").arg(QCoreApplication::applicationPid());
        if (!server.registerService(s_service)) return;
        s_ready = true;
    }
    static void TearDownTestSuite() {
        QDBusConnection::disconnectFromBus(kClient);
        QDBusConnection::disconnectFromBus(kServer);
        // Also cleans up a daemon that was created but failed to start or to print its address in
        // time.
        if (s_daemon) {
            s_daemon->kill();
            s_daemon->waitForFinished(5000);
            delete s_daemon;
            s_daemon = nullptr;
        }
    }

    void SetUp() override {
        if (!s_ready) GTEST_SKIP() << "no session bus and no dbus-daemon";
        ASSERT_TRUE(
            QDBusConnection(kServer).registerObject(QString::fromLatin1(ScreenSaverWakeLock::kPath),
                                                    &m_saver, QDBusConnection::ExportAllSlots));
    }
    void TearDown() override {
        // TearDown() runs even after SetUp() has skipped, when there may be no server connection.
        // Otherwise the path must be freed, since registerObject() fails on an occupied one.
        if (s_ready) {
            QDBusConnection(kServer).unregisterObject(
                QString::fromLatin1(ScreenSaverWakeLock::kPath));
        }
    }

    // Aims at the suite's own service name, so a real screen saver on the same bus is left alone.
    ScreenSaverWakeLock lock() const {
        return ScreenSaverWakeLock(QDBusConnection(kClient), s_service);
    }

    FakeScreenSaver m_saver;
    static inline QProcess* s_daemon = nullptr;
    static inline QString s_service;
    static inline bool s_ready = false;
};

// Repeated wishes must cost no extra call: four setHeld() calls leave one Inhibit and one
// UnInhibit in the log.
TEST_F(ScreenSaverWakeLockTest, HoldInhibitsOnceAndReleaseGivesTheCookieBack) {
    ScreenSaverWakeLock wakeLock = lock();
    awaitTask(wakeLock.setHeld(true));
    awaitTask(wakeLock.setHeld(true));
    EXPECT_EQ(m_saver.active.size(), 1);
    awaitTask(wakeLock.setHeld(false));
    awaitTask(wakeLock.setHeld(false));
    EXPECT_EQ(m_saver.calls.join(" / "),
              "Inhibit [Lunoka]Reader | Reading a book -> 41 / UnInhibit 41");
    EXPECT_TRUE(m_saver.active.isEmpty());
}

TEST_F(ScreenSaverWakeLockTest, WishesMadeDuringACallEndInTheLastOne) {
    const QString inhibit = QStringLiteral("Inhibit [Lunoka]Reader | Reading a book -> 41");
    struct Case {
        std::vector<bool> wishes;  // made one after the other without waiting
        QStringList calls;
        bool held;
    };
    // In the first case the Inhibit is already under way when the wish turns false, so its cookie
    // 41 still has to be given back. In the last, the doubled wishes add no calls.
    const Case cases[] = {
        {{true, false}, {inhibit, "UnInhibit 41"}, false},
        // The wish flips back during the call: the cookie it gives is kept.
        {{true, false, true}, {inhibit}, true},
        {{true, true, false, false}, {inhibit, "UnInhibit 41"}, false},
    };
    for (const Case& c : cases) {
        // A fresh fake per case restarts the cookies at 41 and empties the log. The fixture's
        // m_saver holds the path at first, so it has to be unregistered before this one can take
        // its place.
        FakeScreenSaver saver;
        QDBusConnection server(kServer);
        server.unregisterObject(QString::fromLatin1(ScreenSaverWakeLock::kPath));
        ASSERT_TRUE(server.registerObject(QString::fromLatin1(ScreenSaverWakeLock::kPath), &saver,
                                          QDBusConnection::ExportAllSlots));
        ScreenSaverWakeLock wakeLock = lock();
        std::vector<QCoro::Task<>> pending;
        // QCoro tasks start running when called, so the later wishes arrive while the first call
        // is still waiting for its reply.
        for (bool wish : c.wishes) pending.push_back(wakeLock.setHeld(wish));
        // Every task is finished before the loop body ends, because the coroutines work on
        // wakeLock, which dies there.
        for (auto& task : pending) awaitTask(std::move(task));
        EXPECT_EQ(saver.calls.join(" / "), c.calls.join(" / "));
        EXPECT_EQ(saver.active.size(), c.held ? 1 : 0);
        // Comes after the log has been compared, so its call does not disturb that check. In the
        // second case this is what returns cookie 41.
        awaitTask(wakeLock.setHeld(false));
        EXPECT_TRUE(saver.active.isEmpty());
        server.unregisterObject(QString::fromLatin1(ScreenSaverWakeLock::kPath));
    }
}

TEST_F(ScreenSaverWakeLockTest, ReleaseWithoutHoldCallsNothing) {
    ScreenSaverWakeLock wakeLock = lock();
    awaitTask(wakeLock.setHeld(false));
    EXPECT_TRUE(m_saver.calls.isEmpty());
}

TEST_F(ScreenSaverWakeLockTest, ReasonIsInTheInterfaceLanguage) {
    // Set before the hold is made, since the reason is sent along with the Inhibit call.
    testing_support::useLanguage(Language::de);
    ScreenSaverWakeLock wakeLock = lock();
    awaitTask(wakeLock.setHeld(true));
    ASSERT_EQ(m_saver.calls.size(), 1);
    EXPECT_EQ(m_saver.calls[0], "Inhibit [Lunoka]Reader | Ein Buch wird gelesen -> 41");
}

TEST_F(ScreenSaverWakeLockTest, MissingServiceFailsAndTheReaderIgnoresIt) {
    // Nobody owns this name, so the call fails. Awaited directly, the lock throws; through
    // ReaderPlatform the same lock's failure must not reach the caller.
    auto absent = std::make_shared<ScreenSaverWakeLock>(QDBusConnection(kClient),
                                                        QStringLiteral("org.lunoka.test.Absent"));
    EXPECT_THROW(awaitTask(absent->setHeld(true)), std::runtime_error);
    ReaderPlatform platform(absent, [] { return nullptr; });
    EXPECT_NO_THROW(awaitTask(platform.keepScreenOn(true)));
    // A failed hold is tried again on the next wish.
    ScreenSaverWakeLock wakeLock = lock();
    EXPECT_NO_THROW(awaitTask(wakeLock.setHeld(true)));
    EXPECT_EQ(m_saver.active.size(), 1);
}

// The desktop's own screen saver, when the session has a bus.
TEST(SystemWakeLock, HoldsAndReleasesOnTheSessionBus) {
    // With no address set, the first test ends the condition before sessionBus() tries to connect.
    if (qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").isEmpty() ||
        !QDBusConnection::sessionBus().isConnected()) {
        GTEST_SKIP() << "no session bus";
    }
    // Where no desktop holds the screen saver's name (a bare session), a fake takes it.
    const QString name = QStringLiteral("lunoka-test-session-saver");
    QDBusConnection server = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    FakeScreenSaver saver;
    // registerService() returns false when a desktop already owns the name. The fake then stays
    // off the bus, and only the absence of exceptions is checked below.
    const bool faked = server.registerService(QString::fromLatin1(ScreenSaverWakeLock::kService)) &&
                       server.registerObject(QString::fromLatin1(ScreenSaverWakeLock::kPath),
                                             &saver, QDBusConnection::ExportAllSlots);
    ReaderPlatform platform(systemWakeLock(), [] { return nullptr; });
    EXPECT_NO_THROW(awaitTask(platform.keepScreenOn(true)));
    if (faked) {
        EXPECT_EQ(saver.active.size(), 1);
    }
    EXPECT_NO_THROW(awaitTask(platform.keepScreenOn(false)));
    if (faked) {
        // One Inhibit and one UnInhibit.
        EXPECT_EQ(saver.calls.size(), 2);
        EXPECT_TRUE(saver.active.isEmpty());
    }
    QDBusConnection::disconnectFromBus(name);
}

}  // namespace

#include "screen_saver_wake_lock_test.moc"

#endif

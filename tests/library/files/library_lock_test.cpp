#include "library/files/library_lock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <ostream>
#include <string>

#include "library/kill_harness.h"

namespace {

// The lock file a process of this id leaves when it is killed: written by this process's
// own lock, which is then let go and its file put back. `host` replaces the machine's name and
// its id when given.
void leaveLockOfThisId(const QString& serviceDir, const QByteArray& host = {}) {
    const QString path = LibraryLock::lockPath(serviceDir);
    QByteArray contents;
    {
        QLockFile writer(path);
        ASSERT_TRUE(writer.tryLock(0));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        contents = file.readAll();
    }
    ASSERT_FALSE(QFile::exists(path));
    if (!host.isEmpty()) {
        QList<QByteArray> lines = contents.split('\n');
        ASSERT_GE(lines.size(), 4);
        lines[2] = host;
        lines[3] = host.toHex();
        contents = lines.join('\n');
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// This machine's name as QLockFile records it (on Windows the computer's name, which is not its
// host name).
QByteArray machineNameOfALockFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("record.lock");
    QLockFile writer(path);
    if (!writer.tryLock(0)) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().split('\n').value(2);
}

struct LeftLockCase {
    const char* what;  // also the case's name
    QByteArray host;   // empty: this machine
    bool claimed;
};

void PrintTo(const LeftLockCase& c, std::ostream* os) { *os << c.what; }

class LibraryLockLeftTest : public ::testing::TestWithParam<LeftLockCase> {};

TEST_P(LibraryLockLeftTest, ALockOfThisIdThatThisProcessDoesNotHoldIsTakenOnThisMachineOnly) {
    QTemporaryDir dir;
    const QString service = dir.filePath("service");
    ASSERT_TRUE(QDir().mkpath(service));
    leaveLockOfThisId(service, GetParam().host);
    std::unique_ptr<LibraryLock> lock = LibraryLock::claim(service);
    EXPECT_EQ(lock != nullptr, GetParam().claimed) << GetParam().what;
    // Held by this process now, or by the other machine's process of this id.
    EXPECT_EQ(LibraryLock::holder(service), QCoreApplication::applicationPid()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Left, LibraryLockLeftTest,
                         ::testing::Values(LeftLockCase{"LeftOnThisMachine", {}, true},
                                           // Another machine's process of the same id may be alive.
                                           LeftLockCase{"LeftByAnotherMachine", "elsewhere",
                                                        false}),
                         [](const ::testing::TestParamInfo<LeftLockCase>& info) {
                             return std::string(info.param.what);
                         });

// Lock files no live process holds, as kills and earlier versions leave them: each is taken
// over, and then holds this process's record.
TEST(LibraryLockTest, ALockFileNoLiveProcessHoldsIsTakenOver) {
    // The id of a process that has ended.
    QProcess ended;
    ended.start(QCoreApplication::applicationFilePath(), {"--gtest_list_tests"});
    ASSERT_TRUE(ended.waitForStarted(10'000));
    const QByteArray endedId = QByteArray::number(ended.processId());
    ASSERT_TRUE(ended.waitForFinished(30'000));
    const struct {
        const char* name;
        QByteArray contents;
    } cases[] = {
        // A kill between the lock's creation and its record (earlier versions).
        {"empty", {}},
        {"cut short", "4242"},
        {"not a record", QByteArray(300, '\x01')},
        {"of a process that ended",
         endedId + "\nLunokaReader\n" + machineNameOfALockFile() + "\n\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString service = dir.filePath("service");
        ASSERT_TRUE(QDir().mkpath(service));
        {
            QFile file(LibraryLock::lockPath(service));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contents);
        }
        EXPECT_EQ(LibraryLock::holder(service), 0);
        const LibraryLock::Attempt attempt = LibraryLock::attempt(service);
        ASSERT_TRUE(attempt.lock);
        EXPECT_FALSE(attempt.error);
        EXPECT_EQ(LibraryLock::holder(service), QCoreApplication::applicationPid());
        // Only the lock is left in the folder: no record set aside.
        EXPECT_EQ(QDir(service).entryList(QDir::Files | QDir::Hidden), QStringList{"library.lock"});
    }
}

// A service folder where no lock file can be made is a failure of its own, with the system's
// error, never a library in use.
TEST(LibraryLockTest, ALockFileThatCannotBeMadeIsAFailureNotAHolder) {
    QTemporaryDir dir;
    const QString blocked = dir.filePath("service");
    {
        QFile file(blocked);  // a file where the folder should be
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const LibraryLock::Attempt attempt = LibraryLock::attempt(blocked + "/inner", 200);
    EXPECT_FALSE(attempt.lock);
    EXPECT_TRUE(attempt.error);
    EXPECT_EQ(attempt.holder, 0);
}

#ifdef LUNOKA_LOCK_HOLDER_CHILD
// Another live process excludes this one and a third; once it is killed, its lock is taken
// over; one that ends lets go of its lock.
TEST(LibraryLockTest, ALiveProcessExcludesOthersAndItsLockIsTakenOverOnceKilled) {
    QTemporaryDir dir;
    const QString service = dir.filePath("service");
    QProcess holder;
    holder.start(QStringLiteral(LUNOKA_LOCK_HOLDER_CHILD), {service});
    ASSERT_TRUE(holder.waitForStarted(10'000));
    ASSERT_EQ(kill_harness::nextLine(holder), "ready");
    const LibraryLock::Attempt here = LibraryLock::attempt(service, 300);
    EXPECT_FALSE(here.lock);
    EXPECT_FALSE(here.error);
    EXPECT_EQ(here.holder, holder.processId());
    EXPECT_EQ(LibraryLock::holder(service), holder.processId());
    QProcess third;
    third.start(QStringLiteral(LUNOKA_LOCK_HOLDER_CHILD), {service});
    ASSERT_TRUE(third.waitForFinished(30'000));
    EXPECT_EQ(third.readAllStandardOutput().trimmed(),
              "held " + QByteArray::number(holder.processId()));

    kill_harness::killAndReap(holder);
    ASSERT_TRUE(QFile::exists(LibraryLock::lockPath(service)));
    EXPECT_EQ(LibraryLock::holder(service), 0);
    std::unique_ptr<LibraryLock> taken = LibraryLock::claim(service);
    EXPECT_TRUE(taken);
    taken.reset();

    QProcess ending;
    ending.start(QStringLiteral(LUNOKA_LOCK_HOLDER_CHILD), {service});
    ASSERT_TRUE(ending.waitForStarted(10'000));
    ASSERT_EQ(kill_harness::nextLine(ending), "ready");
    ending.closeWriteChannel();
    ASSERT_TRUE(ending.waitForFinished(30'000));
    EXPECT_EQ(ending.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(LibraryLock::lockPath(service)));
}

// A process killed at any moment of its claim never leaves a lock that keeps the library
// locked, nor records set aside that pile up.
TEST(LibraryLockTest, AKillAtAnyMomentOfAClaimLeavesTheLibraryFree) {
    QTemporaryDir dir;
    const QString service = dir.filePath("service");
    ASSERT_TRUE(QDir().mkpath(service));
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.start(QStringLiteral(LUNOKA_LOCK_HOLDER_CHILD), {service});
        ASSERT_TRUE(child.waitForStarted(10'000));
        // From its very start to a while after it holds the lock.
        QThread::usleep(unsigned(round % 10) * 4000);
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10'000));
        std::unique_ptr<LibraryLock> lock = LibraryLock::claim(service);
        ASSERT_TRUE(lock);
    }
    EXPECT_EQ(QDir(service).entryList(QDir::Files | QDir::Hidden), QStringList{});
}
#endif

TEST(LibraryLockTest, ALockThisProcessHoldsIsNotTakenAgainAndIsFreeOnceLetGo) {
    QTemporaryDir dir;
    const QString service = dir.filePath("service");
    std::unique_ptr<LibraryLock> first = LibraryLock::claim(service);
    ASSERT_TRUE(first);
    EXPECT_FALSE(LibraryLock::claim(service));
    EXPECT_EQ(LibraryLock::holder(service), QCoreApplication::applicationPid());
    first.reset();
    EXPECT_EQ(LibraryLock::holder(service), 0);
    EXPECT_TRUE(LibraryLock::claim(service));
}

}  // namespace

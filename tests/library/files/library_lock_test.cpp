#include "library/files/library_lock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <ostream>
#include <string>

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

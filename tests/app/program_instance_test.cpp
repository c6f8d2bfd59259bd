/*
 * Checks how a start of the program ends when it claims a service folder: as the owner, forwarded
 * to the running owner, with the library in use, unusable, or stopped. Most tests first set up an
 * obstacle, such as a claimed instance with a window or a bare LibraryLock, then make another
 * claim and compare its outcome. Where an owner may have to answer, that claim runs on a second
 * thread while the test's thread waits in spinUntil.
 */
#include "app/program_instance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <future>
#include <thread>

#include "app/window_placement.h"
#include "library/files/library_lock.h"
#include "test_support.h"

namespace {

// As a default argument, current() is evaluated at the call, so the location passed on is the
// test's line and not this helper's.
testing::AssertionResult spinUntil(const std::function<bool()>& done,
                                   std::source_location where = std::source_location::current()) {
    return testing_support::waitUntil(done, testing_support::kWorkLimit, where);
}

// A second start of the program, as another process makes it: on a thread of its own, so the
// owner's event loop can answer.
std::future<ProgramInstance::Outcome> secondStart(const QString& serviceDir, int answerMs) {
    // Only the outcome leaves the thread; the claim itself, with any instance in it, is dropped
    // there.
    return std::async(std::launch::async, [serviceDir, answerMs] {
        return ProgramInstance::claim(serviceDir, answerMs).outcome;
    });
}

}  // namespace

TEST(ProgramInstanceTest, ASecondStartBringsTheOwnersWindowForward) {
    QTemporaryDir dir;
    const QString service = dir.filePath("service");
    ProgramInstance::Claim first = ProgramInstance::claim(service);
    ASSERT_EQ(first.outcome, ProgramInstance::Outcome::owner);
    ASSERT_TRUE(first.instance);
    QWidget window;
    window.show();
    // Minimized on purpose: the checks at the end can then tell that bringForward really restored
    // the window.
    window.showMinimized();
    QtDesktopWindow desktop(&window);
    first.instance->setBringForward([&desktop] { desktop.bringForward(); });
    QSignalSpy forwarded(first.instance.get(), &ProgramInstance::forwardRequested);

    std::future<ProgramInstance::Outcome> second = secondStart(service, 20'000);
    ASSERT_TRUE(spinUntil(
        [&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(second.get(), ProgramInstance::Outcome::forwarded);
    EXPECT_EQ(forwarded.count(), 1);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST(ProgramInstanceTest, ALibraryHeldByATaskWithoutWindowIsInUse) {
    QTemporaryDir dir;
    const QString service = dir.filePath("service");
    std::unique_ptr<LibraryLock> tool = LibraryLock::claim(service);
    ASSERT_TRUE(tool);
    // The lock's holder has no instance that could answer, so the time allowed for an answer is
    // kept short.
    std::future<ProgramInstance::Outcome> second = secondStart(service, 300);
    ASSERT_TRUE(spinUntil(
        [&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(second.get(), ProgramInstance::Outcome::inUse);

    // Once it has ended the program owns the library.
    tool.reset();
    ProgramInstance::Claim claim = ProgramInstance::claim(service, 300);
    EXPECT_EQ(claim.outcome, ProgramInstance::Outcome::owner);
}

TEST(ProgramInstanceTest, AServiceFolderWhereNoLockCanBeMadeIsUnusableWithItsError) {
    QTemporaryDir dir;
    // A plain file sits where a folder is needed, so "service/inner" cannot be created below it.
    QFile blocker(dir.filePath("service"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString service = dir.filePath("service/inner");
    const ProgramInstance::Claim claim = ProgramInstance::claim(service, 20'000);
    EXPECT_EQ(claim.outcome, ProgramInstance::Outcome::unusable);
    EXPECT_TRUE(claim.error);
    EXPECT_EQ(claim.serviceDir, service);
    EXPECT_FALSE(claim.instance);
}

// A start told to stop (a signal to end) gives up the wait for a library that is in use.
TEST(ProgramInstanceTest, AWaitForALibraryInUseEndsWhenToldToStop) {
    QTemporaryDir dir;
    const QString service = dir.filePath("service");
    std::unique_ptr<LibraryLock> tool = LibraryLock::claim(service);
    ASSERT_TRUE(tool);
    int asked = 0;
    // The callback returns false, false, then true. Ten minutes are allowed, so only the callback
    // can end the wait in reasonable time, and a count of exactly 3 shows it is not asked again
    // after saying stop.
    const ProgramInstance::Claim claim =
        ProgramInstance::claim(service, 600'000, [&asked] { return ++asked >= 3; });
    EXPECT_EQ(claim.outcome, ProgramInstance::Outcome::stopped);
    EXPECT_EQ(asked, 3);
}

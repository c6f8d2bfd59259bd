#include "app/termination_signal.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <csignal>

namespace {

TEST(TerminationSignalTest, SigtermArrivesAsASignalOnTheEventLoop) {
    auto signals = std::make_unique<TerminationSignal>();
    ASSERT_TRUE(signals->isInstalled());
    QSignalSpy received(signals.get(), &TerminationSignal::received);
    // The handler itself does nothing visible; the event loop tells.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(received.size(), 0);
    ASSERT_TRUE(received.wait(10'000));
    EXPECT_EQ(received.size(), 1);

    // Each later signal is told again.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(received.wait(10'000));
    EXPECT_EQ(received.size(), 2);

    // Only one handler at a time; the second instance stays out of the way.
    TerminationSignal second;
    EXPECT_FALSE(second.isInstalled());
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(received.wait(10'000));
    EXPECT_EQ(received.size(), 3);

    // Gone: the default handling is back (checked without raising it).
    signals.reset();
    struct sigaction now = {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    // A fresh instance installs again.
    TerminationSignal again;
    EXPECT_TRUE(again.isInstalled());
}

}  // namespace

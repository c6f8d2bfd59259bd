#pragma once

// The parent's side of the durability tests: a child program works on a library folder and is
// killed with SIGKILL at a random moment.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

namespace kill_harness {

// Starts the child, waits for its "ready" line (unless it is to die while it starts), lets it
// work for `delayMs` and kills it. Use inside ASSERT_NO_FATAL_FAILURE.
inline void killAfter(const QString& program, const QStringList& arguments, bool whileStarting,
                      int delayMs) {
    QProcess child;
    child.start(program, arguments);
    ASSERT_TRUE(child.waitForStarted(10'000));
    if (!whileStarting) {
        ASSERT_TRUE(child.waitForReadyRead(20'000)) << child.readAllStandardError().toStdString();
        ASSERT_EQ(child.readLine().trimmed(), "ready");
    }
    QThread::msleep(static_cast<unsigned long>(delayMs));
    ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
    child.kill();  // SIGKILL
    ASSERT_TRUE(child.waitForFinished(10'000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
}

// Runs the child to its end; it must exit with 0.
inline void runToEnd(const QString& program, const QStringList& arguments) {
    QProcess child;
    child.start(program, arguments);
    ASSERT_TRUE(child.waitForFinished(60'000));
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

}  // namespace kill_harness

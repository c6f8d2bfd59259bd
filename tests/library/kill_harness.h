#pragma once

// The parent's side of the durability tests: a child program works on a library folder and is
// killed with SIGKILL. The child prints "ready" once it has opened the library and "done" after
// each finished step, so the kill points are measured against its progress, not against a clock
// that a loaded machine makes meaningless. A child may also print "begin" before each step; the
// parent then knows how many steps were under way when the kill landed, however far the child
// got while the parent waited.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

namespace kill_harness {

inline constexpr int kLineTimeoutMs = 60'000;

// What a killed child printed, counted over all its output (the lines written just before the
// kill included).
struct Reported {
    int begun = 0;  // "begin" lines
    int done = 0;   // "done" lines
};

inline void count(const QByteArray& line, Reported& reported) {
    if (line == "begin") ++reported.begun;
    if (line == "done") ++reported.done;
}

// Counts the lines that were left unread when the child ended.
inline void countRest(QProcess& child, Reported& reported) {
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        count(line.trimmed(), reported);
    }
}

// The child's next output line, trimmed; empty when none came in time or the child ended.
inline QByteArray nextLine(QProcess& child, int timeoutMs = kLineTimeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!child.canReadLine()) {
        if (deadline.hasExpired() || !child.waitForReadyRead(int(deadline.remainingTime()))) {
            return {};
        }
    }
    return child.readLine().trimmed();
}

inline void killAndReap(QProcess& child) {
    ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
    child.kill();  // SIGKILL
    ASSERT_TRUE(child.waitForFinished(10'000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
}

// Starts the child and kills it `delayMs` later, while it opens the library and clears the
// leftovers of the run before. Use inside ASSERT_NO_FATAL_FAILURE.
inline void killWhileStarting(const QString& program, const QStringList& arguments, int delayMs,
                              Reported* reported = nullptr) {
    QProcess child;
    child.start(program, arguments);
    ASSERT_TRUE(child.waitForStarted(10'000));
    QThread::msleep(static_cast<unsigned long>(delayMs));
    // It may have got through its start already (on a loaded machine through several steps); it
    // is killed in one of its steps then.
    ASSERT_NO_FATAL_FAILURE(killAndReap(child));
    if (reported) countRest(child, *reported);
}

// Starts the child, waits for "ready" and for `steps` (at least 1) "done" lines, then kills it
// `fraction` of the last step's measured time into the next step: fractions from 0 to 1 reach
// every part of a step, its last write included, however slow the machine is at the moment.
// A child whose steps do several things each ends a step with the line `stepEnd` after the
// "done" lines of its things. Use inside ASSERT_NO_FATAL_FAILURE.
inline void killInStep(const QString& program, const QStringList& arguments, int steps,
                       double fraction, Reported* reported = nullptr,
                       const QByteArray& stepEnd = "done") {
    Reported seen;
    QProcess child;
    child.start(program, arguments);
    ASSERT_TRUE(child.waitForStarted(10'000));
    ASSERT_EQ(nextLine(child), "ready") << child.readAllStandardError().toStdString();
    QElapsedTimer step;
    step.start();
    qint64 lastStepNs = 0;
    for (int i = 0; i < std::max(1, steps); ++i) {
        QByteArray line = nextLine(child);
        while (line == "begin" || (line == "done" && stepEnd != "done")) {
            count(line, seen);
            line = nextLine(child);
        }
        ASSERT_EQ(line, stepEnd) << "step " << i << ": "
                                 << child.readAllStandardError().toStdString();
        count(line, seen);
        lastStepNs = step.nsecsElapsed();
        step.restart();
    }
    const qint64 waitNs = qint64(double(lastStepNs) * fraction) - step.nsecsElapsed();
    if (waitNs > 0) QThread::usleep(static_cast<unsigned long>(waitNs / 1000));
    ASSERT_NO_FATAL_FAILURE(killAndReap(child));
    countRest(child, seen);
    if (reported) {
        reported->begun += seen.begun;
        reported->done += seen.done;
    }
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

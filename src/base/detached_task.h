#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <chrono>

class Scheduler;

class QLoggingCategory;

// Writes the failure being handled to the log as "`what`: its message" (in the tasks' category
// unless one is given); only inside a catch.
void logCurrentFailure(const QString& what);
void logCurrentFailure(const QLoggingCategory& category, const QString& what);

// Runs a task that nobody waits for. Its failure is caught and written to the log with `what`,
// never passed on, so no exception leaves the event handler or timer that started it.
void startDetached(QCoro::Task<> task, QString what);

// Waits for `task` at most `limit` on the scheduler's clock: true when it completed in time,
// false after the limit or when it failed (the failure is logged with `what`). A task still
// running at the limit is left to finish on its own; it must hold nothing of the caller's.
// The scheduler must outlive the wait.
QCoro::Task<bool> finishedWithin(QCoro::Task<> task, Scheduler& scheduler,
                                 std::chrono::milliseconds limit, QString what);

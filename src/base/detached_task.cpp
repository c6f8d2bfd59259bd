/*
 * Runs coroutines whose exceptions end in the log instead of reaching the caller. startDetached
 * and finishedWithin both pass the task through _guarded, which turns its outcome into a bool.
 * finishedWithin then lets that outcome race a timer for one shared Completion, where the first
 * value wins.
 */
#include "base/detached_task.h"

#include <QLoggingCategory>
#include <exception>

#include "base/completion.h"
#include "base/scheduler.h"

namespace {

Q_LOGGING_CATEGORY(lcTasks, "lunoka.tasks")

// Runs the task to its end; true when it completed, false when it failed (logged).
QCoro::Task<bool> _guarded(QCoro::Task<> task, QString what) {
    try {
        co_await std::move(task);
        co_return true;
    } catch (...) {
        logCurrentFailure(what + QStringLiteral(" failed"));
    }
    co_return false;
}

enum class End { completed, failed, timedOut };

QCoro::Task<> _report(QCoro::Task<> task, QString what, Completion<End> done) {
    auto running = _guarded(std::move(task), std::move(what));
    const bool ok = co_await std::move(running);
    // After a timeout this value is ignored; the state is still alive because this coroutine holds
    // its own copy of `done`.
    done.complete(ok ? End::completed : End::failed);
}

}  // namespace

void logCurrentFailure(const QString& what) { logCurrentFailure(lcTasks(), what); }

void logCurrentFailure(const QLoggingCategory& category, const QString& what) {
    try {
        // Rethrows the exception being handled to learn its type; with none in flight this would
        // call std::terminate.
        throw;
    } catch (const std::exception& e) {
        qCWarning(category, "%s: %s", qPrintable(what), e.what());
    } catch (...) {
        qCWarning(category, "%s", qPrintable(what));
    }
}

void startDetached(QCoro::Task<> task, QString what) {
    // The returned task is dropped: the coroutine runs on by itself and frees itself at its end.
    (void)_guarded(std::move(task), std::move(what));
}

QCoro::Task<bool> finishedWithin(QCoro::Task<> task, Scheduler& scheduler,
                                 std::chrono::milliseconds limit, QString what) {
    Completion<End> done;
    (void)_report(std::move(task), what, done);
    // A task that never suspends has completed `done` before this point, so the co_await continues
    // at once and the timer is cancelled.
    const Scheduler::Id timer =
        scheduler.callAfter(limit, [done] { done.complete(End::timedOut); });
    const End end = co_await done;
    scheduler.cancel(timer);
    if (end == End::timedOut)
        qCWarning(lcTasks, "%s: not finished within %lld ms, left running", qPrintable(what),
                  static_cast<long long>(limit.count()));
    co_return end == End::completed;
}

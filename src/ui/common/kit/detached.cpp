/*
 * Wraps a task in a coroutine that awaits it and turns whatever it throws into a logged warning,
 * so that no failure reaches the caller.
 */
#include "ui/common/kit/detached.h"

#include <QLoggingCategory>
#include <exception>

namespace {

Q_LOGGING_CATEGORY(lcDetached, "lunoka.ui")

QCoro::Task<> _root(QCoro::Task<> task, const char* what) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        qCWarning(lcDetached, "%s failed: %s", what, e.what());
    } catch (...) {
        qCWarning(lcDetached, "%s failed", what);
    }
}

}  // namespace

void runDetached(QCoro::Task<> task, const char* what) { _root(std::move(task), what); }

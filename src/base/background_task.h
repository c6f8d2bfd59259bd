#pragma once

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// Runs `work` (a callable without arguments that holds copies of its inputs) on Qt's global
// thread pool. The task completes on the caller's thread with the result, or rethrows the
// exception that `work` threw, unwrapped.
template <class F>
QCoro::Task<std::invoke_result_t<F&>> inBackground(F work) {
    using Result = std::invoke_result_t<F&>;
    using Value = std::conditional_t<std::is_void_v<Result>, std::monostate, Result>;
    struct Outcome {
        std::optional<Value> value;
        std::exception_ptr error;
    };
    QFuture<Outcome> running = QtConcurrent::run([work = std::move(work)]() mutable -> Outcome {
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                return {Value{}, {}};
            } else {
                return {work(), {}};
            }
        } catch (...) {
            return {std::nullopt, std::current_exception()};
        }
    });
    Outcome outcome = co_await running;
    if (outcome.error) std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<Result>) {
        Result result = std::move(*outcome.value);
        co_return result;
    }
}

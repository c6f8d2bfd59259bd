#pragma once

#include <qcoro/qcorotask.h>

#include <QEventLoop>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// Runs the event loop until the task is done and gives its result; its failure is rethrown.
// For callers without an event loop of their own (command-line tools, tests); screen code
// awaits instead.
template <typename T>
T awaitTask(QCoro::Task<T> task) {
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> result;
    std::exception_ptr error;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                result.emplace();
            } else {
                result.emplace(co_await std::move(task));
            }
        } catch (...) {
            error = std::current_exception();
        }
        loop.quit();
    };
    auto running = runner();
    if (!result && !error) loop.exec();
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// A one-time result that coroutines can co_await: `complete` stores the value and resumes every
// waiter, in the order they began to wait, on the next turn of the event loop (never inside the
// caller, which may be a destructor or a click handler). Copies share one state; completing
// twice keeps the first value. UI thread only.
template <typename T = std::monostate>
class Completion {
public:
    Completion() : m_state(std::make_shared<State>()) {}

    void complete(T value = T()) const {
        if (m_state->value) return;
        m_state->value.emplace(std::move(value));
        for (std::coroutine_handle<> waiter : std::exchange(m_state->waiters, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
    bool isComplete() const { return m_state->value.has_value(); }
    // Copies of one completion are equal.
    bool operator==(const Completion& other) const { return m_state == other.m_state; }

    auto operator co_await() const noexcept {
        struct Awaiter {
            std::shared_ptr<typename Completion::State> state;
            bool await_ready() const noexcept { return state->value.has_value(); }
            void await_suspend(std::coroutine_handle<> h) noexcept { state->waiters.push_back(h); }
            T await_resume() { return *state->value; }
        };
        return Awaiter{m_state};
    }

private:
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };
    std::shared_ptr<State> m_state;
};

#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

// A one-time result that a coroutine can co_await: `complete` stores the value and resumes the
// waiter on the next turn of the event loop (never inside the caller, which may be a destructor
// or a click handler). Copies share one state; completing twice keeps the first value.
// UI thread only.
template <typename T = std::monostate>
class Completion {
public:
    Completion() : m_state(std::make_shared<_State>()) {}

    void complete(T value = T()) const {
        if (m_state->value) return;
        m_state->value.emplace(std::move(value));
        if (auto waiter = std::exchange(m_state->waiter, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
    bool isComplete() const { return m_state->value.has_value(); }

    auto operator co_await() const noexcept {
        struct Awaiter {
            std::shared_ptr<typename Completion::_State> state;
            bool await_ready() const noexcept { return state->value.has_value(); }
            void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
            T await_resume() { return *state->value; }
        };
        return Awaiter{m_state};
    }

private:
    struct _State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<_State> m_state;
};

/*
 * Implements the timer interface on top of QTimer; the scheduler's two calls differ only in
 * whether the timer repeats. Each timer shares a small state block with the lambda connected to
 * its QTimer, and that block lets a callback cancel or destroy its own timer while it runs.
 */
#include "app/scheduler.h"

#include <QTimer>

namespace {

// A QTimer per timer. The callback is copied before each call, so that destroying the timer
// from inside it frees nothing that is still running; the QTimer is then deleted once control
// has left its signal.
class QtScheduledTimer final : public ScheduledTimer {
public:
    QtScheduledTimer(std::chrono::milliseconds interval, bool repeating,
                     Scheduler::Callback callback)
        : m_state(std::make_shared<State>()) {
        m_state->callback = std::move(callback);
        m_timer = new QTimer;
        m_timer->setSingleShot(!repeating);
        m_timer->setTimerType(Qt::PreciseTimer);
        // Captures the shared state and not `this`: the timer object may be destroyed inside the
        // callback, and `firing` is still written after it.
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [state = m_state] {
            if (!state->callback) return;
            const Scheduler::Callback callback = state->callback;
            state->firing = true;
            callback();
            state->firing = false;
        });
        m_timer->start(interval);
    }

    ~QtScheduledTimer() override {
        cancel();
        if (m_state->firing) {
            // Deleting the QTimer in the middle of its own signal would free the lambda being run.
            m_timer->deleteLater();
        } else {
            delete m_timer;
        }
    }

    void cancel() override {
        m_timer->stop();
        // Besides blocking further calls, this releases what the callback captured, except for the
        // copy that may be running.
        m_state->callback = nullptr;
    }

    bool isActive() const override { return m_timer->isActive(); }

private:
    struct State {
        Scheduler::Callback callback;
        bool firing = false;
    };
    std::shared_ptr<State> m_state;
    QTimer* m_timer = nullptr;
};

class QtScheduler final : public Scheduler {
public:
    std::unique_ptr<ScheduledTimer> after(std::chrono::milliseconds delay,
                                          Callback callback) override {
        return std::make_unique<QtScheduledTimer>(delay, false, std::move(callback));
    }
    std::unique_ptr<ScheduledTimer> every(std::chrono::milliseconds interval,
                                          Callback callback) override {
        return std::make_unique<QtScheduledTimer>(interval, true, std::move(callback));
    }
};

}  // namespace

Scheduler& Scheduler::system() {
    // Created at the first call and kept until the process ends, so it outlives ordinary timers.
    static QtScheduler scheduler;
    return scheduler;
}

/*
 * Runs functions after a delay, either on real Qt timers or on a clock moved by hand. Both
 * schedulers keep pending calls in a map under ids counted up from 1, and drop an entry before
 * running its function, so that function may schedule or cancel others. ScheduledCall sits on top
 * of either, holding one id, with 0 for none pending.
 */
#include "base/scheduler.h"

#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <vector>

namespace {

class SystemScheduler final : public Scheduler {
public:
    SystemScheduler() { m_clock.start(); }

    Id callAfter(std::chrono::milliseconds delay, std::function<void()> fn) override {
        const Id id = m_next++;
        auto* timer = new QTimer(&m_owner);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, fn = std::move(fn)] {
            cancel(id);
            fn();
        });
        m_timers.emplace(id, timer);
        timer->start(delay);
        return id;
    }

    void cancel(Id id) override {
        auto it = m_timers.find(id);
        if (it == m_timers.end()) return;
        it->second->stop();
        // cancel() also runs inside the timer's own timeout, where deleting the timer at once
        // would destroy the function being run.
        it->second->deleteLater();
        m_timers.erase(it);
    }

    std::chrono::milliseconds now() const override {
        return std::chrono::milliseconds(m_clock.elapsed());
    }

private:
    QObject m_owner;
    QElapsedTimer m_clock;
    Id m_next = 1;
    std::map<Id, QTimer*> m_timers;
};

}  // namespace

Scheduler& Scheduler::system() {
    // Never destroyed: timers may still be pending when static objects go away.
    static auto* scheduler = new SystemScheduler;
    return *scheduler;
}

Scheduler::Id ManualScheduler::callAfter(std::chrono::milliseconds delay,
                                         std::function<void()> fn) {
    const Id id = m_next++;
    m_calls.emplace(id, Call{m_now + std::max(delay, std::chrono::milliseconds(0)), std::move(fn)});
    return id;
}

void ManualScheduler::cancel(Id id) { m_calls.erase(id); }

bool ManualScheduler::_runFirstDueBy(std::chrono::milliseconds end) {
    auto next = m_calls.end();
    // Ids ascend along the map, so the strict comparison leaves calls with equal due times in
    // order of scheduling.
    for (auto it = m_calls.begin(); it != m_calls.end(); ++it)
        if (it->second.due <= end && (next == m_calls.end() || it->second.due < next->second.due))
            next = it;
    if (next == m_calls.end()) return false;
    m_now = std::max(m_now, next->second.due);
    auto fn = std::move(next->second.fn);
    m_calls.erase(next);
    fn();
    return true;
}

void ManualScheduler::advance(std::chrono::milliseconds step) {
    // Fixed before any call runs: in a step of 100 from 0, a call due at 40 that schedules another
    // 50 later has that one run too, at 90.
    const auto end = m_now + step;
    while (_runFirstDueBy(end)) {
    }
    m_now = end;
}

bool ManualScheduler::runNext() { return _runFirstDueBy(m_now); }

void ScheduledCall::setScheduler(Scheduler* scheduler) {
    // The pending id belongs to the old scheduler, so it must be cancelled there before the
    // switch.
    stop();
    m_scheduler = scheduler;
}

void ScheduledCall::start(std::chrono::milliseconds delay, std::function<void()> fn) {
    stop();
    m_id = scheduler().callAfter(delay, [this, fn = std::move(fn)] {
        // Cleared before the call, so that when `fn` starts this object again the new id is kept.
        m_id = 0;
        fn();
    });
}

void ScheduledCall::stop() {
    if (m_id != 0) scheduler().cancel(m_id);
    m_id = 0;
}

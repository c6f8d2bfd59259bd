#include "fake_time.h"

#include <algorithm>

namespace testing_support {

struct FakeTime::Entry {
    std::chrono::microseconds due;
    std::chrono::microseconds interval;
    bool repeating = false;
    bool active = true;
    std::uint64_t serial = 0;
    std::shared_ptr<Scheduler::Callback> callback;
};

namespace {

class FakeTimer final : public ScheduledTimer {
public:
    explicit FakeTimer(std::shared_ptr<FakeTime::Entry> entry) : m_entry(std::move(entry)) {}
    ~FakeTimer() override { cancel(); }
    void cancel() override { m_entry->active = false; }
    bool isActive() const override { return m_entry->active; }

private:
    std::shared_ptr<FakeTime::Entry> m_entry;
};

}  // namespace

FakeTime::FakeTime()
    : m_wallAtStart(std::chrono::system_clock::time_point(std::chrono::seconds(1709294400))) {}

FakeTime::~FakeTime() = default;

Clock::TimePoint FakeTime::now() const {
    return m_wallAtStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                               m_elapsed + m_wallOffset);
}

std::unique_ptr<ScheduledTimer> FakeTime::after(std::chrono::milliseconds delay,
                                                Callback callback) {
    auto entry = std::make_shared<Entry>();
    entry->due = m_elapsed + std::max(delay, std::chrono::milliseconds(0));
    entry->serial = m_nextSerial++;
    entry->callback = std::make_shared<Callback>(std::move(callback));
    m_entries.push_back(entry);
    return std::make_unique<FakeTimer>(entry);
}

std::unique_ptr<ScheduledTimer> FakeTime::every(std::chrono::milliseconds interval,
                                                Callback callback) {
    auto entry = std::make_shared<Entry>();
    entry->interval = std::max(interval, std::chrono::milliseconds(1));
    entry->due = m_elapsed + entry->interval;
    entry->repeating = true;
    entry->serial = m_nextSerial++;
    entry->callback = std::make_shared<Callback>(std::move(callback));
    m_entries.push_back(entry);
    return std::make_unique<FakeTimer>(entry);
}

void FakeTime::advance(std::chrono::microseconds step) {
    const std::chrono::microseconds target = m_elapsed + step;
    for (;;) {
        std::erase_if(m_entries, [](const auto& e) { return !e->active; });
        std::shared_ptr<Entry> next;
        for (const auto& e : m_entries) {
            if (e->due > target) continue;
            if (!next || e->due < next->due || (e->due == next->due && e->serial < next->serial))
                next = e;
        }
        if (!next) break;
        m_elapsed = std::max(m_elapsed, next->due);
        if (next->repeating) {
            next->due += next->interval;
            next->serial = m_nextSerial++;
        } else {
            next->active = false;
        }
        const std::shared_ptr<Callback> callback = next->callback;
        (*callback)();
    }
    m_elapsed = target;
}

void FakeTime::setWallClock(TimePoint wall) {
    m_wallOffset =
        std::chrono::duration_cast<std::chrono::microseconds>(wall - m_wallAtStart) - m_elapsed;
}

void FakeTime::shiftWallClock(std::chrono::microseconds by) { m_wallOffset += by; }

int FakeTime::activeTimers() const {
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return e->active; }));
}

}  // namespace testing_support

/*
 * Keeps test timers in a list of shared entries and fires them from advance(), which steps the
 * time from one due moment to the next. The caller's handle holds only a weak reference, and
 * destroying it cancels the timer. Cancelling merely flags an entry; the next pass in advance()
 * removes it.
 */
#pragma once

#include <algorithm>
#include <list>
#include <memory>

#include "ui/pdf/pdf_scheduler.h"

// A scheduler whose time moves only when the test says so; timers fire in the order they are
// due, each at its own moment.
class ManualScheduler final : public PdfScheduler {
public:
    Clock::time_point now() const override { return m_now; }

    std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay,
                                      std::function<void()> fire) override {
        return add(delay, false, std::move(fire));
    }
    std::unique_ptr<Timer> repeating(std::chrono::milliseconds interval,
                                     std::function<void()> fire) override {
        return add(interval, true, std::move(fire));
    }

    // Timers due exactly at the target still fire. A 300 ms repeat set at 0 and advanced by 1 s
    // fires at 300, 600 and 900, then waits for 1200 while the time stands at 1000. A repeating
    // interval must be positive, or the loop never ends.
    void advance(std::chrono::milliseconds by) {
        const Clock::time_point target = m_now + by;
        for (;;) {
            std::erase_if(m_entries, [](const auto& e) { return e->cancelled; });
            auto next =
                std::min_element(m_entries.begin(), m_entries.end(),
                                 [](const auto& a, const auto& b) { return a->due < b->due; });
            if (next == m_entries.end() || (*next)->due > target) break;
            std::shared_ptr<Entry> entry = *next;
            // Set before the call, so a timer added by the callback counts from this moment and
            // may still fire within the same advance.
            m_now = entry->due;
            if (entry->repeat)
                entry->due += entry->interval;
            else
                entry->cancelled = true;
            std::function<void()> fire = entry->fire;
            fire();
        }
        m_now = target;
    }

    // Timers not yet fired or cancelled.
    int pending() const {
        return int(std::count_if(m_entries.begin(), m_entries.end(),
                                 [](const auto& e) { return !e->cancelled; }));
    }

private:
    struct Entry {
        Clock::time_point due;
        std::chrono::milliseconds interval;
        bool repeat;
        std::function<void()> fire;
        bool cancelled = false;
    };
    class Handle final : public Timer {
    public:
        explicit Handle(std::weak_ptr<Entry> entry) : m_entry(std::move(entry)) {}
        // The lock fails once the entry is gone, so a handle may outlive the scheduler.
        ~Handle() override {
            if (auto e = m_entry.lock()) e->cancelled = true;
        }

    private:
        std::weak_ptr<Entry> m_entry;
    };

    std::unique_ptr<Timer> add(std::chrono::milliseconds delay, bool repeat,
                               std::function<void()> fire) {
        auto entry = std::make_shared<Entry>(Entry{m_now + delay, delay, repeat, std::move(fire)});
        m_entries.push_back(entry);
        return std::make_unique<Handle>(entry);
    }

    Clock::time_point m_now{};
    std::list<std::shared_ptr<Entry>> m_entries;
};

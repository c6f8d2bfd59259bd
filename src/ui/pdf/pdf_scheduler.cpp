/*
 * Runs PdfScheduler's timers on QTimer and reads its time from the steady clock. Each handle has a
 * QTimer of its own, started with the handle and ended with it, and one shared scheduler hands
 * them out. Timers fire from the event loop of the thread that made them, so that loop has to be
 * running.
 */
#include "ui/pdf/pdf_scheduler.h"

#include <QTimer>

namespace {

class _QtTimer final : public PdfScheduler::Timer {
public:
    _QtTimer(std::chrono::milliseconds interval, bool repeat, std::function<void()> fire)
        : m_timer(new QTimer) {
        m_timer->setSingleShot(!repeat);
        m_timer->setInterval(interval);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [fire = std::move(fire)] { fire(); });
        m_timer->start();
    }
    // The handle may go inside its own callback: the timer object goes after the event.
    ~_QtTimer() override {
        // Stopping and disconnecting at once keeps the callback from being called again while the
        // QTimer waits for its deferred deletion.
        m_timer->stop();
        m_timer->disconnect();
        m_timer->deleteLater();
    }

private:
    QTimer* m_timer;
};

class _SystemScheduler final : public PdfScheduler {
public:
    Clock::time_point now() const override { return Clock::now(); }
    std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay,
                                      std::function<void()> fire) override {
        return std::make_unique<_QtTimer>(delay, false, std::move(fire));
    }
    std::unique_ptr<Timer> repeating(std::chrono::milliseconds interval,
                                     std::function<void()> fire) override {
        return std::make_unique<_QtTimer>(interval, true, std::move(fire));
    }
};

}  // namespace

std::shared_ptr<PdfScheduler> PdfScheduler::system() {
    static const std::shared_ptr<PdfScheduler> scheduler = std::make_shared<_SystemScheduler>();
    return scheduler;
}

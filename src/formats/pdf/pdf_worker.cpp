#include "formats/pdf/pdf_worker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <map>

#include "formats/nesting_guard.h"

namespace pdf_detail {

// What a task's lane and the watchdog share. Whoever claims it first settles the task; a claim
// by the lane drops the expiry (and with it the promise), so a finished task holds nothing.
class Ticket {
public:
    Ticket(std::weak_ptr<PdfLane> lane, std::function<void(int)> expire)
        : m_lane(std::move(lane)), m_expire(std::move(expire)) {}

    bool claim() {
        std::lock_guard lock(m_mutex);
        if (m_claimed) return false;
        m_claimed = true;
        m_expire = nullptr;
        return true;
    }
    bool claimed() {
        std::lock_guard lock(m_mutex);
        return m_claimed;
    }
    void enterPhase(int phase) {
        std::lock_guard lock(m_mutex);
        m_phase = phase;
    }
    // The watchdog's claim: only while the task is still in the phase the deadline was for.
    std::function<void(int)> claimForExpiry(int phase, std::shared_ptr<PdfLane>& lane) {
        std::lock_guard lock(m_mutex);
        if (m_claimed || m_phase != phase) return {};
        m_claimed = true;
        lane = m_lane.lock();
        return std::move(m_expire);
    }

private:
    std::mutex m_mutex;
    std::weak_ptr<PdfLane> m_lane;
    std::function<void(int)> m_expire;
    bool m_claimed = false;
    int m_phase = 0;
};

}  // namespace pdf_detail

namespace {

using pdf_detail::Ticket;
using Clock = std::chrono::steady_clock;

std::atomic<long long> g_tasksStarted{0};
std::atomic<int> g_laneThreads{0};

// One thread of its own that fires the deadlines of PDF tasks; it never runs PDF work, and it
// keeps the shared thread pools free. Started at the first deadline; the program's end stops
// it and waits for it, so no thread of ours is left inside this code when it is unloaded (a
// later deadline starts it again).
class Watchdog {
public:
    static Watchdog& instance() {
        // Never destroyed: a deadline may be armed while the process ends.
        static Watchdog* const watchdog = new Watchdog;
        return *watchdog;
    }

    void arm(std::shared_ptr<Ticket> ticket, int phase, Clock::time_point deadline) {
        std::lock_guard lock(m_mutex);
        m_deadlines.emplace(deadline, Entry{std::move(ticket), phase});
        if (!m_thread.joinable()) {
            m_stopping = false;
            m_thread = std::thread([this] { _loop(); });
        }
        m_wake.notify_one();
    }

    // The deadlines not yet due stay for a later start.
    void stop() {
        std::thread thread;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_wake.notify_all();
            thread = std::move(m_thread);
        }
        if (thread.joinable()) thread.join();
    }

private:
    struct Entry {
        std::shared_ptr<Ticket> ticket;
        int phase;
    };

    void _loop() {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            if (m_deadlines.empty()) {
                m_wake.wait(lock);
                continue;
            }
            const auto first = m_deadlines.begin();
            if (Clock::now() < first->first) {
                m_wake.wait_until(lock, first->first);
                continue;
            }
            Entry entry = std::move(first->second);
            m_deadlines.erase(first);
            lock.unlock();
            std::shared_ptr<PdfLane> lane;
            if (auto expire = entry.ticket->claimForExpiry(entry.phase, lane)) {
                // The lane goes first: whoever hears of the timeout and asks again gets a
                // fresh lane, not the hung one.
                if (lane) abandonPdfLane(lane);
                expire(entry.phase);
            }
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::multimap<Clock::time_point, Entry> m_deadlines;
    std::thread m_thread;
    bool m_stopping = false;
};

std::mutex g_currentMutex;
std::shared_ptr<PdfLane> g_current;
std::vector<std::weak_ptr<PdfLane>> g_lanes;  // every lane ever started
std::atomic<bool> g_shuttingDown{false};
std::atomic<Clock::time_point> g_shutdownDeadline{Clock::time_point::max()};
constexpr std::chrono::seconds kShutdownWait{3};
std::vector<QThread*> g_threads;  // every lane thread not deleted yet, under g_currentMutex

}  // namespace

namespace pdf_detail {

void arm(const std::shared_ptr<Ticket>& ticket, int phase, std::chrono::milliseconds limit) {
    ticket->enterPhase(phase);
    Watchdog::instance().arm(ticket, phase, Clock::now() + limit);
}

std::shared_ptr<Ticket> makeTicket(std::shared_ptr<PdfLane> lane,
                                   std::function<void(int phase)> expire) {
    return std::make_shared<Ticket>(std::move(lane), std::move(expire));
}

bool shuttingDown() { return g_shuttingDown.load(); }
bool claim(Ticket& ticket) { return ticket.claim(); }
bool claimed(Ticket& ticket) { return ticket.claimed(); }
void countStart() { ++g_tasksStarted; }

}  // namespace pdf_detail

PdfLane::Resident::Resident(std::shared_ptr<PdfLane> lane) : m_lane(std::move(lane)) {
    std::lock_guard lock(m_lane->m_mutex);
    ++m_lane->m_residents;
}

PdfLane::Resident::~Resident() {
    std::lock_guard lock(m_lane->m_mutex);
    --m_lane->m_residents;
    m_lane->m_wake.notify_one();
}

PdfLane::~PdfLane() = default;

bool PdfLane::isCurrentThread() const {
    std::lock_guard lock(m_mutex);
    return m_thread == std::this_thread::get_id();
}

bool PdfLane::abandoned() const {
    std::lock_guard lock(m_mutex);
    return m_abandoned;
}

bool PdfLane::post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_ended && !g_shuttingDown) {
            m_queue.push_back(std::move(job));
            m_wake.notify_one();
            return true;
        }
    }
    job = nullptr;
    return false;
}

void PdfLane::_start() {
    // A Qt thread so that its stack can be set: PDFium walks nested content recursively. The
    // thread object is never destroyed while it runs: threads that have finished are deleted
    // when the next lane starts and at the end of the program (the caller holds g_currentMutex).
    // Not by deleteLater: the thread that asked for the lane may have no event loop.
    _reapFinishedThreads();
    std::shared_ptr<PdfLane> self = shared_from_this();
    QThread* thread = QThread::create([self] { self->_loop(); });
    thread->setObjectName(QStringLiteral("pdf lane"));
    thread->setStackSize(kParseStackBytes);
    g_threads.push_back(thread);
    thread->start();
}

void PdfLane::_reapFinishedThreads() {
    std::erase_if(g_threads, [](QThread* thread) {
        if (!thread->isFinished()) return false;
        delete thread;
        return true;
    });
}

void PdfLane::_loop() {
    ++g_laneThreads;
    struct Leaving {
        ~Leaving() { --g_laneThreads; }
    } leaving;
    std::unique_lock lock(m_mutex);
    m_thread = std::this_thread::get_id();
    for (;;) {
        m_wake.wait(lock, [this] {
            return !m_queue.empty() || (m_abandoned && m_residents == 0) || g_shuttingDown;
        });
        // At the program's end the work already queued still runs (closing documents above
        // all), while the library is still there, until the end's deadline; what is left then
        // is neither run nor destroyed, since a job of a hung library would hang too.
        const bool late = g_shuttingDown && Clock::now() >= g_shutdownDeadline.load();
        if (m_queue.empty() || late) {
            if (!m_queue.empty()) new std::deque<std::function<void()>>(std::move(m_queue));
            m_ended = true;
            m_idle.notify_all();
            return;
        }
        std::function<void()> job = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        try {
            job();
        } catch (...) {
        }
        job = nullptr;
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
    }
}

// At exit, before the PDF library's own statics go: no more work is taken, the work queued on
// each lane that is not hung runs to its end (within kShutdownWait for all of them), the
// threads that have ended are deleted and the watchdog's thread ends.
void PdfLane::_shutDown() {
    const auto deadline = Clock::now() + kShutdownWait;
    g_shutdownDeadline = deadline;
    g_shuttingDown = true;
    std::vector<std::shared_ptr<PdfLane>> lanes;
    {
        std::lock_guard lock(g_currentMutex);
        for (const auto& weak : g_lanes)
            if (auto lane = weak.lock()) lanes.push_back(lane);
    }
    for (const auto& lane : lanes) {
        std::unique_lock lock(lane->m_mutex);
        lane->m_wake.notify_all();
        if (lane->m_abandoned && lane->m_busy) continue;  // hung on a job
        lane->m_idle.wait_until(lock, deadline, [&] { return lane->m_ended; });
    }
    lanes.clear();
    std::vector<QThread*> threads;
    {
        std::lock_guard lock(g_currentMutex);
        threads.swap(g_threads);
    }
    for (QThread* thread : threads) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // One that has not ended by then is left to the end of the process.
        if (thread->wait(QDeadlineTimer(std::max<qint64>(0, left.count())))) delete thread;
    }
    Watchdog::instance().stop();
}

std::shared_ptr<PdfLane> currentPdfLane() {
    std::lock_guard lock(g_currentMutex);
    if (!g_current) {
        static const bool registered = [] {
            qAddPostRoutine(&PdfLane::_shutDown);
            return true;
        }();
        (void)registered;
        g_current.reset(new PdfLane);
        g_lanes.push_back(g_current);
        g_current->_start();
    }
    return g_current;
}

void abandonPdfLane(const std::shared_ptr<PdfLane>& lane) {
    {
        std::lock_guard lock(g_currentMutex);
        if (g_current == lane) g_current.reset();
    }
    std::lock_guard lock(lane->m_mutex);
    lane->m_abandoned = true;
    lane->m_wake.notify_one();
}

long long pdfTasksStarted() { return g_tasksStarted.load(); }
int pdfLaneThreadsRunning() { return g_laneThreads.load(); }

// The session is one task on the current lane with a deadline per phase.
QFuture<QByteArray> runPdfSession(PdfSessionSteps steps, std::chrono::milliseconds limit) {
    std::shared_ptr<PdfLane> lane = currentPdfLane();
    auto promise = std::make_shared<QPromise<QByteArray>>();
    promise->start();
    QFuture<QByteArray> result = promise->future();
    auto ticket = pdf_detail::makeTicket(lane, [promise](int phase) {
        const char* what = phase == 0 ? "Timed out while opening the PDF"
                                      : "Timed out while rendering the first page";
        promise->setException(std::make_exception_ptr(PdfSessionError(what)));
        promise->finish();
    });
    pdf_detail::arm(ticket, 0, limit);
    const bool posted = lane->post([ticket, promise, limit, steps = std::move(steps)] {
        // A session that timed out while it waited for the lane has nothing to open.
        if (ticket->claimed()) return;
        pdf_detail::countStart();
        std::exception_ptr error;
        QByteArray bytes;
        bool opened = false;
        try {
            steps.open();
            opened = true;
        } catch (...) {
            error = std::current_exception();
        }
        // A session that timed out while opening is closed without rendering.
        if (opened && !ticket->claimed()) {
            pdf_detail::arm(ticket, 1, limit);
            try {
                bytes = steps.render();
            } catch (...) {
                error = std::current_exception();
            }
        }
        try {
            steps.close();
        } catch (...) {
        }
        if (!ticket->claim()) return;
        if (error)
            promise->setException(error);
        else
            promise->addResult(bytes);
        promise->finish();
    });
    // The current lane never ends; this guards a lane abandoned and ended in between.
    if (!posted && ticket->claim()) {
        promise->setException(
            std::make_exception_ptr(PdfSessionError("Timed out while opening the PDF")));
        promise->finish();
    }
    return result;
}

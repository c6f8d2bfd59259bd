#pragma once

#include <QByteArray>
#include <QFuture>
#include <QPromise>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>

// A PDF task that did not come back within its limit; the text is for the log.
class PdfTimeoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure of a document session (runPdfSession): one of its steps failed, or took longer than
// its limit. The text is for the log, never shown to the user.
class PdfSessionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace pdf_detail {
class Ticket;
}

// One thread that runs PDFium work in order. Objects made by a task (documents) live on the
// lane's thread and every later task that uses them is posted to the same lane.
//
// When a task outlives its limit the lane is abandoned: its thread is left running, detached,
// the work already queued on it stays there (and times out on its own limits), and a fresh
// lane serves every task that comes later. An abandoned thread ends once its queue is empty
// and nothing lives on it any more.
class PdfLane : public std::enable_shared_from_this<PdfLane> {
public:
    // Keeps an abandoned lane's thread alive while an object that lives on it exists.
    class Resident {
    public:
        explicit Resident(std::shared_ptr<PdfLane> lane);
        ~Resident();
        Resident(const Resident&) = delete;
        Resident& operator=(const Resident&) = delete;
        const std::shared_ptr<PdfLane>& lane() const { return m_lane; }

    private:
        std::shared_ptr<PdfLane> m_lane;
    };

    ~PdfLane();
    bool isCurrentThread() const;
    bool abandoned() const;
    // Runs `job` on the lane's thread after the jobs before it; the job is dropped on that
    // thread too. False, and the job dropped at once, when the lane's thread has ended or the
    // program is ending.
    bool post(std::function<void()> job);

private:
    friend std::shared_ptr<PdfLane> currentPdfLane();
    friend void abandonPdfLane(const std::shared_ptr<PdfLane>& lane);
    PdfLane() = default;
    void _start();
    void _loop();
    static void _reapFinishedThreads();
    static void _shutDown();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_queue;
    bool m_abandoned = false;
    bool m_ended = false;
    bool m_busy = false;
    int m_residents = 0;
    std::thread::id m_thread;
};

// The lane that new work goes to; a fresh one after the last was abandoned.
std::shared_ptr<PdfLane> currentPdfLane();

// Leaves the lane to its thread; later work goes to a fresh lane. Repeated calls do nothing.
void abandonPdfLane(const std::shared_ptr<PdfLane>& lane);

// How many tasks were ever started on PDF lanes (tests: proof that nothing touched PDFium).
long long pdfTasksStarted();
// How many lane threads are running now, abandoned ones included.
int pdfLaneThreadsRunning();

namespace pdf_detail {

// The program is ending: no PDF work starts any more.
bool shuttingDown();
// Arms the watchdog: after `limit` (counted from now) the ticket's expiry runs unless the task
// has finished or the ticket moved on to another phase, and the lane is abandoned.
void arm(const std::shared_ptr<Ticket>& ticket, int phase, std::chrono::milliseconds limit);
std::shared_ptr<Ticket> makeTicket(std::shared_ptr<PdfLane> lane,
                                   std::function<void(int phase)> expire);
// The first of the lane and the watchdog to claim the ticket settles the task.
bool claim(Ticket& ticket);
bool claimed(Ticket& ticket);
void countStart();

}  // namespace pdf_detail

// Runs `work` on `lane` (the current lane when null). The future gives its result or failure;
// when `limit` (counted from the call, so waiting for the lane counts) passes first, the future
// fails with PdfTimeoutError(`timeoutText`) at once and the lane is abandoned. Work that timed
// out before it began never runs; a result that comes too late is destroyed on the lane. Work
// for a lane whose thread has ended fails the same way at once.
// The future is a promise's: waiting on it never runs the task on the waiting thread.
template <typename T>
QFuture<T> runBoundedPdfTask(std::shared_ptr<PdfLane> lane, std::function<T()> work,
                             std::chrono::milliseconds limit, const char* timeoutText) {
    if (!lane) lane = currentPdfLane();
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    auto ticket = pdf_detail::makeTicket(lane, [promise, timeoutText](int) {
        promise->setException(std::make_exception_ptr(PdfTimeoutError(timeoutText)));
        promise->finish();
    });
    pdf_detail::arm(ticket, 0, limit);
    const bool posted = lane->post([ticket, promise, work = std::move(work)] {
        if (pdf_detail::claimed(*ticket)) return;
        pdf_detail::countStart();
        std::exception_ptr error;
        if constexpr (std::is_void_v<T>) {
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
            if (!pdf_detail::claim(*ticket)) return;
        } else {
            std::optional<T> value;
            try {
                value.emplace(work());
            } catch (...) {
                error = std::current_exception();
            }
            // Too late: the value dies here, on the lane that made it.
            if (!pdf_detail::claim(*ticket)) return;
            if (!error) promise->addResult(std::move(*value));
        }
        if (error) promise->setException(error);
        promise->finish();
    });
    if (!posted && pdf_detail::claim(*ticket)) {
        promise->setException(std::make_exception_ptr(PdfTimeoutError(timeoutText)));
        promise->finish();
    }
    return future;
}

// One document session on a PDF lane, run in order in a single task: `open`, then `render`,
// then `close`, which runs on every path once `open` has returned or thrown.
struct PdfSessionSteps {
    std::function<void()> open;
    std::function<QByteArray()> render;
    std::function<void()> close;
};

// Runs the steps and gives the rendered bytes or the first failure. Opening (counted from
// the call, so time spent waiting for the lane counts) and rendering may each take `limit`;
// past it the result fails with PdfSessionError at once, the lane is abandoned, and the
// session still closes as soon as the step it waits for returns. A session that timed out
// before it started never opens.
QFuture<QByteArray> runPdfSession(PdfSessionSteps steps, std::chrono::milliseconds limit);

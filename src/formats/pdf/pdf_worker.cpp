#include "formats/pdf/pdf_worker.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QPromise>
#include <QWaitCondition>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

#include "formats/pdf/pdf_cover.h"

namespace {

// The state a session's worker task and its watchdog share. The promise is finished once,
// by whichever of them settles it first.
class _Session {
public:
    enum class Phase { opening, rendering, done };

    // The opening's time starts now, while the session may still wait for the worker.
    explicit _Session(std::chrono::milliseconds limit) : m_limit(limit), m_deadline(limit) {
        m_promise.start();
    }

    QFuture<QByteArray> future() { return m_promise.future(); }

    void enter(Phase phase) {
        QMutexLocker lock(&m_mutex);
        m_phase = phase;
        m_deadline = QDeadlineTimer(m_limit);
        m_changed.wakeAll();
    }

    bool settled() {
        QMutexLocker lock(&m_mutex);
        return m_settled;
    }

    void succeed(const QByteArray& bytes) {
        QMutexLocker lock(&m_mutex);
        if (m_settled) return;
        m_settled = true;
        m_promise.addResult(bytes);
        m_promise.finish();
        m_changed.wakeAll();
    }

    void fail(const std::exception_ptr& error) {
        QMutexLocker lock(&m_mutex);
        failLocked(error);
    }

    // Fails the session when a step outlives its limit; returns once the session is done.
    void watch() {
        QMutexLocker lock(&m_mutex);
        while (!m_settled && m_phase != Phase::done) {
            if (m_changed.wait(&m_mutex, m_deadline)) continue;
            if (!m_deadline.hasExpired() || m_settled || m_phase == Phase::done) continue;
            const char* what = m_phase == Phase::opening ? "Timed out while opening the PDF"
                                                         : "Timed out while rendering the first page";
            failLocked(std::make_exception_ptr(PdfCoverError(what)));
        }
    }

private:
    void failLocked(const std::exception_ptr& error) {
        if (m_settled) return;
        m_settled = true;
        m_promise.setException(error);
        m_promise.finish();
        m_changed.wakeAll();
    }

    const std::chrono::milliseconds m_limit;
    QMutex m_mutex;
    QWaitCondition m_changed;
    Phase m_phase = Phase::opening;
    QDeadlineTimer m_deadline;
    bool m_settled = false;
    QPromise<QByteArray> m_promise;
};

}  // namespace

QThreadPool* pdfWorkerPool() {
    // Never destroyed: documents and the engine's anchor live on its thread until exit.
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return pool;
}

// The result is a promise's future, so a caller that waits on it never runs the session's
// task on its own thread.
QFuture<QByteArray> runPdfSession(PdfSessionSteps steps, std::chrono::milliseconds limit) {
    auto session = std::make_shared<_Session>(limit);
    QFuture<QByteArray> result = session->future();
    (void)QtConcurrent::run(pdfWorkerPool(), [session, steps = std::move(steps)] {
        // A session that timed out while it waited for the worker has nothing to open.
        if (session->settled()) {
            session->enter(_Session::Phase::done);
            return;
        }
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
        if (opened && !session->settled()) {
            session->enter(_Session::Phase::rendering);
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
        if (error)
            session->fail(error);
        else if (opened)
            session->succeed(bytes);
        session->enter(_Session::Phase::done);
    });
    (void)QtConcurrent::run([session] { session->watch(); });
    return result;
}

#pragma once

#include <QEventLoop>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

// The result of a task, running the event loop until it is done; its failure is rethrown.
template <typename T>
T awaitTask(QCoro::Task<T> task) {
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            result = co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

// Collects the warnings written from any thread while it lives.
class WarningCapture {
public:
    WarningCapture() : m_outer(s_self) {
        s_self = this;
        m_previous = qInstallMessageHandler(&WarningCapture::handle);
    }
    ~WarningCapture() {
        qInstallMessageHandler(m_previous);
        s_self = m_outer;
    }
    QStringList lines() const {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    // The thread that wrote each line.
    QList<QThread*> threads() const {
        QMutexLocker lock(&m_mutex);
        return m_threads;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtWarningMsg || !s_self) return;
        QMutexLocker lock(&s_self->m_mutex);
        s_self->m_lines << text;
        s_self->m_threads << QThread::currentThread();
    }
    static inline WarningCapture* s_self = nullptr;
    WarningCapture* m_outer;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
    QList<QThread*> m_threads;
};

/*
 * Gathers Qt warnings during a test by installing its own message handler, which finds the live
 * object through a static pointer. Captures nest like a stack: each remembers the outer capture
 * and the former handler, so they must be destroyed in the reverse order of their creation.
 */
#pragma once

#include <qcoro/qcorotask.h>

#include <QEventLoop>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <exception>
#include <optional>

#include "base/await_task.h"

// Collects the warnings written from any thread while it lives.
class WarningCapture {
public:
    WarningCapture() : m_outer(s_self) {
        // Set before the handler is installed, so that the first message already finds its object.
        s_self = this;
        m_previous = qInstallMessageHandler(&WarningCapture::handle);
    }
    ~WarningCapture() {
        // The reverse of the constructor: the handler goes before the pointer changes.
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
        // Messages of other kinds are dropped, not passed on to the former handler.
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
    // Entry i is the thread that wrote line i: both lists grow under one lock.
    QList<QThread*> m_threads;
};

#pragma once

#include <QMetaObject>
#include <QObject>
#include <QTimer>

// Runs `work` on `context`'s thread after what the event loop holds now and after what that
// posts in turn: a zero timer behind a queued call. Asked for while a frame paints, what the
// frame posted or timed (a later widget's work, the report of the first frame) runs first.
// Nothing runs once `context` is gone.
template <typename Work>
void afterPostedWork(QObject* context, Work work) {
    QMetaObject::invokeMethod(
        context, [context, work] { QTimer::singleShot(0, context, work); }, Qt::QueuedConnection);
}

#include "ui/common/kit/first_frame_picture.h"

#include <QEvent>
#include <QHash>
#include <QWidget>

#include "ui/common/kit/after_posted_work.h"

namespace {

// Every picture made in this run, by key; a null image is one that could not be made.
QHash<QString, QImage>& _made() {
    static QHash<QString, QImage> pictures;
    return pictures;
}

}  // namespace

FirstFramePicture::FirstFramePicture(QWidget* widget, QString key, std::function<QImage()> make,
                                     std::function<void(const QImage&)> show)
    : QObject(widget),
      m_widget(widget),
      m_key(std::move(key)),
      m_make(std::move(make)),
      m_show(std::move(show)) {
    if (_made().contains(m_key))
        ensure();
    else
        widget->installEventFilter(this);
}

QImage FirstFramePicture::made(const QString& key) { return _made().value(key); }

void FirstFramePicture::ensure() {
    if (m_shown || !m_widget) return;
    m_shown = true;
    m_widget->removeEventFilter(this);
    auto it = _made().find(m_key);
    if (it == _made().end()) it = _made().insert(m_key, m_make());
    if (!it->isNull()) m_show(*it);
}

bool FirstFramePicture::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_widget && event->type() == QEvent::Paint && !m_queued) {
        m_queued = true;
        // Once the paint is over, a zero timer: what the frame's painting posted or timed (a
        // later widget's work, the report of the first frame) runs first, then the picture is
        // made.
        afterPostedWork(this, [this] { ensure(); });
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_first_frame_picture.cpp"

#include "ui/common/kit/first_frame_picture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QWidget>
#include <utility>

#include "ui/common/kit/after_posted_work.h"

namespace {

// Every picture made in this run, by key; a null image is one that could not be made.
QHash<QString, QImage>& _made() {
    static QHash<QString, QImage> pictures;
    return pictures;
}

int _holds = 0;

// Pictures whose frame was painted while held.
QList<QPointer<FirstFramePicture>>& _waiting() {
    static QList<QPointer<FirstFramePicture>> waiting;
    return waiting;
}

// Releases one hold after the next paint of its widget or of one on it (a scroll area paints
// only its viewport and what lies on that), or when the widget goes unpainted.
class ReleaseAfterPaint final : public QObject {
public:
    explicit ReleaseAfterPaint(QWidget* widget) : QObject(widget), m_widget(widget) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ReleaseAfterPaint() override {
        if (!m_released) FirstFramePicture::release();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_queued) return false;
        auto* painted = qobject_cast<QWidget*>(watched);
        if (painted && (painted == m_widget || m_widget->isAncestorOf(painted))) {
            m_queued = true;
            QCoreApplication::instance()->removeEventFilter(this);
            afterPostedWork(this, [this] {
                m_released = true;
                FirstFramePicture::release();
                deleteLater();
            });
        }
        return false;
    }

private:
    QWidget* m_widget;
    bool m_queued = false;
    bool m_released = false;
};

}  // namespace

void FirstFramePicture::hold() { ++_holds; }

void FirstFramePicture::release() {
    if (_holds == 0 || --_holds > 0) return;
    for (const QPointer<FirstFramePicture>& picture : std::exchange(_waiting(), {}))
        if (picture) picture->ensure();
}

void FirstFramePicture::releaseAfterPaint(QWidget* content) { new ReleaseAfterPaint(content); }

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
        afterPostedWork(this, [this] {
            if (_holds > 0)
                _waiting().append(this);
            else
                ensure();
        });
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_first_frame_picture.cpp"

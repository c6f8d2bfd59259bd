#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// A picture that may wait for its widget's first frame: made once per run and key (decoding a
// resource, tinting it), and handed to `show` at once when it was made before; otherwise once
// the event loop has run what the frame of the first paint of `widget` posted, so that a start
// or a new view is on screen (and reported) before its pictures are decoded. `ensure` makes and
// shows it at once. It lives as a child of `widget`. UI thread only.
class FirstFramePicture : public QObject {
    Q_OBJECT
public:
    FirstFramePicture(QWidget* widget, QString key, std::function<QImage()> make,
                      std::function<void(const QImage&)> show);

    // The picture made for `key` in this run, or a null image before (or when it is none).
    static QImage made(const QString& key);
    // A screen still loading its content holds pictures back: one whose frame was painted
    // meanwhile is made once every hold has been released, so that the screen's first frame
    // with its content comes (and is reported) first. `releaseAfterPaint` releases a hold once
    // `content`'s next paint is over (or when `content` goes before it paints).
    static void hold();
    static void release();
    static void releaseAfterPaint(QWidget* content);
    bool isShown() const { return m_shown; }
    void ensure();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_widget;
    QString m_key;
    std::function<QImage()> m_make;
    std::function<void(const QImage&)> m_show;
    bool m_shown = false;
    bool m_queued = false;
};

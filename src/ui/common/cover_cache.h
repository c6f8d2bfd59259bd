#pragma once

#include <QCache>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSizeF>
#include <QString>

struct BookRecord;

// Book covers ready to paint, shared by the cover widgets and the tile delegates: each is an
// image at the device pixels of its box, cropped to cover it and rounded to corners of 8.
// A thumbnail file is decoded at three pixels per logical pixel of the box's width (whatever
// the screen) in the background, once per file version and box size, starting after what the
// frame that asked for it posted (a start is on screen before its covers decode); until it is
// ready the lookup gives a null image and `coverReady` follows. A missing or undecodable file
// gives the drawn cover. Both kinds are kept in one cache bounded by bytes (least recently used
// goes first). UI thread only.
class CoverCache : public QObject {
    Q_OBJECT
public:
    static constexpr qreal kCornerRadius = 8;
    static constexpr qint64 kDefaultBudget = 96ll * 1024 * 1024;

    explicit CoverCache(qint64 maxBytes = kDefaultBudget, QObject* parent = nullptr);
    ~CoverCache() override;

    // The one cache of the program's windows.
    static CoverCache& shared();

    // The cover of the book for a box of `size` logical pixels at pixel ratio `ratio`; null
    // while its thumbnail is being decoded.
    QImage cover(const BookRecord& book, QSizeF size, qreal ratio);
    // The drawn cover alone, rounded, for the same kind of box.
    QImage drawn(const QString& title, const QString& author, QSizeF size, qreal ratio);

    // Decodes in the calling thread instead of the background (tools and tests).
    void setSynchronous(bool synchronous) { m_synchronous = synchronous; }
    // Waits for every background decode and stores its result.
    void waitForLoads();
    // Thumbnail decodes started so far.
    int decodeCount() const { return m_decodes; }

    // Decodes `path` at three pixels per logical pixel of `size`'s width and renders it into a
    // rounded image of `size` x `ratio` device pixels; null when the file cannot be decoded.
    static QImage renderThumbnail(const QString& path, QSizeF size, qreal ratio);

Q_SIGNALS:
    void coverReady(const QString& path);

private:
    struct Pending {
        QString path;
        QFutureWatcher<QImage>* watcher;
        QSizeF size;
        qreal ratio = 1;
        bool started = false;
    };
    void _startDecode(const QString& key, const QFutureWatcher<QImage>* watcher);
    void _store(const QString& key, const QString& path, const QImage& image);
    static QString _sizeKey(QSizeF size, qreal ratio);

    QCache<QString, QImage> m_images;
    QHash<QString, Pending> m_pending;
    QSet<QString> m_failed;
    bool m_synchronous = false;
    int m_decodes = 0;
};

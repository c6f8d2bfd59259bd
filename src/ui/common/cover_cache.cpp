/*
 * Answers cover lookups from a bounded image cache and fills the gaps by decoding thumbnails on
 * worker threads. A lookup goes from the file's key to a stored image, a remembered failure or a
 * pending decode, and otherwise starts a new one. Results come back to the object's own thread
 * through a QFutureWatcher, and _store records them and emits coverReady, upon which the asker
 * looks the cover up again. The maps are touched in that thread alone; workers run only the static
 * renderThumbnail, which shares no state with the cache.
 */
#include "ui/common/cover_cache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent>
#include <cmath>

#include "library/book_record.h"
#include "ui/common/drawn_cover.h"
#include "ui/common/kit/after_posted_work.h"

namespace {

// Each side is at least one pixel, because a QImage with a zero side is null and a painter cannot
// open on it.
QImage _canvas(QSizeF size, qreal ratio) {
    QImage image(std::max(1, static_cast<int>(std::round(size.width() * ratio))),
                 std::max(1, static_cast<int>(std::round(size.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    return image;
}

QPainterPath _rounded(QSizeF size) {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), CoverCache::kCornerRadius,
                        CoverCache::kCornerRadius);
    return path;
}

// The file's identity for the cache: a changed or replaced file is a new entry.
QString _stamp(const QFileInfo& info) {
    return QString::number(info.size()) + QLatin1Char('@') +
           QString::number(info.lastModified().toMSecsSinceEpoch());
}

}  // namespace

// The default budget of 96 MiB becomes a maximum cost of 98304.
CoverCache::CoverCache(qint64 maxBytes, QObject* parent) : QObject(parent) {
    // QCache counts in int units: kibibytes.
    m_images.setMaxCost(static_cast<int>(std::max<qint64>(1, maxBytes / 1024)));
}

CoverCache::~CoverCache() {
    // A worker may still be running, so its watcher is cut off from this object first, then waited
    // for, then deleted; no finished handler can reach a half-destroyed cache.
    for (const Pending& p : std::as_const(m_pending)) {
        p.watcher->disconnect(this);
        p.watcher->waitForFinished();
        delete p.watcher;
    }
}

CoverCache& CoverCache::shared() {
    static auto* cache = new CoverCache;
    return *cache;
}

QString CoverCache::_sizeKey(QSizeF size, qreal ratio) {
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) +
           QLatin1Char('@') + QString::number(ratio);
}

QImage CoverCache::renderThumbnail(const QString& path, QSizeF size, qreal ratio) {
    QImageReader reader(path);
    const QSize natural = reader.size();
    if (!natural.isValid() || natural.isEmpty()) return {};
    // Three device pixels per logical pixel of the width, proportions kept.
    const int decodeWidth = std::max(1, static_cast<int>(std::round(3 * size.width())));
    // For a box 44 wide, a 600 x 900 file is decoded at 132 x 198. The height is at least 1, so a
    // very flat picture still gets a valid size.
    const int decodeHeight = std::max(
        1, static_cast<int>(std::round(natural.height() * double(decodeWidth) / natural.width())));
    reader.setScaledSize(QSize(decodeWidth, decodeHeight));
    const QImage picture = reader.read();
    if (picture.isNull()) return {};

    QImage image = _canvas(size, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipPath(_rounded(size));
    // Cover the box: scale to the larger factor, centre, crop the rest.
    const qreal scale = std::max(size.width() / picture.width(), size.height() / picture.height());
    // A 132 x 200 picture in a 44 x 66 box has factors 0.333 and 0.33; the larger gives 44 x 66.7,
    // and the target starts about 0.33 above the box so that the excess is cut evenly.
    const QSizeF drawn(picture.width() * scale, picture.height() * scale);
    const QRectF target((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2,
                        drawn.width(), drawn.height());
    p.drawImage(target, picture);
    return image;
}

QImage CoverCache::drawn(const QString& title, const QString& author, QSizeF size, qreal ratio) {
    const QString key = QStringLiteral("drawn|") + _sizeKey(size, ratio) + QLatin1Char('|') +
                        title + QChar(0x1F) + author;
    if (const QImage* hit = m_images.object(key)) return *hit;
    QImage image = _canvas(size, ratio);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipPath(_rounded(size));
        paintDrawnCover(p, QRectF(QPointF(0, 0), size), title, author);
    }
    // QCache owns the inserted copy and may delete it at once if it costs more than the whole
    // budget, so the local image is what gets returned. An 88 x 132 image takes 46464 bytes and
    // costs 45.
    m_images.insert(key, new QImage(image), std::max<int>(1, image.sizeInBytes() / 1024));
    return image;
}

QImage CoverCache::cover(const BookRecord& book, QSizeF size, qreal ratio) {
    if (!book.coverThumbPath || book.coverThumbPath->isEmpty())
        return drawn(book.title, book.author, size, ratio);
    const QString& path = *book.coverThumbPath;
    const QFileInfo info(path);
    if (!info.isFile()) return drawn(book.title, book.author, size, ratio);
    const QString key = QStringLiteral("file|") + _sizeKey(size, ratio) + QLatin1Char('|') +
                        _stamp(info) + QLatin1Char('|') + path;
    if (const QImage* hit = m_images.object(key)) return *hit;
    // The key holds the file's size and modification time, so a failure is forgotten in effect
    // once the file changes and gets a new key.
    if (m_failed.contains(key)) return drawn(book.title, book.author, size, ratio);
    if (m_pending.contains(key)) return {};

    ++m_decodes;
    if (m_synchronous) {
        _store(key, path, renderThumbnail(path, size, ratio));
        return cover(book, size, ratio);
    }
    auto* watcher = new QFutureWatcher<QImage>(this);
    m_pending.insert(key, {path, watcher, size, ratio});
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, key, watcher] {
        auto it = m_pending.find(key);
        // waitForLoads may have settled this entry already, and the same key may since be pending
        // under another watcher; only the watcher that owns the entry may finish it.
        if (it == m_pending.end() || it->watcher != watcher) return;
        const QString path = it->path;
        // The entry goes before _store emits coverReady, so a slot that calls cover() does not
        // find the key still pending. The path is copied out first because erasing destroys it.
        m_pending.erase(it);
        watcher->deleteLater();
        _store(key, path, watcher->result());
    });
    // Asked for while a frame paints: what that frame posted (its report among it) runs first.
    afterPostedWork(watcher, [this, key, watcher] { _startDecode(key, watcher); });
    return {};
}

// Runs later than the request, so the entry is looked up afresh: it may be gone, belong to another
// watcher or have been started already.
void CoverCache::_startDecode(const QString& key, const QFutureWatcher<QImage>* watcher) {
    auto it = m_pending.find(key);
    if (it == m_pending.end() || it->watcher != watcher || it->started) return;
    it->started = true;
    it->watcher->setFuture(
        QtConcurrent::run(&CoverCache::renderThumbnail, it->path, it->size, it->ratio));
}

// A null image marks the key as failed, and coverReady is emitted in that case too, so that the
// asker returns and gets the drawn cover.
void CoverCache::_store(const QString& key, const QString& path, const QImage& image) {
    if (image.isNull())
        m_failed.insert(key);
    else
        m_images.insert(key, new QImage(image), std::max<int>(1, image.sizeInBytes() / 1024));
    Q_EMIT coverReady(path);
}

void CoverCache::waitForLoads() {
    while (!m_pending.isEmpty()) {
        const QString key = m_pending.begin().key();
        const Pending p = m_pending.take(key);
        QImage image;
        // A decode still waiting for its turn has no future to wait on, so it is rendered here;
        // its deferred start then finds no entry and does nothing.
        if (p.started) {
            p.watcher->waitForFinished();
            image = p.watcher->result();
        } else {
            image = renderThumbnail(p.path, p.size, p.ratio);
        }
        // Cutting the connection keeps the finished handler from storing the same result a second
        // time.
        p.watcher->disconnect(this);
        p.watcher->deleteLater();
        _store(key, p.path, image);
    }
}

#include "moc_cover_cache.cpp"

/*
 * Draws covers from a CoverCache, both for the BookCover widget and for callers that paint many
 * books on one painter. A null image from the cache is drawn as the placeholder. The widget
 * repaints when coverReady names its own book's thumbnail path, which is how a placeholder gives
 * way to the cover.
 */
#include "ui/common/book_cover.h"

#include <QPainter>
#include <cmath>

#include "ui/common/cover_cache.h"
#include "ui/shell/app_theme.h"

void paintBookCover(QPainter& painter, const QRectF& box, const BookRecord& book,
                    CoverCache& cache) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage image = cache.cover(book, box.size(), ratio);
    if (image.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::light().divider());
        painter.drawRoundedRect(box, CoverCache::kCornerRadius, CoverCache::kCornerRadius);
        painter.restore();
        return;
    }
    painter.drawImage(box, image);
}

BookCover::BookCover(const BookRecord& book, qreal width, std::optional<qreal> height,
                     QWidget* parent, CoverCache* cache)
    : QWidget(parent),
      m_book(book),
      m_size(width, height.value_or(width * 1.5)),
      m_cache(cache ? cache : &CoverCache::shared()) {
    // The widget has whole pixels, but m_size keeps the fraction and is what gets painted: a width
    // of 45 gives a height of 67.5, so the widget is 68 high and the cover 67.5.
    setFixedSize(static_cast<int>(std::round(m_size.width())),
                 static_cast<int>(std::round(m_size.height())));
    setAttribute(Qt::WA_TranslucentBackground);
    connect(m_cache, &CoverCache::coverReady, this, [this](const QString& path) {
        if (m_book.coverThumbPath == path) update();
    });
}

void BookCover::setBook(const BookRecord& book) {
    m_book = book;
    update();
}

QSize BookCover::sizeHint() const { return m_size.toSize(); }

void BookCover::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintBookCover(p, QRectF(QPointF(0, 0), m_size), m_book, *m_cache);
}

#include "moc_book_cover.cpp"

/*
 * Paints one page of a book, either straight onto the widget or through a pixmap kept between
 * paints. setPage swaps in a new painter and drops the pixmap when that painter asks for a
 * repaint; a resize, a switch of the caching mode and a decoded picture drop it too, and
 * paintEvent rebuilds it when it is next needed. _draw paints the text first and the pictures over
 * it, requesting a decode for those the cache lacks; pictureReady later leads back to _draw.
 */
#include "ui/reader/book_page_view.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "reader/layout/picture_cache.h"

BookPageView::BookPageView(QWidget* parent, PictureCache* pictures)
    : QWidget(parent), m_pictures(pictures ? pictures : &PictureCache::shared()) {
    connect(m_pictures, &PictureCache::pictureReady, this, &BookPageView::_picturesReady);
}

void BookPageView::setPage(PagePtr slice, BookDocument document,
                           std::optional<TextHighlight> highlight,
                           std::optional<QColor> highlightColor) {
    PagePainter next(std::move(slice), std::move(highlight), std::move(highlightColor));
    // Asked before the move below, which overwrites the painter it compares with.
    const bool repaint = next.shouldRepaint(m_painter);
    m_painter = std::move(next);
    m_document = std::move(document);
    if (!repaint) return;
    m_cache = QPixmap();
    update();
}

QPointF BookPageView::toPage(QPointF widgetPoint) const {
    return widgetPoint - QPointF(contentsRect().topLeft());
}

void BookPageView::setCached(bool cached) {
    if (cached == m_cached) return;
    m_cached = cached;
    m_cache = QPixmap();
}

void BookPageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_cache = QPixmap();
}

void BookPageView::_picturesReady() {
    // Only a page with pictures may have waited for one.
    const PagePtr& page = m_painter.slice();
    if (!page || std::none_of(page->fragments.cbegin(), page->fragments.cend(),
                              [](const PositionedFragment& f) { return f.imageKey.has_value(); }))
        return;
    m_cache = QPixmap();
    update();
}

void BookPageView::paintEvent(QPaintEvent*) {
    if (!m_painter.slice()) return;
    QPainter painter(this);
    if (!m_cached) {
        _draw(painter);
        return;
    }
    const qreal dpr = painter.device()->devicePixelRatioF();
    // Rounded up so that a fractional ratio leaves no edge uncovered: 101 wide at 1.5 is 151.5, so
    // 152 pixels.
    const QSize pixels(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    if (m_cache.isNull() || m_cache.size() != pixels || m_cache.devicePixelRatioF() != dpr) {
        m_cache = QPixmap(pixels);
        m_cache.setDevicePixelRatio(dpr);
        m_cache.fill(Qt::transparent);
        QPainter into(&m_cache);
        _draw(into);
    }
    painter.drawPixmap(0, 0, m_cache);
}

void BookPageView::_draw(QPainter& painter) {
    ++m_draws;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(contentsRect().topLeft());
    m_painter.paint(painter, QSizeF(contentsRect().size()));
    QList<QImage> shown;
    paintPagePictures(painter, *m_painter.slice(), m_document,
                      [&](const QByteArray& bytes, QSize pixels) {
                          QImage image;
                          if (const std::optional<QImage> found = m_pictures->find(bytes, pixels)) {
                              image = *found;
                          } else {
                              m_pictures->request(bytes, pixels);
                              // The picture that stood here before stays while it decodes.
                              image = m_shown.value(shown.size());
                          }
                          shown.append(image);
                          return image;
                      });
    // Replaced only after the whole pass, because the callback reads the old list at the place it
    // is filling: place 2 falls back on what was last drawn at place 2, or on a null image past
    // the list's end.
    m_shown = std::move(shown);
}

#include "moc_book_page_view.cpp"

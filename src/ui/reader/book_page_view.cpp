#include "ui/reader/book_page_view.h"

#include <QPainter>

#include "reader/layout/picture_cache.h"

BookPageView::BookPageView(QWidget* parent, PictureCache* pictures)
    : QWidget(parent), m_pictures(pictures ? pictures : &PictureCache::shared()) {
    connect(m_pictures, &PictureCache::pictureReady, this, qOverload<>(&QWidget::update));
}

void BookPageView::setPage(PagePtr slice, BookDocument document,
                           std::optional<TextHighlight> highlight,
                           std::optional<QColor> highlightColor) {
    PagePainter next(std::move(slice), std::move(highlight), std::move(highlightColor));
    const bool repaint = next.shouldRepaint(m_painter);
    m_painter = std::move(next);
    m_document = std::move(document);
    if (repaint) update();
}

QPointF BookPageView::toPage(QPointF widgetPoint) const {
    return widgetPoint - QPointF(contentsRect().topLeft());
}

void BookPageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(contentsRect().topLeft());
    const QRect box = contentsRect();
    m_painter.paint(painter, QSizeF(box.size()));
    if (!m_painter.slice()) return;

    QList<QImage> shown;
    paintPagePictures(painter, *m_painter.slice(), m_document,
                      [&](const QByteArray& bytes, QSize pixels) {
                          QImage image;
                          if (const std::optional<QImage> found = m_pictures->find(bytes, pixels)) {
                              image = *found;
                          } else {
                              m_pictures->request(bytes, pixels);
                              image = m_shown.value(shown.size());
                          }
                          shown.append(image);
                          return image;
                      });
    m_shown = std::move(shown);
}

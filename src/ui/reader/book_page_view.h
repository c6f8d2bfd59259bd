#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <optional>

#include "core/model/book_document.h"
#include "reader/layout/page_painter.h"

class PictureCache;

// One laid-out page of the paged reading mode: the text pieces, under them the marked search
// match, above them the pictures. The page's content box is the widget's contentsRect() (the
// reader sets the page padding as contents margins), and nothing is clipped to it, so glyphs
// that overhang the column stay visible. Pictures are decoded once per size on a worker; while
// one decodes, the picture shown before in its place stays.
class BookPageView : public QWidget {
    Q_OBJECT
public:
    // `pictures` defaults to the shared cache of the reading screens.
    explicit BookPageView(QWidget* parent = nullptr, PictureCache* pictures = nullptr);

    // Schedules a repaint only for another page object, another highlight or another colour;
    // `document` supplies the pictures' bytes. No colour means kDefaultHighlightColor.
    void setPage(PagePtr slice, BookDocument document,
                 std::optional<TextHighlight> highlight = std::nullopt,
                 std::optional<QColor> highlightColor = std::nullopt);

    const PagePtr& slice() const { return m_painter.slice(); }
    QColor highlightColor() const { return m_painter.color(); }

    // A widget point in the coordinates of the page's content box.
    QPointF toPage(QPointF widgetPoint) const;

    // While cached, the page is drawn once into a picture of the device's pixels, which is
    // shown until the page, the highlight, the colour, the widget's size or one of the page's
    // pictures changes: a page that only moves (the slide) is not drawn again every frame.
    void setCached(bool cached);
    bool isCached() const { return m_cached; }
    // How often the page was drawn (into the cache or onto the widget), for tests.
    int drawCount() const { return m_draws; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _draw(QPainter& painter);
    void _picturesReady();

    PagePainter m_painter{nullptr, std::nullopt};
    BookDocument m_document;
    PictureCache* m_pictures;
    // The picture drawn last in each picture place of the page, in fragment order.
    QList<QImage> m_shown;
    bool m_cached = false;
    QPixmap m_cache;
    int m_draws = 0;
};

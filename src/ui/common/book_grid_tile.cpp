/*
 * Shows one book as a grid cell widget, painted by a layout that is kept for the current size.
 */
#include "ui/common/book_grid_tile.h"

#include <QPainter>

#include "ui/common/cover_cache.h"

BookGridTile::BookGridTile(const BookRecord& book, std::function<void()> onTap,
                           std::function<void()> onLongPress, QWidget* parent, CoverCache* cache)
    : BookTileWidget(book, std::move(onTap), std::move(onLongPress), parent, cache) {}

const BookGridTileLayout& BookGridTile::tileLayout() const {
    // Built on first use and rebuilt when the size differs, so resizes need no handler here and
    // repaints at one size share the layout.
    if (!m_layout || m_layout->size() != QSizeF(size())) m_layout.emplace(m_book, QSizeF(size()));
    return *m_layout;
}

void BookGridTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    tileLayout().paint(p, QPointF(0, 0), m_book, m_state, *m_cache);
}

#include "moc_book_grid_tile.cpp"

/*
 * Lays out book tiles on demand and keeps the results in two bounded caches, one for list rows and
 * one for grid cells. A lookup makes a key from the book's fields, then returns the kept layout or
 * builds and inserts one. The language is not in the key, so clearLayouts has to follow a change
 * of it.
 */
#include "ui/common/book_tile_layouts.h"

#include "ui/common/cover_cache.h"

namespace {

constexpr int kLayoutBudget = 4000;

// Everything a layout depends on besides the width.
QString bookKey(const BookRecord& b, bool withFormat) {
    return QString::number(b.id) + QLatin1Char(withFormat ? '+' : '|') + b.title + QChar(0x1F) +
           b.author + QChar(0x1F) + b.series.value_or(QString()) + QChar(0x1F) +
           QString::number(b.seriesIndex.value_or(-1)) + QChar(0x1F) +
           QString::number(static_cast<int>(b.status)) + QChar(0x1F) + QString::number(b.progress);
}

}  // namespace

BookTileLayouts::BookTileLayouts(CoverCache* cache)
    : m_cache(cache ? cache : &CoverCache::shared()) {
    m_lists.setMaxCost(kLayoutBudget);
    m_grids.setMaxCost(kLayoutBudget);
}

void BookTileLayouts::setCellSize(QSizeF size) {
    m_cell = size;
    // The grid key has no cell size, so layouts of the old size must go.
    m_grids.clear();
}

const BookListTileLayout& BookTileLayouts::listLayout(const BookRecord& book, qreal width,
                                                      bool withFormat) const {
    const QString key = QString::number(width) + QLatin1Char('|') + bookKey(book, withFormat);
    if (BookListTileLayout* hit = m_lists.object(key)) return *hit;
    auto* layout = new BookListTileLayout(book, width, withFormat);
    // The cache takes ownership; a later insert may delete this layout, so callers should not hold
    // the reference across lookups.
    m_lists.insert(key, layout);
    return *layout;
}

const BookGridTileLayout& BookTileLayouts::gridLayout(const BookRecord& book,
                                                      bool withFormat) const {
    const QString key = bookKey(book, withFormat);
    if (BookGridTileLayout* hit = m_grids.object(key)) return *hit;
    auto* layout = new BookGridTileLayout(book, m_cell, withFormat);
    m_grids.insert(key, layout);
    return *layout;
}

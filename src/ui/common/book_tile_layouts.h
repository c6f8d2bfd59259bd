#pragma once

#include <QCache>
#include <QSizeF>

#include "ui/common/book_tile_painter.h"

class CoverCache;

// The tile layouts of books, kept per book and width (bounded), so a list of any length lays out
// each visible book once and builds no widget per book; and the covers they paint with.
class BookTileLayouts {
public:
    explicit BookTileLayouts(CoverCache* cache = nullptr);

    CoverCache& cache() const { return *m_cache; }
    // Grid cells: the size of one cell.
    void setCellSize(QSizeF size);
    // Layouts are worded in the interface language: dropped on a language change.
    void clearLayouts() {
        m_lists.clear();
        m_grids.clear();
    }

    // The kept layouts of a book: its list row at a width, its grid cell at the cell size.
    // `withFormat`: another book of the list has its title (repeatedTitles).
    const BookListTileLayout& listLayout(const BookRecord& book, qreal width,
                                         bool withFormat = false) const;
    const BookGridTileLayout& gridLayout(const BookRecord& book, bool withFormat = false) const;

private:
    CoverCache* m_cache;
    QSizeF m_cell{120, 216};
    mutable QCache<QString, BookListTileLayout> m_lists;
    mutable QCache<QString, BookGridTileLayout> m_grids;
};

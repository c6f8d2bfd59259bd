#pragma once

#include <QWidget>
#include <functional>

#include "library/book_record.h"
#include "ui/common/book_tile_painter.h"

class CoverCache;

// What the list and grid tiles of one book share: the book, its cover cache (the shared one
// unless given), the pointer's state, and taps and long presses through the kit's recogniser;
// the tile is painted again when its cover arrives. Either action may be absent.
class BookTileWidget : public QWidget {
    Q_OBJECT
public:
    const BookRecord& book() const { return m_book; }

protected:
    BookTileWidget(const BookRecord& book, std::function<void()> onTap,
                   std::function<void()> onLongPress, QWidget* parent, CoverCache* cache);

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    BookRecord m_book;
    CoverCache* m_cache;
    TileState m_state;

private:
    std::function<void()> m_onTap;
    std::function<void()> m_onLongPress;
};

#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "library/book_record.h"
#include "ui/common/book_tile_painter.h"

class CoverCache;

// A book's cell in a grid (see BookGridTileLayout): the cover follows the cell's shape. A tap
// runs `onTap`, a long press `onLongPress`; either may be absent.
class BookGridTile : public QWidget {
    Q_OBJECT
public:
    BookGridTile(const BookRecord& book, std::function<void()> onTap = {},
                 std::function<void()> onLongPress = {}, QWidget* parent = nullptr,
                 CoverCache* cache = nullptr);

    const BookRecord& book() const { return m_book; }
    const BookGridTileLayout& tileLayout() const;
    QSize sizeHint() const override { return {120, 216}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    BookRecord m_book;
    std::function<void()> m_onTap;
    std::function<void()> m_onLongPress;
    CoverCache* m_cache;
    TileState m_state;
    mutable std::optional<BookGridTileLayout> m_layout;
};

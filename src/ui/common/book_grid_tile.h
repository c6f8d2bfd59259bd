#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "library/book_record.h"
#include "ui/common/book_tile_painter.h"
#include "ui/common/book_tile_widget.h"

class CoverCache;

// A book's cell in a grid (see BookGridTileLayout): the cover follows the cell's shape. A tap
// runs `onTap`, a long press `onLongPress`; either may be absent.
class BookGridTile : public BookTileWidget {
    Q_OBJECT
public:
    BookGridTile(const BookRecord& book, std::function<void()> onTap = {},
                 std::function<void()> onLongPress = {}, QWidget* parent = nullptr,
                 CoverCache* cache = nullptr);

    const BookGridTileLayout& tileLayout() const;
    QSize sizeHint() const override { return {120, 216}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable std::optional<BookGridTileLayout> m_layout;
};

#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "library/book_record.h"
#include "ui/common/book_tile_painter.h"
#include "ui/common/book_tile_widget.h"

class CoverCache;
class IconButton;

// A book's row in a list (see BookListTileLayout). A tap runs `onTap`, a long press
// `onLongPress`; the information button (tooltip "Book card") runs `onInfo` and is disabled
// without it. Any action may be absent.
class BookListTile : public BookTileWidget {
    Q_OBJECT
public:
    BookListTile(const BookRecord& book, std::function<void()> onTap = {},
                 std::function<void()> onLongPress = {}, std::function<void()> onInfo = {},
                 QWidget* parent = nullptr, CoverCache* cache = nullptr);

    IconButton* infoButton() const { return m_info; }
    const BookListTileLayout& tileLayout() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _retranslate();

    IconButton* m_info;
    mutable std::optional<BookListTileLayout> m_layout;
};

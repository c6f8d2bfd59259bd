#pragma once

#include <QListView>
#include <QSizeF>
#include <memory>
#include <optional>

#include "library/book_record.h"
#include "ui/shelf/library/book_group.h"

class BookTileLayouts;
class CoverCache;
class GestureRecognizer;
class ScrollKeeper;

// Titled groups of books as a list of book rows or as grids of book cells, in one vertical
// scrolling list: a column at most 1000 wide, centred, holding each group's header (when it
// has a title) and its books, then 32 of blank space. The view is a flat model of rows over
// one list view (a header, a book row, a row of grid cells, the end), painted with the shared
// tile painters, so a grid of 10,000 books builds no widget per book and lays out only what
// comes into view. A tap on a book gives `bookTapped`, a long press or a right click
// `bookLongPressed`, the information button of a list row `bookInfoRequested` (grid cells
// have none).
//
// The keyboard walks the books: with the focus one book is framed (the first in view when
// the focus comes by Tab or from the window); the arrows move it (up and down by a row of the
// grid, left and right in a grid only), Page Up and Page Down by a screenful, Home and End to
// the first and last book. Return gives `bookTapped` for it, the menu key or Shift+F10
// `bookLongPressed`.
class BookCollectionView : public QListView {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 1000;
    static constexpr int kEndSpace = 32;
    static constexpr qreal kGridMarginH = 16;
    static constexpr qreal kGridMarginV = 8;
    static constexpr qreal kGridGap = 12;
    // Width to height of a grid cell.
    static constexpr qreal kCellRatio = 0.52;
    // The target cell width (130) plus one gap.
    static constexpr qreal kCellStep = 142;

    // The grid of a column: the columns are the width inside the margins divided by 142,
    // rounded up, and share that width less the gaps equally.
    struct GridMetrics {
        int columns = 1;
        qreal cellWidth = 0;
        qreal cellHeight = 0;
        bool operator==(const GridMetrics&) const = default;
    };
    static GridMetrics gridMetrics(qreal columnWidth);

    explicit BookCollectionView(QWidget* parent = nullptr, CoverCache* cache = nullptr);
    ~BookCollectionView() override;

    // What the books do for `screen`, the context of what they open: a tap opens the book
    // (readBook), a long press its menu (showBookMenu), the information button its card
    // (openBookCard). Without it the view only emits its signals.
    void actFor(QWidget* screen);

    void setGroups(QList<BookGroup> groups);
    const QList<BookGroup>& groups() const;
    void setGrid(bool grid);
    bool isGrid() const { return m_grid; }

    // The column the content stands in, in the viewport's coordinates.
    QRect columnRect() const;
    GridMetrics currentGrid() const;
    // Where a book stands in the viewport (empty while not laid out), and a list row's
    // information button.
    QRect bookRect(qsizetype group, qsizetype index) const;
    QRect infoRect(qsizetype group, qsizetype index) const;
    // The book under a point of the viewport, or null.
    const BookRecord* bookAt(QPoint position) const;
    // Brings a book's row into view.
    void scrollToBook(qsizetype group, qsizetype index);

    // The book the keyboard is on: its group and its index there; none before the keys came.
    std::optional<std::pair<qsizetype, qsizetype>> keyboardBook() const;

Q_SIGNALS:
    void bookTapped(const BookRecord& book);
    void bookLongPressed(const BookRecord& book);
    void bookInfoRequested(const BookRecord& book);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class Model;
    class Delegate;
    friend class Delegate;

    // What lies under a point: the book's row of the model, its place and whether it is the
    // information button.
    struct Hit {
        int row = -1;
        qsizetype group = -1;
        qsizetype index = -1;
        bool info = false;
    };
    Hit _hitAt(QPointF position) const;
    // A book's place in the viewport: its row of the model and its place in the row.
    QRectF _cellRect(int row, int slot) const;
    // The index in its group of the first book of a model row.
    int _firstOf(int row) const;
    // The rows again for the groups, the mode and the grid's columns; with `keepPlace` the
    // book at the top of the view stays in view.
    void _rebuild(bool keepPlace);
    void _relayout();
    // The keyboard's book after a key, none when the key moves nothing.
    std::optional<std::pair<qsizetype, qsizetype>> _keyTarget(int key) const;
    void _putKeyboardOn(qsizetype group, qsizetype index);
    // The keyboard's book, when it still names a book of the groups.
    const BookRecord* _keyboardRecord() const;

    Model* m_model;
    Delegate* m_delegate;
    std::unique_ptr<BookTileLayouts> m_tiles;
    GestureRecognizer* m_gestures;
    bool m_grid = false;
    GridMetrics m_metrics;
    Hit m_hovered;
    Hit m_pressed;
    qsizetype m_keyGroup = -1;
    qsizetype m_keyIndex = -1;
    // The keyboard's book by id, found again in new groups.
    std::optional<std::int64_t> m_keyBookId;
    // New content keeps the place the user scrolled to.
    ScrollKeeper* m_place;
};

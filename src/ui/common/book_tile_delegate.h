#pragma once

#include <QCache>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include "ui/common/book_tile_painter.h"

class CoverCache;

// Paints books of a BookListModel as list rows or grid cells with the tile painters, so a list
// of any length builds no widget per book. Layouts are kept per book and width (bounded); the
// view tells the delegate which row is hovered or pressed.
class BookTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Mode { list, grid };

    explicit BookTileDelegate(Mode mode, QObject* parent = nullptr, CoverCache* cache = nullptr);

    Mode mode() const { return m_mode; }
    CoverCache& cache() const { return *m_cache; }
    // Grid cells: the size of one cell (the view's grid size less its spacing).
    void setCellSize(QSizeF size);
    QSizeF cellSize() const { return m_cell; }
    // List rows: the width rows are laid out for (the view's viewport).
    void setListWidth(qreal width) { m_listWidth = width; }
    // List rows: the information button is drawn enabled.
    void setInfoEnabled(bool enabled) { m_infoEnabled = enabled; }
    void setHovered(const QModelIndex& index, bool onInfo);
    void setPressed(const QModelIndex& index, bool onInfo);
    // Layouts are worded in the interface language: dropped on a language change.
    void clearLayouts() {
        m_lists.clear();
        m_grids.clear();
    }

    // The information button of a list row, in the row's coordinates.
    QRectF infoRect(const QModelIndex& index, qreal width) const;
    // The kept layouts of a book: its list row at a width, its grid cell at the cell size.
    // `withFormat`: another book of the list has its title (BookListModel::titleRepeatsAt).
    const BookListTileLayout& listLayout(const BookRecord& book, qreal width,
                                         bool withFormat = false) const;
    const BookGridTileLayout& gridLayout(const BookRecord& book, bool withFormat = false) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TileState _state(const QModelIndex& index) const;

    Mode m_mode;
    CoverCache* m_cache;
    QSizeF m_cell{120, 216};
    bool m_infoEnabled = true;
    qreal m_listWidth = 360;
    QPersistentModelIndex m_hovered;
    QPersistentModelIndex m_pressed;
    bool m_hoveredInfo = false;
    bool m_pressedInfo = false;
    mutable QCache<QString, BookListTileLayout> m_lists;
    mutable QCache<QString, BookGridTileLayout> m_grids;
};

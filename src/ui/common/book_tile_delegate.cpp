/*
 * Paints rows or cells without a widget per book: for an index it fetches the record from the
 * BookListModel, finds or builds its layout and lets that paint with the index's hover and press
 * state. The cache keys hold the book's fields, so an edited book gets a new layout by itself. The
 * language and the cell size are not in the keys, hence clearLayouts and setCellSize.
 */
#include "ui/common/book_tile_delegate.h"

#include <QPainter>
#include <cmath>

#include "ui/common/book_list_model.h"
#include "ui/common/cover_cache.h"

namespace {

// Layouts are inserted at the default cost of 1, so this is a number of layouts per cache; beyond
// it the least recently used are deleted.
constexpr int kLayoutBudget = 4000;

// Everything a layout depends on besides the width.
QString _bookKey(const BookRecord& b, bool withFormat) {
    // The separators keep neighbouring fields apart: title "ab" with author "c" and title "a" with
    // author "bc" give different keys. The sign after the id separates the layouts with and
    // without the format.
    return QString::number(b.id) + QLatin1Char(withFormat ? '+' : '|') + b.title + QChar(0x1F) +
           b.author + QChar(0x1F) + b.series.value_or(QString()) + QChar(0x1F) +
           QString::number(b.seriesIndex.value_or(-1)) + QChar(0x1F) +
           QString::number(static_cast<int>(b.status)) + QChar(0x1F) + QString::number(b.progress);
}

}  // namespace

BookTileDelegate::BookTileDelegate(Mode mode, QObject* parent, CoverCache* cache)
    : QStyledItemDelegate(parent), m_mode(mode), m_cache(cache ? cache : &CoverCache::shared()) {
    m_lists.setMaxCost(kLayoutBudget);
    m_grids.setMaxCost(kLayoutBudget);
}

void BookTileDelegate::setCellSize(QSizeF size) {
    m_cell = size;
    // The grid key lacks the cell size, so kept layouts would be found again at the old size. List
    // layouts do not depend on it.
    m_grids.clear();
}

void BookTileDelegate::setHovered(const QModelIndex& index, bool onInfo) {
    // Only records the state: the view has to repaint the affected rows. The persistent index
    // follows its row when rows move and turns invalid on a model reset.
    m_hovered = index;
    m_hoveredInfo = onInfo;
}

void BookTileDelegate::setPressed(const QModelIndex& index, bool onInfo) {
    m_pressed = index;
    m_pressedInfo = onInfo;
}

const BookListTileLayout& BookTileDelegate::listLayout(const BookRecord& book, qreal width,
                                                       bool withFormat) const {
    const QString key = QString::number(width) + QLatin1Char('|') + _bookKey(book, withFormat);
    if (BookListTileLayout* hit = m_lists.object(key)) return *hit;
    auto* layout = new BookListTileLayout(book, width, withFormat);
    // The cache owns the layout and may delete it on a later insert or clear, so the returned
    // reference is for immediate use.
    m_lists.insert(key, layout);
    return *layout;
}

const BookGridTileLayout& BookTileDelegate::gridLayout(const BookRecord& book,
                                                       bool withFormat) const {
    const QString key = _bookKey(book, withFormat);
    if (BookGridTileLayout* hit = m_grids.object(key)) return *hit;
    auto* layout = new BookGridTileLayout(book, m_cell, withFormat);
    m_grids.insert(key, layout);
    return *layout;
}

TileState BookTileDelegate::_state(const QModelIndex& index) const {
    TileState state;
    state.infoEnabled = m_infoEnabled;
    // The validity check matters because two invalid indexes compare equal.
    const bool hovered = m_hovered.isValid() && m_hovered == index;
    const bool pressed = m_pressed.isValid() && m_pressed == index;
    // The row and its button are highlighted in turn, not together: over the button only the info
    // flags are set.
    state.hovered = hovered && !m_hoveredInfo;
    state.infoHovered = hovered && m_hoveredInfo;
    state.pressed = pressed && !m_pressedInfo;
    state.infoPressed = pressed && m_pressedInfo;
    return state;
}

QRectF BookTileDelegate::infoRect(const QModelIndex& index, qreal width) const {
    const BookRecord* book = BookListModel::bookAt(index);
    if (!book || m_mode != Mode::list) return {};
    return listLayout(*book, width, BookListModel::titleRepeatsAt(index)).infoRect();
}

void BookTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const BookRecord* book = BookListModel::bookAt(index);
    if (!book) return;
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QPointF topLeft = option.rect.topLeft();
    const bool withFormat = BookListModel::titleRepeatsAt(index);
    if (m_mode == Mode::list)
        listLayout(*book, option.rect.width(), withFormat)
            .paint(*painter, topLeft, *book, _state(index), *m_cache);
    else
        gridLayout(*book, withFormat).paint(*painter, topLeft, *book, _state(index), *m_cache);
    painter->restore();
}

QSize BookTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    if (m_mode == Mode::grid) return m_cell.toSize();
    const BookRecord* book = BookListModel::bookAt(index);
    // Cut to a whole number like the rectangle in paint, so both calls make the same key and share
    // one layout if the view gives rows this width.
    const int width = static_cast<int>(m_listWidth);
    if (!book) return {width, static_cast<int>(BookListTileLayout::kMinHeight)};
    const bool withFormat = BookListModel::titleRepeatsAt(index);
    return {width, static_cast<int>(std::ceil(listLayout(*book, width, withFormat).height()))};
}

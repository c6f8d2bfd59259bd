/*
 * Draws titled groups of books as one scrolling column, either a list or a grid, inside a single
 * QListView. The model flattens the groups into rows (a header, a line of books, an end space),
 * the delegate measures and paints them, and _cellRect() and _hitAt() translate between positions
 * and books. Mouse gestures and keys find a book this way and emit signals, which actFor()
 * connects to the reading, menu and card actions. The rows depend on the mode and the column
 * count, so a change of groups, mode or columns goes through _rebuild().
 */
#include "ui/shelf/library/book_collection_view.h"

#include <QAbstractListModel>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/detached_task.h"
#include "l10n/app_messages.h"
#include "l10n/l10n.h"
#include "ui/common/book_tile_layouts.h"
#include "ui/common/cover_cache.h"
#include "ui/common/kit/elided_text.h"
#include "ui/common/kit/gesture_recognizer.h"
#include "ui/common/kit/keyboard_focus.h"
#include "ui/common/kit/plain_list_view.h"
#include "ui/common/kit/scroll_keeper.h"
#include "ui/shelf/library/book_actions.h"
#include "ui/shelf/library/book_card_screen.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr qreal kHeaderPadH = 16;
constexpr qreal kHeaderTop = 16;
constexpr qreal kHeaderBottom = 8;
constexpr int kHeaderLines = 2;
constexpr int kListBatch = 200;

// One row of the flat model.
struct Row {
    // A header row uses only its group and leaves count at 0. The end row adds blank space below
    // the last book and belongs to no group, though its group field reads 0, so check the kind
    // before using the other fields.
    enum class Kind { header, books, end };
    Kind kind = Kind::end;
    int group = 0;
    int first = 0;        // the first book of the row in its group
    int count = 0;        // books in the row: 1 in a list, up to the columns in a grid
    bool top = false;     // the group's first row of cells
    bool bottom = false;  // the group's last row of cells
};

// Both the height and the painting of a header come from here, so the text fits the row measured
// for it. The width is held at 0 or more for a column narrower than its padding.
ElidedText _headerText(const QString& title, qreal columnWidth) {
    return ElidedText(title, AppTheme::light().textStyle(TextRole::titleLarge),
                      std::max<qreal>(0, columnWidth - 2 * kHeaderPadH), kHeaderLines);
}

}  // namespace

class BookCollectionView::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    QList<BookGroup> groups;
    std::vector<Row> rows;

    // Cuts each group into rows of at most `columns` books. Seven books in three columns give rows
    // starting at 0, 3 and 6 with 3, 3 and 1 books; the first is marked top and the last bottom. A
    // titled group without books still gets its header. The reset calls enclose the change, so the
    // view drops its old indexes.
    void rebuild(bool grid, int columns) {
        beginResetModel();
        rows.clear();
        for (int g = 0; g < groups.size(); ++g) {
            const BookGroup& group = groups[g];
            if (group.title) rows.push_back({Row::Kind::header, g});
            const int books = static_cast<int>(group.books.size());
            // A step of at least 1 keeps the loop below moving forward.
            const int step = grid ? std::max(1, columns) : 1;
            for (int first = 0; first < books; first += step) {
                Row row{Row::Kind::books, g, first, std::min(step, books - first)};
                row.top = first == 0;
                row.bottom = first + step >= books;
                rows.push_back(row);
            }
        }
        // Added even when there are no groups, so after a rebuild the model has at least one row.
        rows.push_back({Row::Kind::end});
        endResetModel();
    }

    // Null for a header, the end row or a place out of range, which lets callers pass the result
    // of a missed hit. The pointer leads into `groups` and is good only until the groups are
    // replaced.
    const BookRecord* book(int row, int slot) const {
        if (row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
        const Row& r = rows[row];
        if (r.kind != Row::Kind::books || slot < 0 || slot >= r.count) return nullptr;
        return &groups[r.group].books[r.first + slot];
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    // The delegate paints from the rows directly; these texts serve other users of the model, such
    // as accessibility. A grid row is a single item, so it gives the titles of all its books,
    // joined by commas.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(rows.size())) return {};
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
        const Row& r = rows[index.row()];
        if (r.kind == Row::Kind::header) return groups[r.group].title.value_or(QString());
        if (r.kind == Row::Kind::books) {
            QStringList titles;
            for (int i = 0; i < r.count; ++i) titles << groups[r.group].books[r.first + i].title;
            return titles.join(QStringLiteral(", "));
        }
        return {};
    }
};

class BookCollectionView::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(BookCollectionView* view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const int width = m_view->viewport()->width();
        // Rounded up, so a fractional text height is not cut off at the bottom of its row.
        return {width, static_cast<int>(std::ceil(_height(index.row())))};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const Model& model = *m_view->m_model;
        if (index.row() >= static_cast<int>(model.rows.size())) return;
        const Row& r = model.rows[index.row()];
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        const qreal columnWidth = m_view->columnRect().width();
        // Centres the column in the row as _cellRect() does; the two must agree, or headers would
        // not line up with the books.
        const qreal left = option.rect.left() + (option.rect.width() - columnWidth) / 2;
        if (r.kind == Row::Kind::header) {
            const ElidedText text = _headerText(*model.groups[r.group].title, columnWidth);
            text.paint(*painter, QPointF(left + kHeaderPadH, option.rect.top() + kHeaderTop),
                       AppTheme::light().text);
        } else if (r.kind == Row::Kind::books) {
            for (int slot = 0; slot < r.count; ++slot) {
                const BookRecord& book = *model.book(index.row(), slot);
                const QRectF cell = m_view->_cellRect(index.row(), slot);
                const TileState state = _state(index.row(), slot);
                if (m_view->m_grid)
                    m_view->m_tiles->gridLayout(book).paint(*painter, cell.topLeft(), book, state,
                                                            m_view->m_tiles->cache());
                else
                    m_view->m_tiles->listLayout(book, cell.width())
                        .paint(*painter, cell.topLeft(), book, state, m_view->m_tiles->cache());
                // The keyboard's place is a group and an index, not a row, so it is compared with
                // the row's first book plus the slot. The ring lies outside a grid cell, but
                // inside a list cell, which fills the full height of its row and leaves no room
                // around it.
                if (m_view->hasFocus() && r.group == m_view->m_keyGroup &&
                    r.first + slot == m_view->m_keyIndex)
                    paintFocusRing(*painter, m_view->m_grid ? cell.adjusted(-4, -4, 4, 4)
                                                            : cell.adjusted(4, 2, -4, -2));
            }
        }
        painter->restore();
    }

private:
    qreal _height(int row) const {
        const Model& model = *m_view->m_model;
        if (row < 0 || row >= static_cast<int>(model.rows.size())) return 0;
        const Row& r = model.rows[row];
        const qreal columnWidth = m_view->columnRect().width();
        switch (r.kind) {
            case Row::Kind::header:
                return kHeaderTop +
                       _headerText(*model.groups[r.group].title, columnWidth).height() +
                       kHeaderBottom;
            case Row::Kind::books:
                if (!m_view->m_grid)
                    return m_view->m_tiles->listLayout(*model.book(row, 0), columnWidth).height();
                // The outer margin goes above the first row and below the last, and the gap
                // between rows is added below each of the others. A group with one row gets both
                // margins. _cellRect() skips the same top margin, so change the two together.
                return (r.top ? kGridMarginV : 0) + m_view->m_metrics.cellHeight +
                       (r.bottom ? kGridMarginV : kGridGap);
            case Row::Kind::end:
                return kEndSpace;
        }
        return 0;
    }

    // The information button and the rest of the tile are exclusive: while the pointer is on the
    // button, only the button looks hovered or pressed.
    TileState _state(int row, int slot) const {
        TileState state;
        const Hit& hovered = m_view->m_hovered;
        const Hit& pressed = m_view->m_pressed;
        const qsizetype index = m_view->m_model->rows[row].first + slot;
        const bool isHovered = hovered.row == row && hovered.index == index;
        const bool isPressed = pressed.row == row && pressed.index == index;
        state.hovered = isHovered && !hovered.info;
        state.infoHovered = isHovered && hovered.info;
        state.pressed = isPressed && !pressed.info;
        state.infoPressed = isPressed && pressed.info;
        return state;
    }

    BookCollectionView* m_view;
};

// Rounds the number of columns up and shrinks the cells to fill the width exactly. A usable width
// of 2.5 steps gives 3 columns, and what is left after two gaps is divided by 3. The lower limits
// keep the columns and the cell width at 1 or more in a very narrow window.
BookCollectionView::GridMetrics BookCollectionView::gridMetrics(qreal columnWidth) {
    GridMetrics metrics;
    const qreal available = std::max<qreal>(1, columnWidth - 2 * kGridMarginH);
    metrics.columns = std::max(1, static_cast<int>(std::ceil(available / kCellStep)));
    metrics.cellWidth =
        std::max<qreal>(1, (available - (metrics.columns - 1) * kGridGap) / metrics.columns);
    metrics.cellHeight = std::round(metrics.cellWidth / kCellRatio);
    return metrics;
}

BookCollectionView::BookCollectionView(QWidget* parent, CoverCache* cache) : QListView(parent) {
    setObjectName(QStringLiteral("book-collection"));
    m_model = new Model(this);
    m_delegate = new Delegate(this);
    m_tiles = std::make_unique<BookTileLayouts>(cache);
    setModel(m_model);
    setItemDelegate(m_delegate);
    makePlainListView(*this);
    setViewMode(QListView::ListMode);
    // Headers, rows of books and the end space differ in height, so each row has to be measured by
    // itself.
    setUniformItemSizes(false);
    setLayoutMode(QListView::Batched);
    setBatchSize(kListBatch);
    // The metrics are needed before the rebuild at the end of the constructor, which takes the
    // column count from them.
    m_metrics = gridMetrics(columnRect().width());
    m_tiles->setCellSize(QSizeF(m_metrics.cellWidth, m_metrics.cellHeight));

    // Attached to the viewport, so its positions are in the coordinates that _hitAt() expects.
    m_gestures = new GestureRecognizer(viewport());
    m_gestures->setContextClickAsLongPress(true);
    connect(m_gestures, &GestureRecognizer::pressedChanged, this,
            [this](bool pressed, QPointF position) {
                m_pressed = pressed ? _hitAt(position) : Hit{};
                viewport()->update();
            });
    // The keyboard goes to the book a click or a long press acts on, so the focus comes back
    // to its row when the screen it opens closes. Copies: what is opened may reload the groups.
    connect(m_gestures, &GestureRecognizer::tapped, this, [this](QPointF position) {
        const Hit hit = _hitAt(position);
        // A hit holds the book's index in its group, while book() takes a slot in the row, so the
        // row's first index is subtracted. A press beside the books gives null and is ignored.
        const BookRecord* book = m_model->book(hit.row, int(hit.index - _firstOf(hit.row)));
        if (!book) return;
        const BookRecord chosen = *book;
        _putKeyboardOn(hit.group, hit.index);
        if (hit.info)
            Q_EMIT bookInfoRequested(chosen);
        else
            Q_EMIT bookTapped(chosen);
    });
    connect(m_gestures, &GestureRecognizer::longPressed, this, [this](QPointF position) {
        const Hit hit = _hitAt(position);
        const BookRecord* book = m_model->book(hit.row, int(hit.index - _firstOf(hit.row)));
        if (!book) return;
        const BookRecord chosen = *book;
        _putKeyboardOn(hit.group, hit.index);
        Q_EMIT bookLongPressed(chosen);
    });
    m_place = new ScrollKeeper(this);
    // A finished cover only needs a repaint; the rows keep their sizes.
    connect(&m_tiles->cache(), &CoverCache::coverReady, viewport(), qOverload<>(&QWidget::update));
    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, [this] {
        // The stored tile layouts go first, so that the new layout measures texts in the new
        // language.
        m_tiles->clearLayouts();
        _relayout();
    });
    m_model->rebuild(m_grid, m_metrics.columns);
}

BookCollectionView::~BookCollectionView() = default;

// Call it once for a view: a second call would connect the signals again and start each action
// twice. The connections end with `screen`, and the QPointer lets an action already running notice
// that the screen is gone.
void BookCollectionView::actFor(QWidget* screen) {
    QPointer<QWidget> context(screen);
    connect(this, &BookCollectionView::bookTapped, screen, [context](const BookRecord& book) {
        startDetached(readBook(context, book), QStringLiteral("Opening a book"));
    });
    connect(this, &BookCollectionView::bookLongPressed, screen, [context](const BookRecord& book) {
        startDetached(showBookMenu(context, book), QStringLiteral("The book menu"));
    });
    connect(
        this, &BookCollectionView::bookInfoRequested, screen, [context](const BookRecord& book) {
            startDetached(openBookCard(context, book.id), QStringLiteral("Opening a book card"));
        });
}

// Gives 0 for a row outside the model, so a missed hit can be converted without a check here;
// book() then refuses the row.
int BookCollectionView::_firstOf(int row) const {
    if (row < 0 || row >= static_cast<int>(m_model->rows.size())) return 0;
    return m_model->rows[row].first;
}

void BookCollectionView::setGroups(QList<BookGroup> groups) {
    // New content keeps the place the user scrolled to (a reload after a status change or a
    // deletion); list rows are measured in batches, so the place is taken back once the
    // laid-out part reaches it.
    m_place->remember();
    // From here until _rebuild() the rows still describe the old groups, so nothing in between may
    // look up a book through them.
    m_model->groups = std::move(groups);
    // A hit names a row and an index, which may belong to another book after the reload.
    m_hovered = {};
    m_pressed = {};
    // The keyboard stays on its book wherever the book went; a book gone leaves it nowhere.
    m_keyGroup = m_keyIndex = -1;
    if (m_keyBookId) {
        // Searches by id, since the index may have changed. The search stops at the first match,
        // so a book present in several groups is taken in the first of them.
        for (qsizetype g = 0; g < m_model->groups.size() && m_keyGroup < 0; ++g) {
            const QList<BookRecord>& books = m_model->groups[g].books;
            for (qsizetype i = 0; i < books.size(); ++i)
                if (books[i].id == *m_keyBookId) {
                    m_keyGroup = g;
                    m_keyIndex = i;
                    break;
                }
        }
        if (m_keyGroup < 0) m_keyBookId.reset();
    }
    // Without keeping the place, because m_place remembers and restores the scroll position around
    // this call.
    _rebuild(false);
    m_place->restore();
}

const QList<BookGroup>& BookCollectionView::groups() const { return m_model->groups; }

void BookCollectionView::setGrid(bool grid) {
    if (grid == m_grid) return;
    m_grid = grid;
    // Rows of cells cost nothing to measure; list rows lay their texts out, in batches.
    setLayoutMode(grid ? QListView::SinglePass : QListView::Batched);
    m_hovered = {};
    m_pressed = {};
    // A scroll position from one mode means nothing in the other, where the rows have other
    // heights, so the new mode starts at the top.
    m_place->forget();
    _rebuild(false);
    verticalScrollBar()->setValue(0);
}

// Limits the column to kMaxWidth and centres it: a viewport 200 pixels wider than the limit leaves
// 100 on each side. Measuring, painting and hit tests all take the column from here.
QRect BookCollectionView::columnRect() const {
    const QRect area = viewport()->rect();
    const int width = std::min(area.width(), kMaxWidth);
    return {area.left() + (area.width() - width) / 2, area.top(), width, area.height()};
}

BookCollectionView::GridMetrics BookCollectionView::currentGrid() const { return m_metrics; }

// The result is in viewport coordinates and moves as the view scrolls. A list has one book per
// row, so the slot is ignored there. In a grid, slot 2 starts two cell widths and two gaps to the
// right of the margin. It is empty for a row out of range or one without a valid place in the
// layout.
QRectF BookCollectionView::_cellRect(int row, int slot) const {
    if (row < 0 || row >= static_cast<int>(m_model->rows.size())) return {};
    const QRect rect = visualRect(m_model->index(row));
    if (!rect.isValid()) return {};
    const QRect column = columnRect();
    const qreal left = rect.left() + (rect.width() - column.width()) / 2.0;
    if (!m_grid) return QRectF(left, rect.top(), column.width(), rect.height());
    const Row& r = m_model->rows[row];
    const qreal x = left + kGridMarginH + slot * (m_metrics.cellWidth + kGridGap);
    const qreal y = rect.top() + (r.top ? kGridMarginV : 0);
    return {x, y, m_metrics.cellWidth, m_metrics.cellHeight};
}

BookCollectionView::Hit BookCollectionView::_hitAt(QPointF position) const {
    const QModelIndex index = indexAt(position.toPoint());
    if (!index.isValid()) return {};
    const int row = index.row();
    const Row& r = m_model->rows[row];
    if (r.kind != Row::Kind::books) return {};
    for (int slot = 0; slot < r.count; ++slot) {
        const QRectF cell = _cellRect(row, slot);
        // A valid row is not enough: the margins and gaps of a grid belong to the row but to no
        // book.
        if (!cell.contains(position)) continue;
        Hit hit{row, r.group, r.first + slot, false};
        if (!m_grid) {
            const BookRecord& book = *m_model->book(row, slot);
            const QRectF info =
                m_tiles->listLayout(book, cell.width()).infoRect().translated(cell.topLeft());
            // The layout gives the button's area relative to its tile, so it is moved to the cell
            // before the test. Grid tiles skip this, and their hits never have `info` set.
            hit.info = info.contains(position);
        }
        return hit;
    }
    return {};
}

// Null where there is no book. The pointer leads into the stored groups, so copy the record before
// anything that may call setGroups().
const BookRecord* BookCollectionView::bookAt(QPoint position) const {
    const Hit hit = _hitAt(position);
    return m_model->book(hit.row, int(hit.index - _firstOf(hit.row)));
}

namespace {
// The model row that shows a book, or -1.
int _rowOf(const std::vector<Row>& rows, qsizetype group, qsizetype index) {
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const Row& r = rows[row];
        if (r.kind == Row::Kind::books && r.group == group && index >= r.first &&
            index < r.first + r.count)
            return row;
    }
    return -1;
}
}  // namespace

QRect BookCollectionView::bookRect(qsizetype group, qsizetype index) const {
    const int row = _rowOf(m_model->rows, group, index);
    if (row < 0) return {};
    // Widened to whole pixels, so the result covers the full fractional cell.
    return _cellRect(row, int(index - m_model->rows[row].first)).toAlignedRect();
}

QRect BookCollectionView::infoRect(qsizetype group, qsizetype index) const {
    if (m_grid) return {};
    const int row = _rowOf(m_model->rows, group, index);
    if (row < 0) return {};
    const QRectF cell = _cellRect(row, 0);
    if (cell.isEmpty()) return {};
    const BookRecord& book = *m_model->book(row, 0);
    return m_tiles->listLayout(book, cell.width())
        .infoRect()
        .translated(cell.topLeft())
        .toAlignedRect();
}

void BookCollectionView::scrollToBook(qsizetype group, qsizetype index) {
    const int row = _rowOf(m_model->rows, group, index);
    if (row >= 0) scrollTo(m_model->index(row), QAbstractItemView::PositionAtTop);
}

// The place is kept as a book, not as a row number, because rows are cut differently after a
// change of columns. Going from 3 to 4 columns, a top row that began with book 6 is gone; book 6
// is now in the row starting at 4, and that row is scrolled to the top. When a header is at the
// top, no place is kept.
void BookCollectionView::_rebuild(bool keepPlace) {
    // The first book in view before, to bring back into view after.
    std::optional<std::pair<int, int>> place;
    if (keepPlace) {
        const QModelIndex top = indexAt(QPoint(viewport()->width() / 2, 1));
        if (top.isValid()) {
            const Row& r = m_model->rows[top.row()];
            if (r.kind == Row::Kind::books) place = std::pair{r.group, r.first};
        }
    }
    m_model->rebuild(m_grid, m_metrics.columns);
    if (place) scrollToBook(place->first, place->second);
}

// Enough when only sizes change and the rows still hold the same books; otherwise _rebuild() is
// needed.
void BookCollectionView::_relayout() { scheduleDelayedItemsLayout(); }

void BookCollectionView::resizeEvent(QResizeEvent* event) {
    const int before = columnRect().width();
    QListView::resizeEvent(event);
    const int width = columnRect().width();
    const GridMetrics metrics = gridMetrics(width);
    if (!(metrics == m_metrics)) {
        const bool columnsChanged = metrics.columns != m_metrics.columns;
        m_metrics = metrics;
        m_tiles->setCellSize(QSizeF(metrics.cellWidth, metrics.cellHeight));
        // Only a grid cuts its rows by columns. A list still stores the new metrics above, so a
        // later setGrid() builds with the right column count. Here the model reset brings a new
        // layout with it, hence the early return.
        if (m_grid && columnsChanged) {
            _rebuild(true);
            return;
        }
    }
    if (width != before) _relayout();
}

void BookCollectionView::mouseMoveEvent(QMouseEvent* event) {
    QListView::mouseMoveEvent(event);
    m_hovered = _hitAt(event->position());
    viewport()->update();
}

void BookCollectionView::leaveEvent(QEvent* event) {
    QListView::leaveEvent(event);
    m_hovered = {};
    viewport()->update();
}

bool BookCollectionView::viewportEvent(QEvent* event) {
    // The other viewport events, painting and mouse input among them, must reach the base class,
    // which passes them to their handlers.
    if (event->type() != QEvent::ToolTip) return QListView::viewportEvent(event);
    // The painted information button has the tooltip a real one would have.
    auto* help = static_cast<QHelpEvent*>(event);
    if (_hitAt(help->pos()).info)
        QToolTip::showText(help->globalPos(), L10n::current().text(msg::tileBookCardTooltip),
                           viewport());
    else
        QToolTip::hideText();
    return true;
}

std::optional<std::pair<qsizetype, qsizetype>> BookCollectionView::keyboardBook() const {
    if (!_keyboardRecord()) return std::nullopt;
    return std::pair{m_keyGroup, m_keyIndex};
}

// Checks the stored place against the present groups at each call, so -1 or an index past the end
// gives null.
const BookRecord* BookCollectionView::_keyboardRecord() const {
    if (m_keyGroup < 0 || m_keyGroup >= m_model->groups.size()) return nullptr;
    const QList<BookRecord>& books = m_model->groups[m_keyGroup].books;
    if (m_keyIndex < 0 || m_keyIndex >= books.size()) return nullptr;
    return &books[m_keyIndex];
}

void BookCollectionView::_putKeyboardOn(qsizetype group, qsizetype index) {
    m_keyGroup = group;
    m_keyIndex = index;
    const BookRecord* book = _keyboardRecord();
    // The id is kept besides the place, because setGroups() needs it to find the book again after
    // a reload.
    m_keyBookId = book ? std::optional<std::int64_t>(book->id) : std::nullopt;
    const int row = _rowOf(m_model->rows, group, index);
    // Scrolls only if the row is not fully in view, so a click on a visible book does not move the
    // content.
    if (row >= 0) scrollTo(m_model->index(row), QAbstractItemView::EnsureVisible);
    viewport()->update();
}

// Computes where a key would take the keyboard without moving it. None means the key has no use
// here, and keyPressEvent() then passes it on.
std::optional<std::pair<qsizetype, qsizetype>> BookCollectionView::_keyTarget(int key) const {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            break;
        default:
            return std::nullopt;
    }
    const std::vector<Row>& rows = m_model->rows;
    // The rows of books, top to bottom.
    std::vector<int> bookRows;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        if (rows[row].kind == Row::Kind::books) bookRows.push_back(row);
    if (bookRows.empty()) return std::nullopt;
    const auto first = [&](int row) {
        return std::pair<qsizetype, qsizetype>{rows[row].group, rows[row].first};
    };
    const auto last = [&](int row) {
        return std::pair<qsizetype, qsizetype>{rows[row].group,
                                               rows[row].first + rows[row].count - 1};
    };
    if (key == Qt::Key_Home) return first(bookRows.front());
    if (key == Qt::Key_End) return last(bookRows.back());
    const int row = _rowOf(rows, m_keyGroup, m_keyIndex);
    // With the keyboard on no book, the remaining movement keys start at the first one.
    if (row < 0) return first(bookRows.front());
    const auto at = std::find(bookRows.begin(), bookRows.end(), row);
    // Counts rows of books only, so moving up or down steps over headers and into the next group.
    const qsizetype place = at - bookRows.begin();
    const int slot = int(m_keyIndex - rows[row].first);
    // The same place in another row of books (the last book of a shorter row).
    const auto inRow = [&](qsizetype target) {
        const Row& r =
            rows[bookRows[std::clamp<qsizetype>(target, 0, qsizetype(bookRows.size()) - 1)]];
        // From slot 2, a row of two books gives min(2, 1) = 1, its last book. The target row is
        // clamped, so Up in the first row returns the same book; the key then counts as used and
        // does not go on to the screen.
        return std::pair<qsizetype, qsizetype>{r.group, r.first + std::min(slot, r.count - 1)};
    };
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            // A list has nothing beside a book, so these keys are left to the screen.
            if (!m_grid) return std::nullopt;
            const bool right = key == Qt::Key_Right;
            if (right && slot + 1 < rows[row].count) return std::pair{m_keyGroup, m_keyIndex + 1};
            if (!right && slot > 0) return std::pair{m_keyGroup, m_keyIndex - 1};
            // Over the row's edge to the next or the previous row.
            if (right && place + 1 < qsizetype(bookRows.size())) return first(bookRows[place + 1]);
            if (!right && place > 0) return last(bookRows[place - 1]);
            return std::nullopt;
        }
        case Qt::Key_Up:
            return inRow(place - 1);
        case Qt::Key_Down:
            return inRow(place + 1);
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // As many rows as a screen holds, measured at the keyboard's row.
            const int height = std::max(1, visualRect(m_model->index(row)).height());
            // A viewport of 600 pixels and rows of 100 move by 6 rows. The lower limits avoid a
            // division by zero and make a row taller than the viewport still move by one.
            const qsizetype step = std::max(1, viewport()->height() / height);
            return inRow(key == Qt::Key_PageDown ? place + step : place - step);
        }
        default:
            return std::nullopt;
    }
}

void BookCollectionView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool menu =
        key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (isActivationKey(key, event->modifiers()) || menu) {
        // Accepted before the checks, so these keys stay here even with no book chosen. A key held
        // down acts only once, since its repeats are dropped below.
        event->accept();
        const BookRecord* book = _keyboardRecord();
        if (!book || event->isAutoRepeat()) return;
        // A copy: what it opens may reload the groups.
        const BookRecord chosen = *book;
        if (menu)
            Q_EMIT bookLongPressed(chosen);
        else
            Q_EMIT bookTapped(chosen);
        return;
    }
    // Combinations with these modifiers are left to others, such as shortcuts. Shift is not among
    // them, so Shift with an arrow moves like the arrow alone.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();
        return;
    }
    const std::optional<std::pair<qsizetype, qsizetype>> target = _keyTarget(key);
    if (!target) {
        // Keys the view does not use go on to the screen (Escape).
        event->ignore();
        return;
    }
    event->accept();
    _putKeyboardOn(target->first, target->second);
}

void BookCollectionView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    // A mouse click is left out because the tap handler puts the keyboard on the clicked book;
    // choosing one here first could scroll the view under the pointer.
    if (!_keyboardRecord() && event->reason() != Qt::MouseFocusReason) {
        // The first book in view, else the first of all.
        const int x = columnRect().center().x();
        // Probes down the middle of the column every 8 pixels, passing over headers. The first row
        // of books found ends the loop, because _putKeyboardOn() makes _keyboardRecord() non-null.
        for (int y = 0; y < viewport()->height() && !_keyboardRecord(); y += 8) {
            const QModelIndex index = indexAt(QPoint(x, y));
            if (!index.isValid()) continue;
            const Row& r = m_model->rows[index.row()];
            if (r.kind == Row::Kind::books) _putKeyboardOn(r.group, r.first);
        }
        if (!_keyboardRecord())
            if (const auto start = _keyTarget(Qt::Key_Home))
                _putKeyboardOn(start->first, start->second);
    }
    viewport()->update();
}

void BookCollectionView::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    // The delegate draws the ring only while the view has the focus, so a repaint removes it.
    viewport()->update();
}

#include "moc_book_collection_view.cpp"

/*
 * Turns the book's nested contents into flat rows and shows them in the reader's sheet. openToc
 * flattens the tree, finds the row of the chapter being read and gives both to a TocList built
 * inside the sheet; an empty contents gives a message instead. The model serves titles, levels and
 * the current mark out of the list's own rows, and the delegate paints from those roles. The list
 * takes its starting scroll place once, when its scroll range is complete. A picked row comes back
 * to the handler in openToc, which closes the sheet before it moves the reader.
 */
#include "ui/reader/panels/toc_handler.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "formats/toc_builder.h"
#include "l10n/l10n.h"
#include "l10n/library_messages.h"
#include "l10n/reader_panels_messages.h"
#include "l10n/reader_screen_messages.h"
#include "reader/layout/paginator.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/elided_text.h"
#include "ui/common/kit/icons.h"
#include "ui/common/kit/keyboard_focus.h"
#include "ui/common/kit/plain_list_view.h"
#include "ui/reader/handle/reader_handle.h"
#include "ui/reader/panels/reader_sheet.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kLeft = 24;
constexpr int kLevelIndent = 16;
constexpr int kRight = 16;
constexpr int kSign = 16;
constexpr int kSignGap = 8;
constexpr int kEmptyPadding = 24;

constexpr int levelRole = TocList::kLevelRole;
constexpr int currentRole = TocList::kCurrentRole;

// Holds the rows by reference, so they must stay in place and unchanged while the view reads them:
// nothing here announces a change.
class TocModel : public QAbstractListModel {
public:
    TocModel(const QList<TocRow>& rows, int current, QObject* parent)
        : QAbstractListModel(parent), m_rows(rows), m_current(current) {}
    int rowCount(const QModelIndex& parent) const override {
        // The list is flat: a valid parent is itself a row, and rows have no children.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size()) return {};
        const TocRow& row = m_rows[index.row()];
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                return TocList::shownTitle(row);
            case levelRole:
                return row.level;
            case currentRole:
                return index.row() == m_current;
            default:
                return {};
        }
    }

private:
    const QList<TocRow>& m_rows;
    int m_current;
};

qreal _titleSize(int level) { return level == 0 ? 16 : 15; }

QFont _titleFont(int level, bool current) {
    return themeFont(AppTheme::textFamily(), _titleSize(level), level == 0 || current ? 600 : 400);
}

// Titles are laid out for the list's width when a row is first painted and kept until the
// width changes, so a long contents costs only the rows on screen.
class TocDelegate : public QStyledItemDelegate {
public:
    explicit TocDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), TocList::kRowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const AppTheme& theme = AppTheme::light();
        const QRect box = option.rect;
        const bool current = index.data(currentRole).toBool();
        const int level = index.data(levelRole).toInt();
        p->save();
        if (current)
            p->fillRect(box, theme.primaryContainer);
        else if (option.state & QStyle::State_MouseOver)
            p->fillRect(box, theme.focusHighlight());
        // The row the keys move and Return opens.
        if (option.state & QStyle::State_HasFocus)
            paintFocusRing(*p, QRectF(box).adjusted(4, 2, -4, -2));
        // A row two levels down starts 24 + 2 * 16 = 56 from the row's edge; if it is current, the
        // sign and its gap take 16 + 8 more and the title starts at 80.
        int left = box.left() + kLeft + kLevelIndent * std::max(0, level);
        const QColor colour = current ? theme.onPrimaryContainer : theme.text;
        if (current) {
            paintKitIcon(*p, QRectF(left, box.top() + (box.height() - kSign) / 2.0, kSign, kSign),
                         KitIcon::bookmarkFilled, colour);
            left += kSign + kSignGap;
        }
        // QRect::right() is the last pixel inside the box, hence the + 1. In a row 360 wide at
        // level 1 the title gets 360 - 16 - 40 = 304; deep nesting cannot push it below 24.
        const qreal width = std::max(24, box.right() + 1 - kRight - left);
        const ElidedText& title = _title(index, width, level, current);
        title.paint(*p, QPointF(left, box.top() + (box.height() - title.height()) / 2.0), colour);
        p->restore();
    }

private:
    const ElidedText& _title(const QModelIndex& index, qreal width, int level, bool current) const {
        if (width != m_width) {
            m_width = width;
            m_titles.clear();
        }
        auto it = m_titles.find(index.row());
        if (it == m_titles.end()) {
            const QFont font = _titleFont(level, current);
            it = m_titles.insert(index.row(), ElidedText(index.data().toString(), font,
                                                         _titleSize(level) * 1.3, width, 2));
        }
        return *it;
    }

    mutable qreal m_width = 0;
    mutable QHash<int, ElidedText> m_titles;
};

}  // namespace

// Each frame remembers the next entry to visit in one list of siblings. For A with children A1 and
// A2, followed by B: A is added at level 0 and its children are pushed, A1 and A2 follow at level
// 1, their frame is removed, and the first frame goes on with B at level 0.
QList<TocRow> flattenToc(const QList<TocEntry>& entries, int level) {
    QList<TocRow> rows;
    // Depth first with an explicit stack, so a contents nested very deeply cannot exhaust it.
    struct Frame {
        const QList<TocEntry>* entries;
        qsizetype next;
        int level;
    };
    QList<Frame> stack{{&entries, 0, level}};
    while (!stack.isEmpty()) {
        Frame& top = stack.last();
        if (top.next >= top.entries->size()) {
            stack.removeLast();
            continue;
        }
        // `next` moves on before the children are pushed, so the frame resumes at the following
        // sibling. `entry` refers into the tree, not the stack, and stays valid when the append
        // below moves the frames; `top` does not.
        const TocEntry& entry = (*top.entries)[top.next++];
        const int depth = top.level;
        rows.append({entry, depth});
        if (!entry.children.isEmpty()) stack.append({&entry.children, 0, depth + 1});
    }
    return rows;
}

// Both block and title must match, because several entries may point at the same block; of equal
// ones the first wins.
int currentTocRow(const QList<TocRow>& rows, const std::optional<TocEntry>& chapter) {
    if (!chapter) return -1;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].entry.blockIndex == chapter->blockIndex &&
            rows[i].entry.title == chapter->title)
            return int(i);
    return -1;
}

QString chapterLineText(const TocEntry& entry) { return oneLineTitle(entry); }

TocList::TocList(QList<TocRow> rows, int current, QWidget* parent)
    : QListView(parent), m_rows(std::move(rows)), m_current(current) {
    setObjectName(QStringLiteral("toc-list"));
    makePlainListView(*this);
    setUniformItemSizes(true);
    // The model is given the member, not the parameter, which has been moved from by now.
    setModel(new TocModel(m_rows, m_current, this));
    setItemDelegate(new TocDelegate(this));
    // With hover events the viewport repaints the row under the mouse, which the delegate sees as
    // State_MouseOver.
    viewport()->setAttribute(Qt::WA_Hover);
    const auto pick = [this](const QModelIndex& index) {
        if (index.row() < m_rows.size()) Q_EMIT picked(m_rows[index.row()]);
    };
    connect(this, &QListView::clicked, this, pick);
    activateOnEnter(*this, pick);
    // The keys start at the current chapter, without scrolling to it when shown: the list
    // places it third from the top itself.
    if (m_current >= 0 && m_current < m_rows.size()) {
        setAutoScroll(false);
        // NoUpdate moves the keyboard's row without selecting it.
        selectionModel()->setCurrentIndex(model()->index(m_current, 0),
                                          QItemSelectionModel::NoUpdate);
        // On again, so that later key moves scroll their row into view.
        setAutoScroll(true);
    }
}

// Two rows stay above the current one: row 5 gives 52 * 3 = 156, while rows 1 and 2 clamp to 0, as
// does -1 for no current row.
int TocList::initialOffset(int current, int rowCount) {
    if (current <= 0) return 0;
    return kRowHeight * std::clamp(current - 2, 0, rowCount);
}

QString TocList::shownTitle(const TocRow& row) {
    const QString title = chapterLineText(row.entry);
    return title.isEmpty() ? L10n::current().text(msg::untitledBook) : title;
}

void TocList::updateGeometries() {
    QListView::updateGeometries();
    // The start place is taken once the rows have their whole scroll range, before the first
    // paint.
    const int range = std::max(0, kRowHeight * int(m_rows.size()) - viewport()->height());
    // The range is compared in pixels: 20 rows in a viewport 520 high need a maximum of 1040 - 520
    // = 520. Until the bar reports that, setValue could be cut short by a smaller range.
    if (!m_placed && viewport()->height() > 0 && verticalScrollBar()->maximum() == range) {
        // Taken only once, so a later resize does not throw away the place the user has scrolled
        // to.
        m_placed = true;
        // Near the end the bar itself limits the offset: row 18 of those 20 asks for 832 and gets
        // 520.
        verticalScrollBar()->setValue(initialOffset(m_current, int(m_rows.size())));
    }
}

QCoro::Task<> openToc(QWidget* context, ReaderHandle& reader) {
    reader.hideMenu();
    if (!reader.document()) co_return;
    // The builder captures these rows by value, so the panel does not read the document's contents
    // again.
    QList<TocRow> rows = flattenToc(reader.document()->toc());
    std::optional<TocEntry> chapter;
    // Without a paginator the chapter stays empty and no row is marked.
    if (Paginator* paginator = reader.paginator())
        chapter = paginator->chapterOf(reader.position());
    const int current = currentTocRow(rows, chapter);
    // The handle is a plain pointer and the sheet may outlast the reader; this guard tells whether
    // it may still be used.
    QPointer<QObject> alive(reader.handleObject());
    ReaderHandle* handle = &reader;
    auto shown = showReaderSheet(
        context, L10n::current().text(msg::readerMenuContents),
        [rows, current, alive, handle](ReaderSheetFrame& frame) -> QWidget* {
            if (rows.isEmpty())
                return centredPart(panelMessage(QStringLiteral("toc-empty"),
                                                L10n::current().text(msg::panelNoContents)),
                                   kEmptyPadding);
            auto* list = new TocList(rows, current);
            QPointer<ReaderSheetFrame> sheet(&frame);
            QObject::connect(list, &TocList::picked, list,
                             [sheet, alive, handle](const TocRow& row) {
                                 // Copied out before the close: `row` belongs to the list, which
                                 // may go away with the sheet.
                                 const ReadingPosition target{row.entry.blockIndex, 0};
                                 if (sheet) sheet->close();
                                 if (alive) handle->goTo(target);
                             });
            return list;
        });
    co_await shown;
}

#include "moc_toc_handler.cpp"

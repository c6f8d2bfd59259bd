/*
 * Shows a PDF's outline as a list of rows to pick from, or a text when it has no entries.
 * OutlineModel hands out title, page, depth and selection by role; OutlineDelegate measures and
 * paints the rows from its own copy of the same entries, so a row number must mean the same entry
 * in both. A click travels from the list through picked to the lambda in open, which closes the
 * sheet and then calls the caller's function. The widget's own height comes from the same
 * _layoutRow that the delegate uses. The outline and the current page are fixed at construction.
 */
#include "ui/pdf/pdf_outline_sheet.h"

#include <QAbstractListModel>
#include <QFontMetricsF>
#include <QHash>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "l10n/l10n.h"
#include "l10n/pdf_messages.h"
#include "l10n/reader_messages.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/elided_text.h"
#include "ui/common/kit/sheet_header.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kPadding = 24;
constexpr int kLevelIndent = 16;
constexpr int kGap = 16;
constexpr int kVertical = 12;
constexpr int kMinRow = 48;
constexpr int kBottom = 16;

enum Role { pageRole = Qt::UserRole + 1, depthRole, selectedRole };

class OutlineModel : public QAbstractListModel {
public:
    OutlineModel(QList<PdfOutlineItem> items, int currentPage, QObject* parent)
        : QAbstractListModel(parent), m_items(std::move(items)), m_current(currentPage) {}
    // A valid parent is a row, and the rows of a flat list have no children, hence 0.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(m_items.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_items.size()) return {};
        const PdfOutlineItem& item = m_items[index.row()];
        switch (role) {
            case Qt::DisplayRole:
                return item.title;
            case pageRole:
                return item.page;
            case depthRole:
                return item.depth;
            // Compared by page, so several entries on the current page are all selected.
            case selectedRole:
                return item.page == m_current;
            default:
                return {};
        }
    }

private:
    QList<PdfOutlineItem> m_items;
    int m_current;
};

// The pieces of one row at one width.
struct Row {
    ElidedText title;
    QString number;
    qreal numberWidth = 0;
    int left = 0;
    int height = kMinRow;
};

// At width 360, a depth-1 entry with a 20-pixel page number starts at 24 + 16 = 40 and leaves 360
// - 40 - 24 - 16 - 20 = 260 for the title. Deep nesting can use up the row, so the title keeps at
// least 24. A title 40 high gives a row of 40 + 2 * 12 = 64; one 20 high would give 44 and is
// raised to 48.
Row _layoutRow(const PdfOutlineItem& item, int width) {
    const AppTheme& theme = AppTheme::light();
    Row row;
    row.number = QString::number(item.page);
    row.numberWidth = QFontMetricsF(theme.font(TextRole::bodyMedium)).horizontalAdvance(row.number);
    row.left = kPadding + kLevelIndent * std::max(0, item.depth);
    const qreal titleWidth =
        std::max<qreal>(24, width - row.left - kPadding - kGap - row.numberWidth);
    row.title = ElidedText(item.title, theme.textStyle(TextRole::bodyLarge), titleWidth, 2);
    row.height = std::max(kMinRow, int(std::ceil(row.title.height())) + 2 * kVertical);
    return row;
}

// Rows are laid out for the width of the list's viewport, read when they are asked for, and
// kept until that width changes.
class OutlineDelegate : public QStyledItemDelegate {
public:
    OutlineDelegate(QList<PdfOutlineItem> items, QListView* view)
        : QStyledItemDelegate(view), m_items(std::move(items)), m_view(view) {}

    // The returned reference points into m_rows, so use it before the next call, which may clear
    // or grow the hash and leave it dangling.
    const Row& row(int index, int width) const {
        if (width != m_width) {
            m_width = width;
            m_rows.clear();
        }
        auto it = m_rows.find(index);
        if (it == m_rows.end()) it = m_rows.insert(index, _layoutRow(m_items[index], width));
        return *it;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const int width = std::max(1, m_view->viewport()->width());
        return {width, row(index.row(), width).height};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const AppTheme& theme = AppTheme::light();
        const QRect box = option.rect;
        const Row& r = row(index.row(), box.width());
        const bool selected = index.data(selectedRole).toBool();
        p->save();
        if (selected)
            p->fillRect(box, theme.primaryContainer);
        else if (option.state & QStyle::State_MouseOver)
            p->fillRect(box, theme.focusHighlight());
        const QColor colour = selected ? theme.secondary : theme.text;
        const qreal top = box.top() + (box.height() - r.title.height()) / 2.0;
        r.title.paint(*p, QPointF(box.left() + r.left, top), colour);
        p->setFont(theme.font(TextRole::bodyMedium));
        p->setPen(selected ? theme.secondary : theme.muted());
        // QRect::right() is one less than the true edge, hence the + 1. The rectangle is one pixel
        // wider than the number on each side, so rounding of the measured width does not clip it.
        p->drawText(QRectF(box.right() + 1 - kPadding - r.numberWidth - 1, box.top(),
                           r.numberWidth + 2, box.height()),
                    Qt::AlignRight | Qt::AlignVCenter, r.number);
        p->restore();
    }

private:
    QList<PdfOutlineItem> m_items;
    QListView* m_view;
    // Mutable because sizeHint and paint are const in Qt's interface, yet fill the cache through
    // row().
    mutable int m_width = 0;
    mutable QHash<int, Row> m_rows;
};

}  // namespace

PdfOutlineSheet::PdfOutlineSheet(QList<PdfOutlineItem> outline, int currentPage, QWidget* parent)
    : QWidget(parent), m_outline(std::move(outline)), m_currentPage(currentPage) {
    setObjectName(QStringLiteral("pdf-outline-sheet"));
    const AppLocalizations& l = L10n::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new SheetHeader(l.text(msg::pdfContents), l.text(msg::readerClose), this);
    m_header->setObjectName(QStringLiteral("pdf-outline-header"));
    m_header->titleLabel()->setObjectName(QStringLiteral("pdf-outline-title"));
    m_header->closeButton()->setObjectName(QStringLiteral("pdf-outline-close"));
    column->addWidget(m_header);
    // Without entries the constructor ends inside this branch: m_list stays null, which open
    // tests, and m_empty is set, which heightForWidth tests.
    if (m_outline.isEmpty()) {
        m_emptyBox = new QWidget(this);
        auto* box = new QVBoxLayout(m_emptyBox);
        box->setContentsMargins(kPadding, kPadding, kPadding, kPadding + 8);
        m_empty = new ElidedLabel(l.text(msg::pdfNoContents), TextRole::bodyLarge, 0, m_emptyBox);
        m_empty->setObjectName(QStringLiteral("pdf-outline-empty"));
        m_empty->setColor(AppTheme::light().muted());
        m_empty->setAlignment(Qt::AlignHCenter);
        box->addWidget(m_empty);
        column->addWidget(m_emptyBox);
        return;
    }
    column->setContentsMargins(0, 0, 0, kBottom);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("pdf-outline-list"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are laid out again for every new width.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    // The view is parent to both the model and the delegate, so they are destroyed with it;
    // setModel and setItemDelegate take no ownership.
    m_list->setModel(new OutlineModel(m_outline, m_currentPage, m_list));
    m_list->setItemDelegate(new OutlineDelegate(m_outline, m_list));
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Base, AppTheme::light().surface);
    m_list->setPalette(palette);
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex& index) { Q_EMIT picked(index.data(pageRole).toInt()); });
    column->addWidget(m_list);
}

BottomSheet* PdfOutlineSheet::open(OverlayHost* host, QList<PdfOutlineItem> outline,
                                   int currentPage, std::function<void(int)> onPick) {
    auto* sheet = new BottomSheet;
    auto* content = new PdfOutlineSheet(std::move(outline), currentPage);
    sheet->setContent(content);
    sheet->setFitted(0.9);
    // The keys start in the list; the cross is a tab away.
    if (content->list()) sheet->setFirstFocus(content->list());
    // The guard turns null once the sheet is destroyed, and both lambdas test it before closing.
    QPointer<BottomSheet> guard(sheet);
    connect(content->header(), &SheetHeader::closeRequested, sheet, [guard] {
        if (guard) guard->close();
    });
    connect(content, &PdfOutlineSheet::picked, sheet, [guard, onPick](int page) {
        if (guard) guard->close();
        // An empty std::function would throw when called, hence the test.
        if (onPick) onPick(page);
    });
    host->show(sheet);
    return sheet;
}

// With entries on pages 1, 4, 4, 9 and current page 4 this gives rows 1 and 2.
QList<int> PdfOutlineSheet::selectedRows() const {
    QList<int> rows;
    for (qsizetype i = 0; i < m_outline.size(); ++i)
        if (m_outline[i].page == m_currentPage) rows.append(int(i));
    return rows;
}

// Lays the row out afresh, without the delegate's cache; an index outside the outline gives 0.
int PdfOutlineSheet::rowHeight(int row, int width) const {
    if (row < 0 || row >= m_outline.size()) return 0;
    return _layoutRow(m_outline[row], width).height;
}

int PdfOutlineSheet::_maxHeight() const {
    const QWidget* w = window();
    // A window 905 high gives 633.5, rounded down to 633.
    return int(std::floor((w ? w->height() : 600) * kMaxHeightShare));
}

int PdfOutlineSheet::heightForWidth(int width) const {
    const int header = m_header->heightForWidth(width);
    if (m_empty) return header + m_emptyBox->heightForWidth(width);
    const QMargins m = layout()->contentsMargins();
    const int most = _maxHeight();
    int rows = 0;
    // Adding stops once the cap is reached, so a long outline is not measured to its end: with
    // 48-pixel rows and a cap of 633 it stops after 14 rows at 672, and the line below takes 633.
    // The header and margins come on top of the cap.
    for (int i = 0; i < m_outline.size() && rows < most; ++i) rows += rowHeight(i, width);
    return header + std::min(rows, most) + m.top() + m.bottom();
}

QSize PdfOutlineSheet::sizeHint() const { return {360, heightForWidth(360)}; }

#include "moc_pdf_outline_sheet.cpp"

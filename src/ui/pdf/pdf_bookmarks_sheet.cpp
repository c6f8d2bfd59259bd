/*
 * Lists the bookmarks of a PDF session by page in a bottom sheet, or shows a short note when there
 * are none. The rows are a copy of the session's state: a delete button only asks the session to
 * remove its bookmark, and the session's changed signal makes _rebuild replace all the rows. A
 * click on a row emits picked, which open() turns into closing the sheet and calling the caller's
 * handler. The height is computed from the number of rows, so it has to be announced anew after a
 * rebuild.
 */
#include "ui/pdf/pdf_bookmarks_sheet.h"

#include <QAbstractButton>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "l10n/l10n.h"
#include "l10n/pdf_messages.h"
#include "l10n/reader_messages.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/sheet_header.h"
#include "ui/pdf/pdf_session.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kSheetPadding = 24;
constexpr int kBottom = 16;

// One bookmark: the whole row picks its page, the button at its end deletes it.
class PdfBookmarkRow : public QAbstractButton {
public:
    PdfBookmarkRow(const Bookmark& bookmark, QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("pdf-bookmark-row"));
        // A bookmark without a page is shown and picked as page 1.
        setProperty("page", bookmark.pdfPage.value_or(1));
        setText(msg::pdfPage(L10n::current(), bookmark.pdfPage.value_or(1)));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // Makes Qt repaint the row when the pointer enters or leaves; paintEvent relies on that
        // for its highlight.
        setAttribute(Qt::WA_Hover);
        setFixedHeight(PdfBookmarksSheet::kRowHeight);
        m_delete = new IconButton(KitIcon::deleteOutline,
                                  L10n::current().text(msg::pdfDeleteBookmark), this);
        m_delete->setObjectName(QStringLiteral("pdf-bookmark-delete"));
        m_delete->setIconColor(AppTheme::light().muted());
    }
    IconButton* deleteButton() const { return m_delete; }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The button's 48 square reaches 12 into the padding, so that a 24 wide icon centred in it
        // ends at the padding line. In a row 360 wide it starts at 300 and ends at 348, and such
        // an icon ends at 336.
        m_delete->setGeometry(width() - kSheetPadding + 12 - 48, (height() - 48) / 2, 48, 48);
    }
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::light();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || isDown()) p.fillRect(rect(), theme.focusHighlight());
        paintKitIcon(p, QRectF(kSheetPadding, (height() - 24) / 2.0, 24, 24), KitIcon::bookmark,
                     theme.secondary);
        p.setFont(theme.font(TextRole::bodyLarge));
        p.setPen(theme.text);
        // Padding, icon and a gap of 16 put the text at 64; it stops 8 before the delete button,
        // which leaves 228 in a row 360 wide.
        const int left = kSheetPadding + 24 + 16;
        p.drawText(QRect(left, 0, m_delete->x() - left - 8, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    IconButton* m_delete;
};

}  // namespace

QList<Bookmark> pdfBookmarksByPage(QList<Bookmark> bookmarks) {
    // The sort is stable, so bookmarks of one page keep the order they came in. A missing page
    // sorts as 0, ahead of page 1, though its row says 1.
    std::stable_sort(bookmarks.begin(), bookmarks.end(), [](const Bookmark& a, const Bookmark& b) {
        return a.pdfPage.value_or(0) < b.pdfPage.value_or(0);
    });
    return bookmarks;
}

PdfBookmarksSheet::PdfBookmarksSheet(std::shared_ptr<PdfSession> session, QWidget* parent)
    : QWidget(parent), m_session(std::move(session)) {
    setObjectName(QStringLiteral("pdf-bookmarks-sheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, kBottom);
    column->setSpacing(0);
    const AppLocalizations& l = L10n::current();
    m_header = new SheetHeader(l.text(msg::pdfBookmarks), l.text(msg::readerClose), this);
    m_header->setObjectName(QStringLiteral("pdf-bookmarks-header"));
    m_header->titleLabel()->setObjectName(QStringLiteral("pdf-bookmarks-title"));
    m_header->closeButton()->setObjectName(QStringLiteral("pdf-bookmarks-close"));
    column->addWidget(m_header);

    // The note's box and the scroll area both exist from the start; _rebuild shows one and hides
    // the other.
    m_emptyBox = new QWidget(this);
    auto* emptyLayout = new QVBoxLayout(m_emptyBox);
    emptyLayout->setContentsMargins(kSheetPadding, kSheetPadding, kSheetPadding, 8);
    m_empty = new ElidedLabel(TextRole::bodyLarge, 0, m_emptyBox);
    m_empty->setObjectName(QStringLiteral("pdf-bookmarks-empty"));
    m_empty->setColor(AppTheme::light().muted());
    m_empty->setAlignment(Qt::AlignHCenter);
    emptyLayout->addWidget(m_empty);
    column->addWidget(m_emptyBox);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_rows = new QWidget;
    m_rowLayout = new QVBoxLayout(m_rows);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    // The stretch keeps the rows at the top when there is room to spare. It is the one item
    // _rebuild leaves in the layout, and it has to stay last.
    m_rowLayout->addStretch(1);
    m_scroll->setWidget(m_rows);
    column->addWidget(m_scroll);

    // Without a session the sheet stays usable and shows the empty note.
    if (m_session)
        connect(m_session.get(), &PdfSession::changed, this, &PdfBookmarksSheet::_rebuild);
    _rebuild();
}

BottomSheet* PdfBookmarksSheet::open(OverlayHost* host, std::shared_ptr<PdfSession> session,
                                     std::function<void(int)> onPick) {
    auto* sheet = new BottomSheet;
    // The constructor has already built the rows, which is why the first one can be looked up
    // below, before the sheet is shown.
    auto* content = new PdfBookmarksSheet(std::move(session));
    sheet->setContent(content);
    sheet->setFitted(0.9);
    // The keys start on the first bookmark; the cross is a tab away.
    if (auto* row = content->findChild<QAbstractButton*>(QStringLiteral("pdf-bookmark-row")))
        sheet->setFirstFocus(row);
    QPointer<BottomSheet> guard(sheet);
    connect(content->header(), &SheetHeader::closeRequested, sheet, [guard] {
        if (guard) guard->close();
    });
    connect(content, &PdfBookmarksSheet::picked, sheet, [guard, onPick](int page) {
        // The sheet is told to close before the handler runs; the handler may be empty.
        if (guard) guard->close();
        if (onPick) onPick(page);
    });
    host->show(sheet);
    return sheet;
}

void PdfBookmarksSheet::_rebuild() {
    m_shown = m_session ? pdfBookmarksByPage(m_session->bookmarks()) : QList<Bookmark>();
    // Takes from the front until only the stretch is left.
    while (m_rowLayout->count() > 1) {
        QLayoutItem* item = m_rowLayout->takeAt(0);
        if (QWidget* w = item->widget()) {
            // Hidden at once so that old and new rows are not seen together, but deleted later:
            // the rebuild may run while a click on this row's own delete button is still being
            // handled.
            w->hide();
            w->deleteLater();
        }
        // takeAt hands over the layout item, and deleting it does not delete the widget.
        delete item;
    }
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        const Bookmark bookmark = m_shown[i];
        auto* row = new PdfBookmarkRow(bookmark, m_rows);
        const int page = bookmark.pdfPage.value_or(1);
        connect(row, &QAbstractButton::clicked, this, [this, page] { Q_EMIT picked(page); });
        // A weak pointer keeps the rows' connections from holding the session alive; once it is
        // gone, the button does nothing. The bookmark is captured as a copy, because m_shown is
        // replaced at every rebuild.
        std::weak_ptr<PdfSession> weak = m_session;
        connect(row->deleteButton(), &QAbstractButton::clicked, this, [weak, bookmark] {
            if (std::shared_ptr<PdfSession> s = weak.lock())
                runPdfTaskDetached(s->removeBookmark(bookmark), "Deleting a PDF bookmark");
        });
        // Inserting at i puts each row after the earlier ones and before the stretch.
        m_rowLayout->insertWidget(int(i), row);
    }
    const bool empty = m_shown.isEmpty();
    m_empty->setText(empty ? L10n::current().text(msg::pdfNoBookmarks) : QString());
    m_emptyBox->setVisible(empty);
    m_scroll->setVisible(!empty);
    // The hint depends on m_shown, so the surrounding layout has to ask for it again.
    updateGeometry();
}

int PdfBookmarksSheet::_maxHeight() const {
    // Until the sheet's content is placed in a window, window() is this widget itself and the
    // limit follows its own height.
    const QWidget* w = window();
    return int(std::floor((w ? w->height() : 600) * kMaxHeightShare));
}

int PdfBookmarksSheet::heightForWidth(int width) const {
    const QMargins m = layout()->contentsMargins();
    const int header = m_header->heightForWidth(width);
    if (m_shown.isEmpty()) {
        // The label is measured alone, so the margins of its box are taken off the width and added
        // to the height: 360 leaves 312 for the text.
        const QMargins e = m_emptyBox->layout()->contentsMargins();
        return header + m_empty->heightForWidth(width - e.left() - e.right()) + e.top() +
               e.bottom() + m.top() + m.bottom();
    }
    // The limit holds for the rows only; the header and the bottom margin come on top of it, and
    // longer lists scroll.
    const int rows = int(m_shown.size()) * kRowHeight;
    return header + std::min(rows, _maxHeight()) + m.top() + m.bottom();
}

// Uses a nominal width of 360 and the height that belongs to it, so hint and heightForWidth agree.
QSize PdfBookmarksSheet::sizeHint() const { return {360, heightForWidth(360)}; }

#include "moc_pdf_bookmarks_sheet.cpp"

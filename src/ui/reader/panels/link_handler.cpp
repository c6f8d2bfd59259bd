/*
 * Resolves a link target within the book and acts on the first match: a note, then an anchor, then
 * a message. openLink gets the note's text from footnoteText and shows it in a FootnoteView inside
 * a fitted BottomSheet. The view reports a height capped by a share of its window, and its scroll
 * area takes what exceeds that.
 */
#include "ui/reader/panels/link_handler.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "core/model/block.h"
#include "core/model/book_document.h"
#include "formats/text_util.h"
#include "l10n/l10n.h"
#include "l10n/reader_panels_messages.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_host.h"
#include "ui/reader/handle/reader_handle.h"
#include "ui/reader/panels/reader_sheet.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kSide = 24;
constexpr qreal kTextSize = 16;
constexpr qreal kLineHeight = 1.45;

}  // namespace

std::optional<QString> footnoteText(const BookDocument& document, const QString& target) {
    const auto note = document.notes().constFind(target);
    // A missing note gives nullopt, but a note whose blocks are all blank gives an empty string.
    // openLink still opens a sheet for the latter, and the view then shows its placeholder text.
    if (note == document.notes().constEnd()) return std::nullopt;
    QStringList parts;
    for (const BlockPtr& block : *note) {
        const QString text = trimText(block->text());
        if (!text.isEmpty()) parts.append(text);
    }
    return parts.join(QStringLiteral("\n\n"));
}

FootnoteView::FootnoteView(const QString& text, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("footnote-sheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the inner widget follow the viewport's width, so the label wraps there; with the
    // horizontal bar off, wider content could not be reached.
    m_scroll->setWidgetResizable(true);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* inner = new QWidget;
    auto* padded = new QVBoxLayout(inner);
    padded->setContentsMargins(kSide, 0, kSide, kSide);
    m_label = new ElidedLabel(TextRole::bodyLarge, 0, inner);
    m_label->setObjectName(QStringLiteral("footnote-text"));
    m_label->setFontAndLineBox(themeFont(AppTheme::textFamily(), kTextSize, 400),
                               kTextSize * kLineHeight);
    m_label->setColor(AppTheme::light().text);
    m_label->setText(text.isEmpty() ? L10n::current().text(msg::panelFootnoteEmpty) : text);
    padded->addWidget(m_label);
    padded->addStretch(1);
    m_scroll->setWidget(inner);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which switches the widget's autoFillBackground on; set earlier,
    // it would be undone and the sheet's background covered.
    inner->setAutoFillBackground(false);
    column->addWidget(m_scroll);
}

QString FootnoteView::text() const { return m_label->text(); }

int FootnoteView::heightForWidth(int width) const {
    // The label gets the width less both side margins, at least 1. Only one kSide is added to the
    // height because the top margin is 0: a label 100 high gives 124.
    const int text = m_label->heightForWidth(std::max(1, width - 2 * kSide)) + kSide;
    const QWidget* w = window();
    // An unparented view is its own window, and its own height would then limit itself, so 600 is
    // used instead, giving a cap of 360. In a window 800 high the cap is 480.
    const int most = int(std::floor((w && w != this ? w->height() : 600) * kMaxHeightShare));
    return std::min(text, most);
}

QSize FootnoteView::sizeHint() const { return {360, heightForWidth(360)}; }

QCoro::Task<> openLink(QWidget* context, ReaderHandle& reader, QString target) {
    if (!reader.document()) co_return;
    const BookDocument& document = *reader.document();
    if (const std::optional<QString> note = footnoteText(document, target)) {
        OverlayHost* host = OverlayHost::of(context);
        if (!host) co_return;
        auto* sheet = new BottomSheet;
        sheet->setObjectName(QStringLiteral("footnote-bottom-sheet"));
        sheet->setMaxWidth(kReaderSheetMaxWidth);
        // The view is built from the text itself, so the document is not read again once the sheet
        // is open.
        sheet->setContent(new FootnoteView(*note));
        sheet->setFitted(1.0);
        auto shown = host->exec(sheet);
        co_await shown;
        co_return;
    }
    const auto anchor = document.anchors().constFind(target);
    if (anchor != document.anchors().constEnd()) {
        reader.goTo({*anchor, 0});
        co_return;
    }
    if (SnackHost* messages = SnackHost::of(context)) {
        messages->hideCurrent();
        messages->show(L10n::current().text(msg::panelLinkOutside));
    }
}

#include "moc_link_handler.cpp"

/*
 * Provides the sheet that reader panels open in, plus helpers for dates, centred content and
 * failure texts. showReaderSheet creates a BottomSheet, places a ReaderSheetFrame in it, lets the
 * builder make the panel for that frame, and then waits for the sheet to end. The frame forwards
 * closing, scrolling and messages to the sheet, testing m_sheet before each use.
 */
#include "ui/reader/panels/reader_sheet.h"

#include <QVBoxLayout>

#include "l10n/l10n.h"
#include "l10n/reader_messages.h"
#include "l10n/reader_panels_messages.h"
#include "library/library_exception.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/sheet_header.h"
#include "ui/common/problem_texts.h"
#include "ui/shell/app_theme.h"

ReaderSheetFrame::ReaderSheetFrame(BottomSheet* sheet, const QString& title, QWidget* parent)
    : QWidget(parent), m_sheet(sheet) {
    setObjectName(QStringLiteral("reader-sheet"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto* header = new SheetHeader(title, L10n::current().text(msg::readerClose), this);
    m_title = header->titleLabel();
    m_title->setObjectName(QStringLiteral("reader-sheet-title"));
    m_close = header->closeButton();
    m_close->setObjectName(QStringLiteral("reader-sheet-close"));
    connect(header, &SheetHeader::closeRequested, this, [this] { close(); });
    m_column->addWidget(header);
}

void ReaderSheetFrame::close() {
    if (m_sheet) m_sheet->close();
}

void ReaderSheetFrame::followScroll(QAbstractScrollArea* area) {
    if (m_sheet) m_sheet->followScroll(area);
}

// Callers have to test the result, as it is null without a sheet.
SnackHost* ReaderSheetFrame::messages() const { return m_sheet ? m_sheet->snackHost() : nullptr; }

void ReaderSheetFrame::setContent(QWidget* content) {
    // The previous panel is deleted at once, so pointers to it become invalid, and the widget
    // passed in must not be the one already held.
    delete m_content;
    m_content = content;
    if (!content) return;
    m_column->addWidget(content, 1);
    // The panel's first control takes the keys when the sheet opens (the contents' list, the
    // search field, "Add bookmark"), not the close cross of the header: Escape closes anyway.
    if (!m_sheet) return;
    // TabFocus is also a bit of StrongFocus and WheelFocus, so those policies pass too; a widget
    // that takes focus by click alone does not.
    if (content->focusPolicy() & Qt::TabFocus) {
        m_sheet->setFirstFocus(content);
        return;
    }
    // The focus chain is a ring that can also run through widgets outside the panel, so
    // isAncestorOf filters those out and the loop ends on coming back to content. isVisibleTo is
    // used because the panel is normally set before the sheet is on screen, when isVisible would
    // still be false.
    for (QWidget* w = content->nextInFocusChain(); w && w != content; w = w->nextInFocusChain())
        if (content->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(content)) {
            m_sheet->setFirstFocus(w);
            return;
        }
}

QCoro::Task<> showReaderSheet(QWidget* context, QString title, ReaderSheetBuilder build) {
    OverlayHost* host = OverlayHost::of(context);
    // Returns before anything is allocated, so there is no sheet to clean up.
    if (!host) co_return;
    auto* sheet = new BottomSheet;
    sheet->setObjectName(QStringLiteral("reader-bottom-sheet"));
    sheet->setMaxWidth(kReaderSheetMaxWidth);
    sheet->setDraggable(kReaderSheetStart, kReaderSheetMin, kReaderSheetMax);
    auto* frame = new ReaderSheetFrame(sheet, title);
    sheet->setContent(frame);
    // The builder receives a frame already tied to its sheet, and the first focus is chosen before
    // the sheet is run. Without a builder the sheet has only its header.
    if (build) frame->setContent(build(*frame));
    auto shown = host->exec(sheet);
    co_await shown;
}

QString formatDateTime(const QDateTime& time) {
    static const l10n::Message* const months[] = {
        &msg::panelMonth1, &msg::panelMonth2,  &msg::panelMonth3,  &msg::panelMonth4,
        &msg::panelMonth5, &msg::panelMonth6,  &msg::panelMonth7,  &msg::panelMonth8,
        &msg::panelMonth9, &msg::panelMonth10, &msg::panelMonth11, &msg::panelMonth12};
    const AppLocalizations& l = L10n::current();
    const QDate date = time.date();
    const QTime clock = time.time();
    const QString hhmm = QStringLiteral("%1:%2")
                             .arg(clock.hour(), 2, 10, QLatin1Char('0'))
                             .arg(clock.minute(), 2, 10, QLatin1Char('0'));
    const QString day = QString::number(date.day());
    // Months count from 1 and the table from 0. An invalid date has month 0, which the clamp
    // raises to 1, keeping the index within the table.
    const QString month = l.text(*months[std::clamp(date.month(), 1, 12) - 1]);
    const QString year = QString::number(date.year());
    // With M for the month's text, day 5 of 2024 at 9:05 gives "5. M 2024, 09:05" in German,
    // "2024年M5日 09:05" in Chinese and "5 M 2024, 09:05" otherwise. In Chinese the day follows the
    // month's text directly, so any separator has to be part of that text.
    switch (l.language()) {
        case Language::de:
            return day + QStringLiteral(". ") + month + QLatin1Char(' ') + year +
                   QStringLiteral(", ") + hhmm;
        case Language::zh:
            return year + QStringLiteral("年") + month + day + QStringLiteral("日 ") + hhmm;
        case Language::en:
        case Language::ru:
            break;
    }
    return day + QLatin1Char(' ') + month + QLatin1Char(' ') + year + QStringLiteral(", ") + hhmm;
}

QWidget* centredPart(QWidget* content, int padding, Qt::Alignment alignment) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(padding, padding, padding, padding);
    // Equal stretches above and below keep the content in the vertical middle. The box is returned
    // without a parent, so the caller has to place it in one.
    column->addStretch(1);
    column->addWidget(content, 0, alignment);
    column->addStretch(1);
    return box;
}

ElidedLabel* panelMessage(const QString& key, const QString& text) {
    auto* label = new ElidedLabel(text, TextRole::bodyLarge, 0);
    label->setObjectName(key);
    label->setColor(AppTheme::light().muted());
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

QString panelProblem(const l10n::Message& wording, const std::exception_ptr& error) {
    try {
        // Rethrowing is how the type behind the exception_ptr is found; the pointer must not be
        // null. A LibraryException supplies the whole text itself, and wording is then unused.
        std::rethrow_exception(error);
    } catch (const LibraryException& e) {
        return e.message();
    } catch (...) {
    }
    // Reached for the other exceptions, whose readable text is combined with the caller's wording.
    return msg::panelFailure(L10n::current(), wording, humanError(error));
}

#include "moc_reader_sheet.cpp"

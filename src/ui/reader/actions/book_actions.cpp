/*
 * Shows the dialogs for a book's details, its reading status and the offer to mark it finished,
 * and stores the status chosen. Each flow reads the stored record first, then runs a dialog built
 * by one of the make functions on the overlay host above the screen. The dialog's result comes
 * back as a QVariant; the status flows write it and confirm with a snack message. The screen and
 * the repository can disappear during any wait, so the flows hold guarded pointers and check them
 * before going on. The text helpers turn the record into the rows and paragraphs of the details
 * dialog.
 */
#include "ui/reader/actions/book_actions.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

#include "formats/text_util.h"
#include "l10n/l10n.h"
#include "l10n/reader_messages.h"
#include "library/db/library_repository.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/choice_list.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_host.h"
#include "ui/common/text_formatters.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr std::int64_t kBytesPerKiB = 1024;
constexpr std::int64_t kBytesPerMiB = 1024 * 1024;
// Above the annotation, and between its paragraphs (the column's own spacing comes on top).
constexpr int kAnnotationGap = 12;
constexpr int kParagraphGap = 6;

// Builds one row as rich text with a bold label. Both parts are escaped, so an author written as
// A<B appears literally, and the two-argument arg() fills both places in one pass, so a %2 inside
// the label is left alone.
QLabel* _rowLabel(const BookInfoRow& row) {
    const AppTheme& theme = AppTheme::light();
    auto* label = new QLabel(QStringLiteral("<span style=\"font-weight:600\">%1</span> %2")
                                 .arg(row.label.toHtmlEscaped(), row.value.toHtmlEscaped()));
    label->setObjectName(QStringLiteral("book-info-row"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setFont(theme.font(TextRole::bodyMedium));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, theme.text);
    label->setPalette(palette);
    // The accessible name repeats the row without markup or escapes.
    label->setAccessibleName(row.label + QLatin1Char(' ') + row.value);
    return label;
}

OverlayHost& _readerOverlays(QWidget* screen) {
    OverlayHost* host = OverlayHost::of(screen);
    if (!host) throw std::logic_error("book actions: no overlay host above the screen");
    return *host;
}

// Makes the dialog and shows it on the screen's window; it is dismissed when the screen goes
// away.
QCoro::Task<QVariant> _exec(QWidget* screen, std::function<DialogLayer*()> make) {
    // The host is looked up before make() runs, so when there is none the exception leaves no
    // dialog behind.
    OverlayHost& host = _readerOverlays(screen);
    DialogLayer* dialog = make();
    // The dialog is the connection's context, so the connection ends with the dialog if that goes
    // first.
    QObject::connect(screen, &QObject::destroyed, dialog, [dialog] { dialog->close(); });
    auto showing = host.exec(dialog);
    QVariant result = co_await std::move(showing);
    co_return result;
}

// The status stored now, or the screen's when the book is no longer there.
QCoro::Task<BookStatus> _currentStatus(LibraryRepository& repository, BookRecord book) {
    auto reading = repository.byId(book.id);
    const std::optional<BookRecord> stored = co_await std::move(reading);
    const BookStatus status = stored ? stored->status : book.status;
    co_return status;
}

void _confirm(QWidget* screen, BookStatus status) {
    SnackHost* snacks = SnackHost::of(screen);
    // The status is already stored at this point, so a missing snack host costs only the message,
    // whereas a missing overlay host throws.
    if (!snacks) return;
    snacks->hideCurrent();
    snacks->show(msg::readerStatusSet(L10n::current(), statusLabel(status)));
}

}  // namespace

// Negative sizes count as 0. Below 1 MiB the size is rounded up to whole KiB: 1 byte gives 1, 1025
// bytes give 2, and one byte short of a MiB gives 1024.
QString bookInfoSize(std::int64_t bytes) {
    const std::int64_t n = std::max<std::int64_t>(0, bytes);
    if (n < kBytesPerMiB)
        return QString::number((n + kBytesPerKiB - 1) / kBytesPerKiB) +
               sizeUnitSuffix(SizeUnit::kilobytes);
    // Tenths of a MiB rounded half up, without multiplying n (which could overflow).
    const std::int64_t tenths =
        n / kBytesPerMiB * 10 + ((n % kBytesPerMiB) * 10 + kBytesPerMiB / 2) / kBytesPerMiB;
    // The tenths hold the whole number and its decimal together, so rounding carries over: 1572864
    // bytes give 15 and show 1.5, while 2097151 bytes give 10 + 10 = 20 and show 2.0.
    return QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10) +
           sizeUnitSuffix(SizeUnit::megabytes);
}

// Gives a whole percentage rounded down, so 0.996 shows 99% and not 100%. NaN is replaced first
// because clamp would pass it through; values outside 0 to 1 are clamped.
QString bookInfoPercent(double progress) {
    const double p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    const double scaled = p * 100.0;
    // 0.57 * 100 is 56.999…; a product within a few units in the last place of a whole number
    // is that number.
    const double nearest = std::round(scaled);
    // The slack grows with the value and stays tiny, under 1e-12 at 57. So 0.57 becomes 57, while
    // 99.6 is 0.4 away from 100 and is floored.
    const double slack = 64 * std::numeric_limits<double>::epsilon() * std::max(1.0, nearest);
    const double whole = std::abs(scaled - nearest) <= slack ? nearest : std::floor(scaled);
    return QString::number(static_cast<long long>(whole)) + QLatin1Char('%');
}

// Treats Unicode paragraph and line separators like newlines and drops the lines that are empty
// after trimming. An empty annotation gives an empty list, for which the dialog adds neither
// labels nor gaps.
QStringList bookInfoParagraphs(const QString& annotation) {
    QStringList paragraphs;
    QString text = annotation;
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    for (const QString& line : text.split(u'\n')) {
        const QString paragraph = trimText(line);
        if (!paragraph.isEmpty()) paragraphs.append(paragraph);
    }
    return paragraphs;
}

// The order here is the order on screen. A missing author gets a placeholder text, whereas a
// missing series leaves its row out, and a series without a number shows its name alone.
QList<BookInfoRow> bookInfoRows(const BookRecord& book) {
    const AppLocalizations& l = L10n::current();
    QList<BookInfoRow> rows;
    rows.append({l.text(msg::readerInfoAuthor),
                 book.author.isEmpty() ? l.text(msg::readerInfoNoAuthor) : book.author});
    if (book.series) {
        const QString series =
            book.seriesIndex
                ? msg::readerInfoSeriesBook(l, *book.series,
                                            seriesNumberText(*book.seriesIndex, QLatin1Char('.')))
                : *book.series;
        rows.append({l.text(msg::readerInfoSeries), series});
    }
    rows.append({l.text(msg::readerInfoFormat), bookFormatName(book.format).toUpper()});
    rows.append({l.text(msg::readerInfoSize), bookInfoSize(book.sizeBytes)});
    rows.append({l.text(msg::readerInfoStatus), statusLabel(book.status)});
    rows.append({l.text(msg::readerInfoRead), bookInfoPercent(book.progress)});
    return rows;
}

DialogLayer* makeBookInfoDialog(const BookRecord& book) {
    auto* dialog = new DialogLayer(book.title);
    dialog->setObjectName(QStringLiteral("book-info"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const BookInfoRow& row : bookInfoRows(book)) column->addWidget(_rowLabel(row));
    // One label per paragraph of the annotation (its lines), with a gap between them.
    const QStringList paragraphs = bookInfoParagraphs(book.annotation.value_or(QString()));
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        column->addSpacing(i == 0 ? kAnnotationGap : kParagraphGap);
        auto* text = new ElidedLabel(paragraphs[i], TextRole::bodyMedium);
        text->setObjectName(QStringLiteral("book-info-annotation"));
        column->addWidget(text);
    }
    dialog->setBody(body);
    auto* close = textButton(L10n::current().text(msg::readerClose));
    close->setObjectName(QStringLiteral("book-info-close"));
    // The button carries no value, as showBookInfo ignores the dialog's result.
    dialog->addAction(close, {});
    return dialog;
}

DialogLayer* makeStatusDialog(BookStatus current) {
    auto* dialog = new DialogLayer(L10n::current().text(msg::readerStatusTitle));
    dialog->setObjectName(QStringLiteral("book-status"));
    QStringList labels;
    // Stays -1 when the current status is not in kAllBookStatuses, so no index of the list is
    // passed as current.
    int currentIndex = -1;
    for (BookStatus status : kAllBookStatuses) {
        if (status == current) currentIndex = static_cast<int>(labels.size());
        labels.append(statusLabel(status));
    }
    auto* choices = new ChoiceList(labels, currentIndex);
    // Rows are added in the order of kAllBookStatuses, so a row index is also an index into that
    // array, here and in the handler below. Skipping or sorting rows would break both.
    for (int i = 0; i < choices->count(); ++i)
        choices->row(i)->setObjectName(QStringLiteral("status-") +
                                       bookStatusName(kAllBookStatuses[i]));
    QObject::connect(choices, &ChoiceList::chosen, dialog, [dialog](int index) {
        // The result is the status's enum value, not the row index; showStatusDialog casts it
        // back.
        dialog->close(static_cast<int>(kAllBookStatuses[index]));
    });
    dialog->setBody(choices);
    return dialog;
}

DialogLayer* makeFinishedDialog() {
    const AppLocalizations& l = L10n::current();
    auto* dialog = new DialogLayer(l.text(msg::readerFinishedTitle));
    dialog->setObjectName(QStringLiteral("book-finished"));
    dialog->setText(l.text(msg::readerFinishedQuestion));
    auto* notNow = textButton(l.text(msg::readerFinishedNotNow));
    notNow->setObjectName(QStringLiteral("finished-not-now"));
    auto* mark = filledButton(l.text(msg::readerFinishedMark));
    mark->setObjectName(QStringLiteral("finished-mark"));
    // The values are the answers that offerFinished reads with toBool(). An invalid QVariant also
    // reads as false, so a dialog closed without an answer changes nothing.
    dialog->addAction(notNow, false);
    dialog->addAction(mark, true);
    return dialog;
}

// Shows the stored record, or the caller's copy when the book is no longer there. The book is
// taken by value because the caller's object may be gone after the first wait.
QCoro::Task<> showBookInfo(QWidget* context, BookRecord book) {
    QPointer<QWidget> screen(context);
    auto& repository = AppContext::service<LibraryRepository>(context);
    auto reading = repository.byId(book.id);
    const std::optional<BookRecord> stored = co_await std::move(reading);
    if (!screen) co_return;
    const BookRecord shown = stored ? *stored : book;
    // The lambda captures its own copy of the record, so the dialog does not depend on this
    // function's locals.
    auto showing = _exec(screen, [shown] { return makeBookInfoDialog(shown); });
    co_await std::move(showing);
}

QCoro::Task<> showStatusDialog(QWidget* context, BookRecord book) {
    QPointer<QWidget> screen(context);
    // Guarded, unlike the reference in showBookInfo, because the repository is needed again after
    // the dialog has closed.
    QPointer<LibraryRepository> repository(&AppContext::service<LibraryRepository>(context));
    auto reading = _currentStatus(*repository, book);
    const BookStatus current = co_await std::move(reading);
    if (!screen || !repository) co_return;
    auto showing = _exec(screen, [current] { return makeStatusDialog(current); });
    const QVariant chosen = co_await std::move(showing);
    // An invalid answer means that no status was picked, since a pick closes the dialog with a
    // number.
    if (!screen || !repository || !chosen.isValid()) co_return;
    const auto status = static_cast<BookStatus>(chosen.toInt());
    // Picking the status already set neither writes nor shows a message.
    if (status == current) co_return;
    auto writing = repository->setStatus(book.id, status);
    co_await std::move(writing);
    // The write is complete even if the screen went away meanwhile; only the confirmation is left
    // out.
    if (!screen) co_return;
    _confirm(screen, status);
}

QCoro::Task<> offerFinished(QWidget* context, BookRecord book) {
    QPointer<QWidget> screen(context);
    QPointer<LibraryRepository> repository(&AppContext::service<LibraryRepository>(context));
    auto reading = _currentStatus(*repository, book);
    const BookStatus current = co_await std::move(reading);
    // The stored status decides, so a book marked finished since the caller's record was read is
    // not asked about again.
    if (!screen || !repository || current == BookStatus::finished) co_return;
    auto showing = _exec(screen, [] { return makeFinishedDialog(); });
    const QVariant answer = co_await std::move(showing);
    // Both a refusal and a missing answer end here, before anything is written.
    if (!screen || !repository || !answer.toBool()) co_return;
    auto writing = repository->setStatus(book.id, BookStatus::finished);
    co_await std::move(writing);
    if (!screen) co_return;
    _confirm(screen, BookStatus::finished);
}

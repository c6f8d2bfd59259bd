#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <cstdint>

#include "library/book_record.h"

class DialogLayer;
class QWidget;

// The reader's dialogs about the book it shows. Each takes the screen (any widget of it) and
// the screen's record, reads the book again by id from the context's LibraryRepository before
// showing anything (the screen's record may be older), shows nothing once the screen is gone,
// and writes only the book's status. A failed read or write ends the operation with its
// exception and no message; a dialog still open when the screen goes away is dismissed.

// The book card: author, series, format, size, status and progress, then the annotation.
// Completes when it is closed.
QCoro::Task<> showBookInfo(QWidget* context, BookRecord book);
// The choice of the four statuses, the current one checked. A different choice is written and
// confirmed in the window's snack bar ("Status: …"). Completes after that.
QCoro::Task<> showStatusDialog(QWidget* context, BookRecord book);
// At the end of the book, unless it is stored as finished: asks whether to mark it finished,
// and on yes writes it and confirms it in the snack bar.
QCoro::Task<> offerFinished(QWidget* context, BookRecord book);

// One line of the book card: a label (shown in semibold) and its value.
struct BookInfoRow {
    QString label;
    QString value;

    bool operator==(const BookInfoRow&) const = default;
};

// The book card's rows in order; "Series:" only for a book with a series.
QList<BookInfoRow> bookInfoRows(const BookRecord& book);
// The annotation's paragraphs (its lines), each trimmed; blank ones left out.
QStringList bookInfoParagraphs(const QString& annotation);
// Sizes below 1 MiB as rounded-up KB ("0 KB", "1 KB", "1024 KB"), from 1 MiB on as MB with one
// decimal and a point in every language ("1.0 MB"); the unit in the interface language.
QString bookInfoSize(std::int64_t bytes);
// The progress as whole per cent rounded down, "%" without a space: 0.999 gives "99%", 0.57
// gives "57%" (the product's floating error does not count), only 1 gives "100%".
QString bookInfoPercent(double progress);

// The dialogs as shown, for the functions above and for pictures of them. The status dialog
// closes with the chosen status's int value; the finished dialog with true for "Mark".
DialogLayer* makeBookInfoDialog(const BookRecord& book);
DialogLayer* makeStatusDialog(BookStatus current);
DialogLayer* makeFinishedDialog();

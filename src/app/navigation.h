#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

#include "library/book_record.h"
#include "ui/reader/reader_screen.h"
#include "ui/shelf/common/shelf_services.h"

class QWidget;

// The page that shows a book: the PDF screen for a PDF book (at the bookmark's page, when a
// bookmark with a page is given), the reader screen for every other format (at the bookmark's
// position, when given). Without either the screen opens at the book's saved place. The reader
// screen gets `readerEnvironment` (its clocks and platform switches).
QWidget* bookRoute(const BookRecord& book, const std::optional<Bookmark>& bookmark = std::nullopt,
                   const ReaderScreenEnvironment& readerEnvironment = {});

// Pushes the book's page onto the navigation stack of `context`'s window; completes when that
// page is closed. Throws ServiceNotFoundError when the window has no navigation stack. The
// reader screens get the ReaderScreenEnvironment of the window's context, when it has one.
QCoro::Task<> openBook(QWidget* context, BookRecord book);
// The same, opened at the bookmark's place.
QCoro::Task<> openBookAt(QWidget* context, BookRecord book, Bookmark bookmark);
// Closes every screen above the first one (the shelf) of the window's navigation stack,
// without asking them; nothing without a stack.
void goHome(QWidget* context);

// The shelf's way of opening books: the routines above.
class NavigationBookOpener final : public BookOpener {
public:
    QCoro::Task<> openBook(QWidget* context, BookRecord book) override;
    QCoro::Task<> openBookAt(QWidget* context, BookRecord book, Bookmark bookmark) override;
};

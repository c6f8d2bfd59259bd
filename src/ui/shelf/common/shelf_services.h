#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <memory>

#include "library/book_record.h"
#include "library/import/picked_book.h"

class ImportService;
class LibraryRepository;
class QWidget;
class ShelfEnvironment;

// Opens a book in the screen that suits its format: the PDF screen for PDF books, the reader
// for the others. The application provides it in the window's context. Each call completes
// when the book's screen is closed.
class BookOpener {
public:
    virtual ~BookOpener() = default;
    // At the book's saved place.
    virtual QCoro::Task<> openBook(QWidget* context, BookRecord book) = 0;
    // At a bookmark's place (its position, or its page in a PDF).
    virtual QCoro::Task<> openBookAt(QWidget* context, BookRecord book, Bookmark bookmark) = 0;
};

// One run of adding books, made for one request. Only one run at a time goes ahead in the
// whole program; a request made meanwhile does nothing.
class AddBooksRun {
public:
    virtual ~AddBooksRun() = default;
    // Lets the user pick book files, then adds them.
    virtual QCoro::Task<> pickAndAdd() = 0;
    // Adds the given books (dropped files).
    virtual QCoro::Task<> addPicked(QList<PickedBook> books) = 0;
};

// Makes the add-books runs; provided in the window's context.
class AddBooksRuns {
public:
    virtual ~AddBooksRuns() = default;
    // A new run from the screen that asks (its context), its import service and repository,
    // and the shelf's platform operations. Each is used for the run's whole length.
    virtual std::unique_ptr<AddBooksRun> make(QWidget* context, ImportService& importService,
                                              LibraryRepository& repository,
                                              ShelfEnvironment& environment) = 0;
};

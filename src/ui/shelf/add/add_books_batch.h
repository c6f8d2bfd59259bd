#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include "library/import/import_outcome.h"
#include "library/import/picked_book.h"
#include "ui/shelf/add/add_books_flow.h"

class ImportService;

// One book that a batch put into the library: the file as picked, and how its commit ended
// (added, or its file brought back).
struct AddedBook {
    QString file;
    ImportOutcome outcome;
};

// What a batch did: the summary the add-books flow would show, and the books it put in.
struct AddBatch {
    AddSummary summary;
    QList<AddedBook> added;
};

// The add-books flow without its screens: the picked files are sorted out and analysed as the
// flow does, and each new book is copied at the place the analysis suggests, without asking
// (a book without an author goes into the folder of the placeholder author). Used by the
// developer tool library_tool and by tests that go through the whole road of adding a book.
QCoro::Task<AddBatch> addBooksAsSuggested(ImportService& service, QList<PickedBook> books);

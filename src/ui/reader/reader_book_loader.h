#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

#include "core/model/book_document.h"
#include "core/model/reading_position.h"
#include "library/book_record.h"

class LibraryRepository;

// Why a book did not open: how its text is worded (again at each change of language), and the
// error with the stack where it was caught, when there is one.
struct ReaderLoadFailure {
    std::function<QString()> wording;
    std::exception_ptr error;
    QString stack;
};

// What opening a book gave: the record and the document together, or the failure.
struct ReaderLoadOutcome {
    std::optional<BookRecord> record;
    std::optional<BookDocument> document;
    std::optional<ReaderLoadFailure> failure;

    bool opened() const { return record && document; }
};

// Opens one book of the library for the reader: its record, its file (read on a pool of its
// own), the parse, and the mark that it was opened. Every failure becomes its own text.
class ReaderBookLoader {
public:
    // Never fails: a missing record, a missing or unreadable file, a book that does not parse
    // and a failing library each give their failure. The book is marked opened once its
    // document is there, whoever still waits for it.
    static QCoro::Task<ReaderLoadOutcome> load(QPointer<LibraryRepository> repository,
                                               std::int64_t bookId);

    // Into the document: a block below the block count is kept as it is (offsets are the
    // paginator's to clamp), a negative one is the start, a later one the last block's start;
    // a document without blocks gives the start.
    static ReadingPosition clampPosition(ReadingPosition position, const BookDocument& document);
    // Where the book opens: the place asked for, else the saved one, else the start; clamped.
    static ReadingPosition openingPosition(const std::optional<ReadingPosition>& asked,
                                           const BookRecord& record, const BookDocument& document);
};

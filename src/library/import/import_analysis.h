#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "library/book_record.h"
#include "library/import/import_candidate.h"
#include "library/import/picked_book.h"

class FileSteps;
class LibraryRepository;

// The analysis of picked books before they are added: each file is read once, identified,
// checked as its reader would, hashed, looked up in the library and given suggestions. The
// repository must outlive every call.
class ImportAnalysis {
public:
    ImportAnalysis(LibraryRepository& repository, FileSteps& steps);

    // One candidate per picked book, in the same order (ImportService::analyze).
    QCoro::Task<QList<ImportCandidate>> analyze(QList<PickedBook> books);

private:
    // The candidate of one file, not yet compared with the library and the batch.
    QCoro::Task<ImportCandidate> analyzeOne(PickedBook book);
    // Marks the candidate as a book of the library (`existing`: the record of its content),
    // whose file may have gone, or as a second copy of a file of the batch before it.
    void compare(ImportCandidate& candidate, const std::optional<BookRecord>& existing,
                 const QHash<QString, QString>& batchTitles);

    LibraryRepository* m_repository;
    FileSteps* m_steps;
};

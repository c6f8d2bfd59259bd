#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "library/book_naming.h"
#include "library/import/import_candidate.h"
#include "library/import/import_outcome.h"

class FileSteps;
class ImportCommit;
class ImportCovers;
class LibraryPaths;
class LibraryRepository;

// One confirmed book: the analysed file and the placement chosen for it.
struct CommitItem {
    ImportCandidate candidate;
    ImportDecision decision;
};

// How the commit of one book ended: its outcome, or the failure that ImportCommit::commit
// would have thrown (a LibraryException from the copy on, anything else before it).
struct CommitEnd {
    std::optional<ImportOutcome> outcome;
    std::exception_ptr failure;
};

// Books committed in their order with the outcome and the files of ImportCommit::commit for
// each, in batches: the look-ups of a batch are one job of the database each, its file steps
// one job of a worker (each copy flushed, then every folder whose entries changed once), and
// its rows one transaction (one sync of the database, one change event). A kill leaves what a
// kill of one commit leaves, for each book of the batch: a temporary file, an empty
// reservation beside it, or a whole book file without a row. A book whose file had gone (its
// record is brought back) and a book of a content already in the batch are committed alone, in
// their turn. Runs on the UI thread; the repository and the pieces it is given must outlive
// every call.
class ImportBatch {
public:
    // Books in a batch at most, and the bytes of their files (a batch is closed after the book
    // that reaches it), so the rows of a long add reach the list as it goes on.
    static constexpr qsizetype kMaxBooks = 250;
    static constexpr std::int64_t kMaxBytes = 64LL * 1024 * 1024;

    ImportBatch(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths,
                FileSteps& steps, ImportCovers& covers, ImportCommit& commit);

    // Told on the UI thread, in order, for each book once its copy has ended (placed or not).
    using Placed = std::function<void(qsizetype index)>;
    // ImportService::commitBooks.
    QCoro::Task<QList<CommitEnd>> commit(QList<CommitItem> items, Placed placed);

private:
    // Commits the books [from, to) of the items, no two of which share their content; those
    // with an error or whose content is there end at once. Stops before a book whose record has
    // lost its file; returns where it stopped.
    QCoro::Task<qsizetype> _batch(const QList<CommitItem>& items, qsizetype from, qsizetype to,
                                  QList<CommitEnd>& ends, const Placed& placed);

    LibraryRepository* m_repository;
    std::shared_ptr<LibraryPaths> m_paths;
    FileSteps* m_steps;
    ImportCovers* m_covers;
    ImportCommit* m_commit;
};

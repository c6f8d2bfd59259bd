// The commit of many books in batches.
#include "library/import/import_batch.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <stdexcept>
#include <vector>

#include "base/background_task.h"
#include "l10n/l10n.h"
#include "library/db/library_repository.h"
#include "library/files/file_operations.h"
#include "library/files/file_steps.h"
#include "library/files/file_system_error.h"
#include "library/files/library_path_rules.h"
#include "library/files/library_paths.h"
#include "library/files/temp_name_counter.h"
#include "library/import/commit_files.h"
#include "library/import/import_commit.h"
#include "library/import/import_covers.h"
#include "library/import/import_wording.h"
#include "library/import/target_names.h"
#include "library/library_exception.h"

namespace {

// Flushes of a batch at a time where the file system takes several.
constexpr int kFlushThreads = 4;

// What the worker needs of one book of a batch.
struct BatchFile {
    PickedBook book;
    QString hash;
    std::int64_t size = 0;
    QString relativePath;
    QString extension;
};

// Where the worker put one book.
struct BatchPlace {
    QString path;          // the final name, or the file found there
    bool adopted = false;  // a whole file of this content lay there without a record
    std::exception_ptr failure;
    bool beforeWrite = false;  // failed while its name was looked for: passed on as it is
};

struct BatchPlacing {
    std::vector<BatchPlace> places;
    // The final names, claimed until the rows are in.
    std::vector<FileSteps::ReservedName> names;
};

// The books of a batch that are done, told to the caller in order on the UI thread; nothing
// is told once the batch has let it go.
struct BatchProgress {
    ImportBatch::Placed placed;
    qsizetype next = 0;
    qsizetype end = 0;

    void upTo(qsizetype index) {
        while (next <= index && next < end) {
            const qsizetype i = next++;
            if (placed) placed(i);
        }
    }
};

// Lets the progress go when the batch ends, however it ends.
struct BatchProgressEnd {
    std::shared_ptr<BatchProgress> progress;
    ~BatchProgressEnd() { progress->placed = nullptr; }
};

// The file steps of a batch on a worker, for each book what ImportCommit::commit does from the
// look for its name to the move onto the reserved one: first every copy is written, then the
// copies are flushed (side by side where the file system takes it) while each book in turn
// goes onto its reserved name once its copy is flushed; last, each folder whose entries
// changed is flushed once. A folder's entries and the blocks of file records that several new
// files share thus reach the disk once, not once a book. `recorded` holds the paths with a
// record in the books' folders; a name that an earlier book of the batch is to take counts as
// taken. Each book is told to the UI thread once it is in place (or has failed).
std::shared_ptr<BatchPlacing> _placeBatch(const FileSteps::Handle& steps,
                                          const std::vector<BatchFile>& books, const QString& root,
                                          const QSet<QString>& recorded, Language language,
                                          const std::shared_ptr<BatchProgress>& progress,
                                          const std::vector<qsizetype>& indexes) {
    const L10n::ThreadLanguage speaking(language);
    FileOperations& files = *steps.files();
    auto placing = std::make_shared<BatchPlacing>();
    placing->places.resize(books.size());
    const auto told = [&](std::size_t i) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [progress, index = indexes[i]] { progress->upTo(index); },
            Qt::QueuedConnection);
    };
    struct Copy {
        std::optional<FileSteps::OwnedFile> temp;
        QString folder;
    };
    std::vector<Copy> copies(books.size());
    QSet<QString> changed;  // folders whose entries changed
    const auto fail = [&](std::size_t i) {
        placing->places[i].failure = std::current_exception();
        if (copies[i].temp) {
            copies[i].temp->remove();
            copies[i].temp.reset();
            steps.removeEmptyDirs(copies[i].folder, root);
        }
    };

    QSet<QString> planned;  // the free names of the books before
    const TargetNames::Recorded takenBefore = [&](const QString& path) {
        return recorded.contains(path) || planned.contains(path);
    };
    for (std::size_t i = 0; i < books.size(); ++i) {
        const BatchFile& book = books[i];
        BatchPlace& place = placing->places[i];
        std::optional<QString> free;
        try {
            const TargetNames::Adoption found = TargetNames::adoptableNow(
                files, root, book.relativePath, book.extension, book.hash, book.size, takenBefore);
            if (found.adoptable) {
                place.path = *found.adoptable;
                place.adopted = true;
                continue;
            }
            free = found.free;
            if (!free) {
                free = TargetNames::freeTargetNow(files, root, book.relativePath, book.extension,
                                                  takenBefore);
            }
        } catch (...) {
            place.failure = std::current_exception();
            place.beforeWrite = true;
            continue;
        }
        planned.insert(*free);
        const QString temp = temporaryNameFor(*free);
        Copy& copy = copies[i];
        copy.folder = library_path::parentOf(temp);
        copy.temp.emplace(steps.own(temp));
        try {
            const bool folderExisted = files.isDirectory(copy.folder);
            const commit_files::Copied copied =
                commit_files::copyTo(files, book.book, copy.folder, temp, book.size, false);
            // Never recorded under a stale hash or size.
            if (copied.hash != book.hash || copied.size != book.size) throw BookContentChanged();
            if (!folderExisted) {
                // The entries of its parents changed up to the root.
                for (QString parent = library_path::parentOf(copy.folder);;
                     parent = library_path::parentOf(parent)) {
                    changed.insert(parent);
                    if (!library_path::isStrictlyInside(parent, root)) break;
                }
            }
        } catch (...) {
            fail(i);
        }
    }

    // The flushes run side by side where the file system takes them so, while each book in
    // turn goes onto its name as soon as its copy is flushed.
    const int threads = files.takesCallsAtOnce() ? kFlushThreads : 1;
    QStringList written;
    for (const Copy& copy : copies) written.append(copy.temp ? copy.temp->path() : QString());
    commit_files::Flushes flushes(files, written, threads);
    for (std::size_t i = 0; i < books.size(); ++i) {
        Copy& copy = copies[i];
        if (!copy.temp) {
            told(i);
            continue;
        }
        if (const std::exception_ptr unflushed = flushes.take(i)) {
            try {
                std::rethrow_exception(unflushed);
            } catch (...) {
                fail(i);
            }
            told(i);
            continue;
        }
        const BatchFile& book = books[i];
        std::optional<FileSteps::ReservedName> reserved;
        try {
            const QString name = TargetNames::reserveTargetNow(
                files, root, book.relativePath, book.extension,
                [&](const QString& path) { return recorded.contains(path); });
            reserved.emplace(steps.reserved(name));
            FileSteps::renameOntoReserved(files, copy.temp->path(), name);
            copy.temp->keep();
            reserved->keep();
            placing->places[i].path = name;
            changed.insert(library_path::parentOf(name));
            placing->names.push_back(std::move(*reserved));
        } catch (...) {
            // The reservation goes before the temporary file, which tells the start-up
            // clean-up that an empty file beside it may be a reservation.
            if (reserved) reserved->release();
            fail(i);
        }
        told(i);
    }

    const QStringList folders(changed.cbegin(), changed.cend());
    commit_files::sideBySide(std::size_t(folders.size()), threads, [&](std::size_t i) {
        try {
            files.syncDirectory(folders.at(qsizetype(i)));
        } catch (...) {
            // The entries are in place; some file systems cannot flush a folder.
        }
    });
    return placing;
}

}  // namespace

ImportBatch::ImportBatch(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths,
                         FileSteps& steps, ImportCovers& covers, ImportCommit& commit)
    : m_repository(&repository),
      m_paths(std::move(paths)),
      m_steps(&steps),
      m_covers(&covers),
      m_commit(&commit) {}

QCoro::Task<QList<CommitEnd>> ImportBatch::commit(QList<CommitItem> items, Placed placed) {
    QList<CommitEnd> ends(items.size());
    qsizetype next = 0;
    while (next < items.size()) {
        // Up to the limits, and up to a second book of a content already in the batch, which
        // then finds the first one's record as a commit after it would.
        qsizetype to = next;
        QSet<QString> hashes;
        std::int64_t bytes = 0;
        while (to < items.size() && to - next < kMaxBooks && bytes < kMaxBytes) {
            const ImportCandidate& candidate = items.at(to).candidate;
            if (!candidate.error && candidate.format) {
                if (hashes.contains(candidate.hash)) break;
                hashes.insert(candidate.hash);
                bytes += candidate.size;
            }
            ++to;
        }
        auto committing = _batch(items, next, to, ends, placed);
        next = co_await committing;
        if (next >= to) continue;
        // A book whose record lost its file: brought back alone, in its turn.
        try {
            auto restoring = m_commit->commit(items.at(next).candidate, items.at(next).decision);
            ends[next].outcome = co_await restoring;
        } catch (...) {
            ends[next].failure = std::current_exception();
        }
        if (placed) placed(next);
        ++next;
    }
    co_return ends;
}

QCoro::Task<qsizetype> ImportBatch::_batch(const QList<CommitItem>& items, qsizetype from,
                                           qsizetype to, QList<CommitEnd>& ends,
                                           const Placed& placed) {
    QStringList hashes;
    for (qsizetype k = from; k < to; ++k) {
        const ImportCandidate& candidate = items.at(k).candidate;
        if (!candidate.error && candidate.format) hashes.append(candidate.hash);
    }
    // A failure before anything is written reaches every book as it would reach its commit.
    std::exception_ptr early;
    QHash<QString, BookRecord> existing;
    QSet<QString> present;  // hashes whose record's file is there
    if (!hashes.isEmpty()) {
        try {
            auto lookingUp = m_repository->byHashes(hashes);
            existing = co_await lookingUp;
        } catch (...) {
            early = std::current_exception();
        }
    }
    // The batch ends before the first book whose record has lost its file.
    for (qsizetype k = from; k < to && !early; ++k) {
        const ImportCandidate& candidate = items.at(k).candidate;
        if (candidate.error || !candidate.format) continue;
        const auto it = existing.constFind(candidate.hash);
        if (it == existing.cend()) continue;
        if (!m_steps->fileThere(it->path)) {
            to = k;
            break;
        }
        present.insert(candidate.hash);
    }
    // The library root, unless every book is there already.
    QString root;
    if (!early && present.size() < hashes.size()) {
        try {
            auto gettingRoot = m_paths->root();
            root = co_await gettingRoot;
        } catch (...) {
            early = std::current_exception();
        }
    }

    auto progress = std::make_shared<BatchProgress>();
    progress->placed = placed;
    progress->next = from;
    progress->end = to;
    const BatchProgressEnd letGo{progress};

    struct Book {
        qsizetype index = 0;
        ImportDecision placed;
        QString title;
        std::optional<QCoro::Task<std::optional<QString>>> cover;
    };
    std::vector<Book> books;
    std::vector<BatchFile> files;
    std::vector<qsizetype> indexes;
    QStringList folders;
    for (qsizetype k = from; k < to; ++k) {
        const ImportCandidate& candidate = items.at(k).candidate;
        if (candidate.error) {
            ends[k].failure = std::make_exception_ptr(LibraryException(*candidate.error));
            continue;
        }
        if (!candidate.format) {
            ends[k].failure =
                std::make_exception_ptr(std::invalid_argument("a candidate without a format"));
            continue;
        }
        if (present.contains(candidate.hash)) {
            ends[k].outcome =
                ImportOutcome{ImportResult::duplicate, existing.value(candidate.hash)};
            continue;
        }
        if (early) {
            ends[k].failure = early;
            continue;
        }
        Book& book = books.emplace_back();
        book.index = k;
        book.placed = items.at(k).decision.normalized();
        book.title = candidate.libraryTitle();
        BatchFile& file = files.emplace_back();
        file.book = candidate.book;
        file.hash = candidate.hash;
        file.size = candidate.size;
        file.extension = extensionFor(candidate.book.name, *candidate.format);
        file.relativePath = bookRelativePath(book.placed, book.title, file.extension);
        indexes.push_back(k);
        const QString folder = TargetNames::folderOf(root, file.relativePath);
        if (!folders.contains(folder)) folders.append(folder);
    }
    if (books.empty()) {
        progress->upTo(to - 1);
        co_return to;
    }

    // The names that records take in the books' folders.
    QSet<QString> recorded;
    try {
        auto lookingUp = m_repository->pathsBelow(folders);
        recorded = co_await lookingUp;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        for (const Book& book : books) ends[book.index].failure = failure;
        progress->upTo(to - 1);
        co_return to;
    }

    // An embedded cover needs only the metadata: it is made while the books are copied.
    for (Book& book : books) {
        const ImportCandidate& candidate = items.at(book.index).candidate;
        if (*candidate.format != BookFormat::pdf) {
            book.cover.emplace(
                m_covers->quietly(*candidate.format, candidate.meta, candidate.hash, QString()));
        }
    }

    const FileSteps::Handle steps = m_steps->handle();
    const Language language = L10n::current().language();
    auto placing = inBackground([steps, files, root, recorded, language, progress, indexes] {
        return _placeBatch(steps, files, root, recorded, language, progress, indexes);
    });
    const std::shared_ptr<BatchPlacing> placedFiles = co_await placing;
    progress->upTo(to - 1);

    QList<NewBook> rows;
    std::vector<std::size_t> rowBooks;  // the book of each row
    std::vector<std::optional<QString>> covers(books.size());
    for (std::size_t i = 0; i < books.size(); ++i) {
        Book& book = books[i];
        const ImportCandidate& candidate = items.at(book.index).candidate;
        const BatchPlace& place = placedFiles->places[i];
        if (book.cover) covers[i] = co_await *book.cover;
        if (place.failure) {
            // The thumbnail is named by the content: kept when a record of that content has it.
            if (covers[i]) {
                bool hashAbsent = false;
                try {
                    auto byHash = m_repository->byHash(candidate.hash);
                    hashAbsent = !(co_await byHash);
                } catch (...) {
                    hashAbsent = false;
                }
                if (hashAbsent) m_steps->deleteQuietly(*covers[i]);
            }
            ends[book.index].failure = place.beforeWrite
                                           ? place.failure
                                           : std::make_exception_ptr(ImportCommit::copyFailed(
                                                 place.failure, candidate.book, book.title, root));
            continue;
        }
        // A PDF's first page is rendered from the file in its place.
        if (!book.cover) {
            auto making =
                m_covers->quietly(*candidate.format, candidate.meta, candidate.hash, place.path);
            covers[i] = co_await making;
        }
        rows.append(ImportCommit::newRow(candidate, book.placed, place.path, covers[i]));
        rowBooks.push_back(i);
    }
    if (rows.isEmpty()) co_return to;

    // The files are in place and flushed, their folders too: the rows go in one transaction.
    QList<InsertedBook> inserted;
    try {
        auto inserting = m_repository->insertEach(rows);
        inserted = co_await inserting;
    } catch (...) {
        InsertedBook failed;
        failed.failure = std::current_exception();
        inserted = QList<InsertedBook>(rows.size(), failed);
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const std::size_t i = rowBooks[std::size_t(r)];
        const Book& book = books[i];
        const BatchPlace& place = placedFiles->places[i];
        if (inserted[r].record) {
            ends[book.index].outcome = ImportOutcome{ImportResult::added, *inserted[r].record};
            continue;
        }
        try {
            auto undoing =
                m_commit->recordFailed(items.at(book.index).candidate, place.path, covers[i], root,
                                       !place.adopted, inserted[r].failure);
            ends[book.index].outcome = ImportOutcome{ImportResult::added, co_await undoing};
        } catch (...) {
            ends[book.index].failure = std::current_exception();
        }
    }
    co_return to;
}

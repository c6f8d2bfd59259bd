#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "library/book_naming.h"
#include "library/book_record.h"
#include "library/import/import_candidate.h"
#include "library/import/import_outcome.h"
#include "library/library_exception.h"

class FileSteps;
class ImportCovers;
class LibraryPaths;
class LibraryRepository;
struct NewBook;
class TargetNames;

// What cleanUpLeftovers removed.
struct LeftoverCleanup {
    int temporaryFiles = 0;  // temporary book files, cover thumbnails and moves' marks
    int reservations = 0;    // empty files that claimed a final name and no record points at
};

// The commit of a confirmed book: its file copied to a temporary name, checked, moved onto its
// reserved name, its thumbnail made and its record added; and the start-up clean-up of what
// commits killed half-way left behind. Runs on the UI thread; the repository and the pieces it
// is given must outlive every call.
class ImportCommit {
public:
    // Temporary names of this process (and of earlier versions) stamped at or after
    // `startedMicros` are this run's own.
    ImportCommit(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths,
                 FileSteps& steps, TargetNames& names, ImportCovers& covers,
                 std::int64_t startedMicros);

    // ImportService::commit.
    QCoro::Task<ImportOutcome> commit(ImportCandidate candidate, ImportDecision decision);
    // ImportService::cleanUpLeftovers.
    QCoro::Task<LeftoverCleanup> cleanUpLeftovers();

    // What the batch commit (ImportBatch) shares with the commit of one book:
    // The row of a book in its place at `path`.
    static NewBook newRow(const ImportCandidate& candidate, const ImportDecision& placed,
                          const QString& path, const std::optional<QString>& cover);
    // The failure text of a copy that failed with `failure` (what was written undone).
    static LibraryException copyFailed(const std::exception_ptr& failure, const PickedBook& book,
                                       const QString& title, const QString& root);
    // After the row of a book in its place (copied by the commit, or `ownFile` false: found
    // there) failed with `failure`: its record when it was stored after all; else what the
    // commit made goes (a file only when no row names it) and the record failure text is
    // thrown.
    QCoro::Task<BookRecord> recordFailed(ImportCandidate candidate, QString path,
                                         std::optional<QString> cover, QString root, bool ownFile,
                                         std::exception_ptr failure);

private:
    // Adds the record of a book file in its place (copied by the commit, or `ownFile` false:
    // found there); a failure removes what the commit made and throws LibraryException.
    QCoro::Task<BookRecord> addRecord(ImportCandidate candidate, ImportDecision placed,
                                      QString path, std::optional<QString> cover, QString root,
                                      bool ownFile);
    // Points the record of a book whose file had gone at the file brought back (and at the
    // placement it went to); a failure removes a copy the record does not name.
    QCoro::Task<BookRecord> restoreRecord(BookRecord book, ImportDecision placed, QString path,
                                          std::optional<QString> cover, QString root);

    LibraryRepository* m_repository;
    std::shared_ptr<LibraryPaths> m_paths;
    FileSteps* m_steps;
    TargetNames* m_names;
    ImportCovers* m_covers;
    std::int64_t m_startedMicros;
};

#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <cstdint>
#include <memory>

#include "library/book_naming.h"
#include "library/book_record.h"

// The outcome of moving the books of the fallback folder into the library folder
// (ImportService::moveFromFallback); all zero and empty when there was nothing to move.
struct MoveResult {
    int moved = 0;     // files of library books that were moved
    int failed = 0;    // files whose move failed and that stayed where they were
    QString rootPath;  // the library root they were moved to

    bool operator==(const MoveResult&) const = default;
};

class FileSteps;
class LibraryPaths;
class LibraryRepository;
class LibraryRescan;
class TargetNames;

// The moves of book files inside the library: a book's file follows its author and series,
// books are deleted with or without their file, and books leave the fallback folder. Every
// operation completes or leaves the files and the records as they were. Runs on the UI
// thread; the repository and the pieces it is given must outlive every call.
class LibraryRelocation {
public:
    LibraryRelocation(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths,
                      FileSteps& steps, TargetNames& names, LibraryRescan& rescan);

    // ImportService::relocate.
    QCoro::Task<void> relocate(std::int64_t bookId, ImportDecision decision);
    // ImportService::deleteBook.
    QCoro::Task<void> deleteBook(std::int64_t bookId, bool deleteFile);
    // ImportService::moveFromFallback.
    QCoro::Task<MoveResult> moveFromFallback();

private:
    QCoro::Task<void> updateLocation(BookRecord book, QString path, ImportDecision placed);
    // Moves the file onto its reserved name: a rename, else a copy that is checked against the
    // source before the source is deleted. A failure leaves the file where it was.
    QCoro::Task<void> moveFile(QString file, QString path);
    // Copies the file to a temporary name next to `path`, checks the copy's SHA-1 against the
    // source's, and moves it onto the reserved `path`; a failure leaves nothing but the
    // reservation. The source stays.
    QCoro::Task<void> copyVerified(QString file, QString path);
    // A change of letter case only, where the file system ignores case: renames the changed
    // folders and the file in place and rewrites the paths of the other books below them.
    QCoro::Task<void> fixCase(BookRecord book, QString root, QString target, ImportDecision placed);
    // Renames through a temporary name, as a file system that ignores case needs.
    void caseRename(const QString& from, const QString& to);

    LibraryRepository* m_repository;
    std::shared_ptr<LibraryPaths> m_paths;
    FileSteps* m_steps;
    TargetNames* m_names;
    LibraryRescan* m_rescan;
};

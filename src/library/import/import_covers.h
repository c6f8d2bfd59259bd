#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>
#include <optional>

#include "library/import/cover_thumbs.h"

class FileOperations;
class LibraryPaths;
class LibraryRepository;

// The cover thumbnails of books being added or found: made by the cover maker, with the failed
// attempts of PDF books counted beside them, and deleted only when no record uses them.
// Thumbnails are named by their book's content. The repository must outlive every call.
class ImportCovers {
public:
    ImportCovers(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths,
                 std::shared_ptr<FileOperations> files, CoverResizer resizer, CoverMaker maker);

    // The cover thumbnail's path, or none; counts failed attempts of a PDF book.
    QCoro::Task<std::optional<QString>> make(BookFormat format, BookMeta meta, QString hash,
                                             QString coversDir, QString bookPath);
    // make in the covers folder; any failure gives none.
    QCoro::Task<std::optional<QString>> quietly(BookFormat format, BookMeta meta, QString hash,
                                                QString bookPath);
    // The failed attempts counted for a PDF book.
    int failures(const QString& coversDir, const QString& hash);
    // Deletes a cover thumbnail unless a record has its content hash (or that can't be told).
    QCoro::Task<void> deleteUnused(QString hash, QString cover);

private:
    LibraryRepository* m_repository;
    std::shared_ptr<LibraryPaths> m_paths;
    std::shared_ptr<FileOperations> m_files;
    CoverResizer m_resizer;
    CoverMaker m_maker;
};

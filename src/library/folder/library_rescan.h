#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

#include "library/rescan_result.h"

class FileOperations;
class FileSteps;
class ImportCovers;
class LibraryPaths;
class LibraryRepository;
class TargetNames;

// The library folder compared with the database: new book files are added, files moved by
// hand are relinked by content hash, records of vanished files removed, and a folder that
// cannot be walked, or looks unplugged, loses no record. Names that FileSteps claims are
// left alone. Runs on the UI thread; the repository and the pieces it is given must outlive
// every call.
class LibraryRescan {
public:
    LibraryRescan(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths,
                  FileSteps& steps, TargetNames& names, ImportCovers& covers);

    // ImportService::rescan.
    QCoro::Task<RescanResult> rescan();

private:
    struct State;

    // The folder walk: adds, relinks and counts what it finds below the root.
    QCoro::Task<void> scanRoot(QString root, std::shared_ptr<State> state);
    // Stores the walk's new books not stored yet, in one transaction; a failure stores none of
    // them, removes their thumbnails and passes on.
    QCoro::Task<void> insertPending(std::shared_ptr<State> state);
    // A second cover attempt for PDF books without a thumbnail.
    QCoro::Task<void> backfillPdfCovers(std::shared_ptr<State> state);
    // The first 4,096 bytes of a file; none on a file-system error.
    static std::optional<QByteArray> readHead(FileOperations& files, const QString& path);

    LibraryRepository* m_repository;
    std::shared_ptr<LibraryPaths> m_paths;
    FileSteps* m_steps;
    TargetNames* m_names;
    ImportCovers* m_covers;
};

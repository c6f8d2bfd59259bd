#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class FileOperations;
class LibraryRepository;

// The names of book files in the library folder: the first free one of a book's place, its
// reservation, and the file of a book's content already lying there. A name is taken by a
// file or folder, or by a record with exactly that path. The repository must outlive every
// call.
class TargetNames {
public:
    TargetNames(LibraryRepository& repository, std::shared_ptr<FileOperations> files);

    // The first name of the relative path (then "Name (2).ext", "(3)", ... without limit) that
    // is not taken, or `self` when that comes first (compared by `selfCase`).
    QCoro::Task<QString> freeTarget(QString root, QString relativePath, QString extension,
                                    std::optional<QString> self = std::nullopt,
                                    Qt::CaseSensitivity selfCase = Qt::CaseInsensitive);
    // Like freeTarget, but claims the name by creating an empty file exclusively; at most the
    // plain name and the numbers 2 to 9,998. Throws LibraryException when all are taken. The
    // caller takes the reservation over (FileSteps::reserved) before it next waits.
    QCoro::Task<QString> reserveTarget(QString root, QString relativePath, QString extension,
                                       std::optional<QString> self = std::nullopt,
                                       Qt::CaseSensitivity selfCase = Qt::CaseInsensitive);
    // What the names of the relative path hold for a new book of this content, looked at up
    // to the first free one.
    struct Adoption {
        // A whole file of this content without a record, or none.
        std::optional<QString> adoptable;
        // Without one: the first name that is not taken, as freeTarget (without `self`) gives
        // it; none when the look stopped before it (an empty content, every reservable name
        // taken).
        std::optional<QString> free;
    };
    QCoro::Task<Adoption> adoptable(QString root, QString relativePath, QString extension,
                                    QString hash, std::int64_t size);
    // The same three for a worker thread that was told which paths have a record (`recorded`,
    // for every name of the relative path's folder): no database is asked.
    using Recorded = std::function<bool(const QString& path)>;
    static QString freeTargetNow(FileOperations& files, const QString& root,
                                 const QString& relativePath, const QString& extension,
                                 const Recorded& recorded);
    static QString reserveTargetNow(FileOperations& files, const QString& root,
                                    const QString& relativePath, const QString& extension,
                                    const Recorded& recorded);
    static Adoption adoptableNow(FileOperations& files, const QString& root,
                                 const QString& relativePath, const QString& extension,
                                 const QString& hash, std::int64_t size, const Recorded& recorded);
    // The folder below the root that a relative path puts its file in.
    static QString folderOf(const QString& root, const QString& relativePath);

    // Whether the file system of an existing path ignores letter case (probed by the name with
    // its letters' case swapped).
    bool ignoresCase(const QString& path);

    // Equal after normalisation, letter case compared as `cs` says.
    static bool sameName(const QString& a, const QString& b, Qt::CaseSensitivity cs);
    // sameName ignoring letter case.
    static bool samePath(const QString& a, const QString& b);

private:
    QCoro::Task<bool> taken(QString path);

    LibraryRepository* m_repository;
    std::shared_ptr<FileOperations> m_files;
};

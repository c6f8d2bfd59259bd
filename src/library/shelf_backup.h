#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "base/program_name.h"

class LibraryPaths;
class LibraryRepository;

// The copy's file name in the library root, the same in every language.
inline const QString kShelfCopyFileName =
    QString::fromLatin1(program::kName) + QStringLiteral(" — полка и закладки.json");

// A parsed shelf copy: its book rows and bookmark rows (objects keyed by column name) and the
// reader settings it carries.
struct ShelfBackupData {
    std::vector<nlohmann::ordered_json> books;
    std::vector<nlohmann::ordered_json> bookmarks;
    std::optional<nlohmann::ordered_json> settings;
};

// What a restore did.
struct ShelfRestoreResult {
    int restored = 0;   // books whose state was taken from the copy
    int keptNewer = 0;  // books opened here after the copy's state, left unchanged
    int missing = 0;    // rows whose hash matches no book of the library
    int bookmarks = 0;  // bookmarks added
    std::optional<nlohmann::ordered_json> settings;  // the copy's settings, not applied

    // One-line summary in the current interface language.
    QString describe() const;
};

// Writes, reads and restores the shelf copy: reading states and bookmarks keyed by content
// hash, optionally with the reader settings. An operation that finds the repository gone
// after a wait fails (std::logic_error) without touching it.
class ShelfBackup {
public:
    using Clock = std::function<QDateTime()>;

    // `now` gives the local time written as "savedAt"; the current time by default.
    ShelfBackup(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths, Clock now = {});

    // The copy's bytes: every book and bookmark, and the settings when given.
    QCoro::Task<QByteArray> exportCopy(std::optional<nlohmann::ordered_json> settings = {});
    // Writes the copy into the library root; false (nothing written) when the library has no
    // books or the root does not exist, or while a bringing back that has not ended yet has
    // still to restore the copy that lies there. Rows of the earlier copy for books the library
    // does not hold are kept, unless the book was deleted in the program. File and database
    // failures pass on.
    QCoro::Task<bool> saveToLibrary(std::optional<nlohmann::ordered_json> settings = {});
    // The copy in the library root (or its complete ".part" file when the copy itself is
    // missing), or none when it is absent or unusable. Never fails.
    QCoro::Task<std::optional<ShelfBackupData>> findInLibrary();
    // Decodes a copy; FormatException with a message for the user when it is none or too new.
    static ShelfBackupData parse(const QByteArray& bytes);
    // Applies the copy's states (newer wins) and bookmarks; the settings are handed back.
    QCoro::Task<ShelfRestoreResult> restore(ShelfBackupData data);

private:
    LibraryRepository& _repository() const;

    QPointer<LibraryRepository> m_repository;
    std::shared_ptr<LibraryPaths> m_paths;
    Clock m_now;
};

#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "library/shelf_copy/shelf_copy_file.h"
#include "library/shelf_copy/shelf_copy_format.h"

class LibraryPaths;
class LibraryRepository;

// What a restore did.
struct ShelfRestoreResult {
    int restored = 0;   // books whose state was taken from the copy
    int keptNewer = 0;  // books opened here after the copy's state, left unchanged
    int missing = 0;    // rows whose hash matches no book of the library
    int bookmarks = 0;  // bookmarks added
    std::optional<nlohmann::ordered_json> settings;  // the copy's settings, not applied
    int skipped = 0;  // rows left out, or with values left out, because they could not be read
    // The copy was damaged (ShelfBackupData::damaged); `rowsRead` rows were taken from it.
    bool damaged = false;
    int rowsRead = 0;
    // The damaged copy lies in the library folder, where it stays until the next save sets it
    // aside.
    bool damagedCopyKept = false;

    // One-line summary in the current interface language.
    QString describe() const;
};

// Writes, reads and restores the shelf copy: reading states and bookmarks keyed by content
// hash, optionally with the reader settings. An operation that finds the repository gone
// after a wait fails (std::logic_error) without touching it.
class ShelfBackup {
public:
    using Clock = std::function<QDateTime()>;
    // Told where saveToLibrary moved the copy of the library root, and why.
    using SetAsideNotice = std::function<void(const ShelfCopySetAside& setAside)>;

    // `now` gives the local time written as "savedAt"; the current time by default.
    ShelfBackup(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths, Clock now = {});

    void setSetAsideNotice(SetAsideNotice notice) { m_setAsideNotice = std::move(notice); }

    // The copy's bytes: every book and bookmark, and the settings when given.
    QCoro::Task<QByteArray> exportCopy(std::optional<nlohmann::ordered_json> settings = {});
    // Writes the copy into the library root; false (nothing written) when the library has no
    // books, the root does not exist, a restore holds the copy (LibraryRepository::
    // holdShelfCopy), a bringing back that has not ended has still to restore the copy there,
    // or the copy there was made by a newer version. The copy there is merged, so nothing it
    // holds is lost: its rows of books the library does not hold are kept (unless the book was
    // deleted in the program), and so is its row of a book that the library holds but has not
    // opened since the copy's state. A copy there that cannot be read, or is damaged (merged as
    // far as it could be read), is moved aside under a dated name, never written over; so is
    // one whose merge would outgrow kMaxShelfCopyBytes, the new copy then holding the library
    // alone. One that fails to be read (a file-system error) is left alone and the write fails,
    // as it does where a folder bears the copy's name. File and database failures pass on; so
    // does a copy of the library alone that would outgrow kMaxShelfCopyBytes.
    QCoro::Task<bool> saveToLibrary(std::optional<nlohmann::ordered_json> settings = {});
    // The copy in the library root (or its complete ".part" file when the copy itself is
    // missing), or none when it is absent or unusable; a damaged one gives what it still holds.
    // Never fails.
    QCoro::Task<std::optional<ShelfBackupData>> findInLibrary();
    // Like findInLibrary, telling why a copy is not usable, and moving one that cannot be read
    // (or is too large) aside under a dated name, so that no later write replaces it. A damaged
    // one stays where it is until it has been restored: the next save sets it aside. Never
    // fails.
    QCoro::Task<ShelfCopyFound> lookInLibrary();
    // Decodes and checks a copy in time linear in its size; FormatException with a message for
    // the user when it is none, too new or too large. A damaged copy gives the rows that were
    // whole before the damage (ShelfBackupData::damaged).
    static ShelfBackupData parse(const QByteArray& bytes);
    // The bytes of a copy file the user picked: FormatException when it is larger than a copy
    // can be (nothing of it is read then); file-system failures pass on.
    static QByteArray readCopyFile(const QString& path);
    // Applies the copy's states (newer wins) and bookmarks; the settings are handed back. Rows
    // are checked as parse does: one with bad values gives its good ones, or is skipped alone.
    // The automatic save waits while it runs.
    QCoro::Task<ShelfRestoreResult> restore(ShelfBackupData data);

    // Whether the automatic save must wait: a restore is under way
    // (LibraryRepository::holdShelfCopy).
    bool held() const;

private:
    LibraryRepository& _repository() const;

    QPointer<LibraryRepository> m_repository;
    std::shared_ptr<LibraryPaths> m_paths;
    Clock m_now;
    SetAsideNotice m_setAsideNotice;
};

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

#include "base/program_name.h"
#include "library/shelf_copy/shelf_rows.h"

class LibraryPaths;
class LibraryRepository;

// The copy's file name in the library root, the same in every language.
inline const QString kShelfCopyFileName =
    QString::fromLatin1(program::kName) + QStringLiteral(" — полка и закладки.json");

// The largest shelf copy that is read (or written): 10,000 books take about 4 MB. A larger
// file is refused before a byte of it is read.
inline constexpr std::int64_t kMaxShelfCopyBytes = 64 * 1024 * 1024;

// The longest bookmark excerpt and note a copy gives, in UTF-16 code units; longer ones are cut
// (never inside a surrogate pair). The reader's excerpts have about a hundred, and a note is
// typed in a field of a few lines.
inline constexpr qsizetype kMaxCopiedExcerptLength = 1000;
inline constexpr qsizetype kMaxCopiedNoteLength = 20000;

// A parsed shelf copy: its book rows and bookmark rows (read as objects keyed by column name)
// and the reader settings it carries. The rows are checked: each has the copy's keys with
// values of their kind (a value of the wrong kind, or a position that does not read back, is
// null) and absurd numbers are clamped; a row that cannot be used at all is left out, and each
// book appears once. A key met twice in a row loses its value.
struct ShelfBackupData {
    ShelfRows books{ShelfTable::books};
    ShelfRows bookmarks{ShelfTable::bookmarks};
    std::optional<nlohmann::ordered_json> settings;
    int skipped = 0;  // rows left out, or with values left out, because they could not be read
    // The copy was damaged (cut short, in UTF-16, with numbers JSON cannot hold, nested past
    // any bound, or without an integer version): the rows are those that were whole before the
    // damage.
    bool damaged = false;
    // The rows were checked by parse; restore need not check them again.
    bool checked = false;
};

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

// What lies in the library root under the copy's name.
struct ShelfCopyFound {
    enum class State {
        absent,  // nothing
        usable,  // a copy, in `data`
        // A damaged copy: what it still holds is in `data`; the next save sets it aside, never
        // writes over it.
        damaged,
        unreadable,  // not a copy of this program, or not a regular file
        tooNew,      // a copy of a newer version: never read, never written over
        tooLarge,    // more than kMaxShelfCopyBytes: not read
        folder,      // a folder under the copy's name: left alone, no copy is written there
    };
    State state = State::absent;
    std::optional<ShelfBackupData> data;
    // Where an unreadable or too large copy was moved, beside the new one.
    std::optional<QString> setAside;

    // For the user, why the copy was not used (or not all of it) and what became of it; empty
    // when it is usable or absent.
    QString describe() const;
};

// A copy in the library folder that a save moved aside under a dated name, and why.
struct ShelfCopySetAside {
    enum class Why {
        unreadable,       // not a copy of this program, or not a regular file
        tooLarge,         // more than kMaxShelfCopyBytes: not read
        damaged,          // merged as far as it could be read
        tooLargeToMerge,  // read whole, but with the library's rows it would pass the bound
    };
    QString path;
    Why why = Why::unreadable;

    // For the user: what became of the copy and why.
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

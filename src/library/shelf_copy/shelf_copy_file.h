#pragma once

// The file steps of the copy in the library root: what lies there, setting a copy aside, and
// the write that merges the copy there in.

#include <QString>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>

#include "library/shelf_copy/shelf_copy_format.h"

struct DeletedSinceWrite;
struct LibraryCopyRows;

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

// The copy's path in a library root.
QString shelfCopyPath(const QString& root);

// What lies in the root under the copy's name. A file that cannot be read for a reason of the
// file system (no access, a failing disk) is none of the states: `readError` holds why.
struct ShelfCopyInspection {
    ShelfCopyFound::State state = ShelfCopyFound::State::absent;
    std::optional<ShelfBackupData> data;
    std::exception_ptr readError;
    qsizetype bytes = 0;  // the size of the copy read
};

// The copy in the root. When the final name is missing, a ".part" file that parses is a whole
// copy: the fall-back of writeShelfCopy deletes the old copy before its rename, and a crash between
// the two leaves only that (a damaged ".part" file is an unfinished write, not a copy).
ShelfCopyInspection inspectShelfCopy(const QString& root);

// Moves the copy at `path` to a free dated name beside it; the new path.
QString moveShelfCopyAside(const QString& path, const QString& stamp);

// What writeShelfCopy did; a failure is kept in `error`, to be passed on where the write is
// waited for.
struct ShelfCopyWriteOutcome {
    bool written = false;
    std::optional<ShelfCopySetAside> setAside;
    std::exception_ptr error;
    // The copy read or written was large: the memory it took is worth giving back.
    bool large = false;
};

// Merges the earlier copy in, writes the ".part" file, flushed to the disk, and moves it over
// the final name. The move replaces an old copy in one step, so the final name always holds a
// whole copy; only when that move fails is the old copy deleted first. An earlier copy that
// cannot be read, or is damaged, is moved aside first; so is one whose merge would make the
// copy too large to be read again, which is then written without it. One of a newer version
// is left alone, and nothing is written; a folder under the copy's name fails the write.
ShelfCopyWriteOutcome writeShelfCopy(const QString& root, const QString& savedAt,
                                     const LibraryCopyRows& library,
                                     const std::optional<nlohmann::ordered_json>& settings,
                                     const DeletedSinceWrite& deleted, const QString& stamp);

#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "library/rescan_result.h"
#include "library/shelf_copy/shelf_backup.h"

class LibraryPaths;
class LibraryRepository;

// A rescan of the library folder (ImportService::rescan).
using RescanFunction = std::function<QCoro::Task<RescanResult>()>;

// Merges the reader settings a shelf copy carries into the current ones; completes once they
// are stored.
using SettingsApplier = std::function<QCoro::Task<void>(nlohmann::ordered_json settings)>;

// What a bringing back did.
struct BringBackResult {
    // Books the rescan added or relinked.
    int found = 0;
    // The books of the library once the rescan was over; more than `found` when a run that was
    // cut short had put some of them in already.
    std::int64_t books = 0;
    // What the rescan did.
    RescanResult rescan;
    // The restore of the shelf copy of the library folder, when one was applied.
    std::optional<ShelfRestoreResult> restored;
    // Why the copy in the folder was not used and what became of it (ShelfCopyFound::describe);
    // empty when it was usable or absent.
    QString copyProblem;
};

// The step every bringing back ends with: restores the copy's states and bookmarks
// (ShelfBackup::restore), then hands its settings (when it has some) to `applySettings` (none:
// the settings stay as they are).
QCoro::Task<ShelfRestoreResult> bringBackCopy(ShelfBackup copy, ShelfBackupData data,
                                              SettingsApplier applySettings);

// Takes books and shelf back into the library: the shelf copy of the library folder is read,
// the folder rescanned (`rescan`), and when the rescan found books the copy is restored with its
// settings. The run is marked in the service folder before it begins and unmarked when it has
// ended, so a run cut short (the program killed) is finished by the next start
// (isBringBackPending of bring_back_mark.h); while it is marked, the shelf copy in the library
// folder is not rewritten, nor while the run holds it (LibraryRepository::holdShelfCopy). A copy
// that cannot be read is set aside (ShelfBackup::lookInLibrary) and the result says so. `goOn`,
// when given, is asked once the copy has been read: false ends the run there, before the rescan, as
// if it had not begun. The caller holds a turn of the library queue. Failures pass on, the mark
// stays.
QCoro::Task<BringBackResult> bringBackShelf(RescanFunction rescan, LibraryRepository& repository,
                                            LibraryPaths& paths, ShelfBackup copy,
                                            SettingsApplier applySettings,
                                            std::function<bool()> goOn = {});

// The same for a library folder just chosen: its copy's states and bookmarks are applied to
// the books it knows (newer wins) whatever the rescan found; its settings stay out. A change
// cut short is finished as a bringing back by the next start.
QCoro::Task<BringBackResult> bringBackChosenFolder(RescanFunction rescan,
                                                   LibraryRepository& repository,
                                                   LibraryPaths& paths, ShelfBackup copy);

// Brings back a shelf copy the user picked (the load command): an empty library is rescanned first,
// so that the books of its folder are there, and takes the copy's settings too; a library with
// books keeps its settings. The caller holds a turn of the library queue.
QCoro::Task<ShelfRestoreResult> bringBackPickedCopy(RescanFunction rescan,
                                                    LibraryRepository& repository, ShelfBackup copy,
                                                    ShelfBackupData data,
                                                    SettingsApplier applySettings);

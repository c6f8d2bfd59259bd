// The bringing back of books and shelf into the library, and the load of a picked shelf copy:
// the runs the shelf's commands and library_tool share.
#include "library/shelf_copy/bring_back.h"

#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <utility>

#include "base/background_task.h"
#include "library/db/library_repository.h"
#include "library/files/file_system.h"
#include "library/files/file_system_error.h"
#include "library/files/library_paths.h"
#include "library/shelf_copy/bring_back_mark.h"

namespace {

// The mark lies beside the database; its content does not matter.
void writeMark(const QString& path) {
    fileops::writeFileDurable(path, QByteArrayLiteral("1\n"));
    fileops::syncDirectory(QFileInfo(path).path());
}

void removeMark(const QString& path) {
    if (fileops::remove(path)) fileops::syncDirectory(QFileInfo(path).path());
}

}  // namespace

QCoro::Task<ShelfRestoreResult> bringBackCopy(ShelfBackup copy, ShelfBackupData data,
                                              SettingsApplier applySettings) {
    auto restoring = copy.restore(std::move(data));
    ShelfRestoreResult result = co_await restoring;
    if (applySettings && result.settings) {
        auto updating = applySettings(*result.settings);
        co_await updating;
    }
    co_return result;
}

namespace {

// A bringing back; `applyAlways` applies the copy also when the rescan found nothing.
QCoro::Task<BringBackResult> runBringBack(RescanFunction rescan, LibraryRepository& repository,
                                          LibraryPaths& paths, ShelfBackup copy,
                                          SettingsApplier applySettings, std::function<bool()> goOn,
                                          bool applyAlways) {
    // Until the copy has been applied the database holds only part of it.
    const std::shared_ptr<void> hold = repository.holdShelfCopy();
    auto gettingDir = paths.serviceDir();
    const QString mark = bringBackMarkPath(co_await gettingDir);
    const bool resumed = fileops::isFile(mark);
    // Marked before anything changes: from here on the copy in the folder stays as it is until
    // it has been restored, whatever cuts the run short.
    if (!resumed) {
        auto marking = inBackground([mark] { writeMark(mark); });
        co_await marking;
    }
    // The copy is read before the rescan: the books the rescan adds are changes, and a save of
    // the shelf copy must not meet a copy that was not restored yet.
    auto finding = copy.lookInLibrary();
    ShelfCopyFound found = co_await finding;
    if (goOn && !goOn()) {
        if (!resumed) {
            auto unmarking = inBackground([mark] { removeMark(mark); });
            co_await unmarking;
        }
        co_return BringBackResult();
    }
    auto rescanning = rescan();
    BringBackResult result;
    result.rescan = co_await rescanning;
    result.copyProblem = found.describe();
    result.found = result.rescan.added + result.rescan.moved;
    auto counting = repository.bookCount();
    result.books = co_await counting;
    // A run that was cut short put its books in already: what it found is the whole library.
    if (resumed) result.found = int(std::max<std::int64_t>(result.found, result.books));
    if ((result.found > 0 || applyAlways) && found.data) {
        auto applying = bringBackCopy(copy, std::move(*found.data), applySettings);
        result.restored = co_await applying;
        // Set aside by the next save, once it has been restored: a run cut short finds it.
        result.restored->damagedCopyKept = found.state == ShelfCopyFound::State::damaged;
    }
    auto unmarking = inBackground([mark] { removeMark(mark); });
    co_await unmarking;
    co_return result;
}

}  // namespace

QCoro::Task<BringBackResult> bringBackShelf(RescanFunction rescan, LibraryRepository& repository,
                                            LibraryPaths& paths, ShelfBackup copy,
                                            SettingsApplier applySettings,
                                            std::function<bool()> goOn) {
    auto running = runBringBack(std::move(rescan), repository, paths, std::move(copy),
                                std::move(applySettings), std::move(goOn), false);
    co_return co_await running;
}

QCoro::Task<BringBackResult> bringBackChosenFolder(RescanFunction rescan,
                                                   LibraryRepository& repository,
                                                   LibraryPaths& paths, ShelfBackup copy) {
    auto running =
        runBringBack(std::move(rescan), repository, paths, std::move(copy), {}, {}, true);
    co_return co_await running;
}

QCoro::Task<ShelfRestoreResult> bringBackPickedCopy(RescanFunction rescan,
                                                    LibraryRepository& repository, ShelfBackup copy,
                                                    ShelfBackupData data,
                                                    SettingsApplier applySettings) {
    auto counting = repository.bookCount();
    const bool wasEmpty = co_await counting == 0;
    // The books of the folder first, so the copy finds them.
    if (wasEmpty) {
        auto rescanning = rescan();
        co_await rescanning;
    }
    auto applying = bringBackCopy(std::move(copy), std::move(data),
                                  wasEmpty ? std::move(applySettings) : SettingsApplier());
    ShelfRestoreResult result = co_await applying;
    co_return result;
}

// The commands of the shelf's header menu: refresh, library folder, save and load the shelf
// copy, language and about.
#include <QDir>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/detached_task.h"
#include "base/program_name.h"
#include "core/model/reading_position.h"
#include "l10n/l10n.h"
#include "l10n/shelf_menu_messages.h"
#include "library/db/library_repository.h"
#include "library/files/library_paths.h"
#include "library/services/import_service.h"
#include "library/shelf_copy/bring_back.h"
#include "settings/settings_store.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/problem_texts.h"
#include "ui/common/working_dialog.h"
#include "ui/shelf/common/shelf_environment.h"
#include "ui/shelf/library/book_actions.h"
#include "ui/shelf/shelf_menu_dialogs.h"
#include "ui/shelf/shelf_screen_state.h"
#include "ui/shell/app_context.h"

namespace {

// Shows the dialog on the window of `screen` and completes with its answer (invalid when
// dismissed, or without an overlay host).
QCoro::Task<QVariant> _ask(QPointer<QWidget> screen, DialogLayer* dialog) {
    // The host is looked up only while the screen still exists. Without one nobody takes the
    // dialog over, so it is deleted here, and the caller gets the same invalid answer as after a
    // dismissal.
    OverlayHost* host = screen ? OverlayHost::of(screen) : nullptr;
    if (!host) {
        delete dialog;
        co_return QVariant();
    }
    auto showing = host->exec(dialog);
    QVariant answer = co_await showing;
    co_return answer;
}

}  // namespace

QString ShelfScreenState::rescanText(const RescanResult& result) {
    const AppLocalizations& l = L10n::current();
    // New and removed books are reported even at zero, the other counts only above zero. With
    // added 3, removed 0, moved 2 and copiesSkipped 0 the list has three parts: new, removed and
    // moved.
    QStringList parts{msg::rescanNewFound(l, result.added), msg::rescanRemoved(l, result.removed)};
    if (result.moved > 0) parts << msg::rescanMoved(l, result.moved);
    if (result.copiesSkipped > 0) parts << msg::rescanCopies(l, result.copiesSkipped);
    QString text =
        parts.join(l.language() == Language::zh ? QStringLiteral("，") : QStringLiteral(", "));
    // Appended after the join, so no separator is put before it: the message has to bring its own.
    if (result.unavailable > 0) text += msg::rescanUnavailable(l, l.booksAcc(result.unavailable));
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

QString ShelfScreenState::backupFileName(const QDate& date) {
    // The date is zero-padded and runs from year to day, so copies saved under the same language
    // sort by age when sorted by name.
    return QString::fromLatin1(program::kName) + QStringLiteral(" — ") +
           L10n::current().text(msg::shelfFileWord) + QLatin1Char(' ') +
           date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".json");
}

QCoro::Task<> ShelfScreenState::refresh() {
    // The screen state and its widget can be destroyed while the coroutine is suspended. Both are
    // therefore held as QPointers in the coroutine's frame, and self is tested before the result
    // or the failure is shown.
    QPointer<ShelfScreenState> self(this);
    QPointer<QWidget> screen = m_screen;
    // Held in the coroutine's frame until it ends, so it also covers the time the failure message
    // is open.
    const std::shared_ptr<void> keeping = m_bringBack->keepLibrary();
    const AppLocalizations& l = L10n::current();
    std::unique_ptr<WorkingDialog> working =
        WorkingDialog::show(screen, l.text(msg::refreshWorking));
    // C++ does not allow co_await inside a catch handler. The exception is kept here and reported
    // after the handler has ended.
    std::exception_ptr failure;
    try {
        ImportService& service = AppContext::service<ImportService>(screen);
        // The working dialog is already up and is handed over, so it covers the wait for the turn
        // too. The turn stays in scope until the try block ends: the rescan runs within it, and it
        // is gone before a failure message waits for the user.
        auto entering = takeLibraryTurn(screen, service.queue(), working.get());
        const LibraryQueue::Turn turn = co_await entering;
        auto rescanning = service.rescan();
        const RescanResult result = co_await rescanning;
        working->close();
        if (self) showSnack(screen, rescanText(result));
    } catch (...) {
        failure = std::current_exception();
    }
    // This closes the dialog on the failure path. After a success it is the second call, so
    // close() has to tolerate being repeated.
    working->close();
    if (!failure || !self) co_return;
    auto telling = reportShelfFailure(screen, msg::refreshFailedTitle, msg::refreshFailed, failure);
    co_await telling;
}

QCoro::Task<> ShelfScreenState::changeFolder() {
    QPointer<ShelfScreenState> self(this);
    QPointer<QWidget> screen = m_screen;
    const std::shared_ptr<void> keeping = m_bringBack->keepLibrary();
    // Stays empty while the user is still being asked. A failure before the folder is chosen, such
    // as in root(), reaches the end without a dialog, hence the null test before the last close().
    std::unique_ptr<WorkingDialog> working;
    std::exception_ptr failure;
    try {
        auto rooting = AppContext::service<LibraryPaths>(screen).root();
        const QString folder = co_await rooting;
        if (!self) co_return;
        auto asking = _ask(screen, makeLibraryFolderDialog(folder));
        const QVariant answer = co_await asking;
        // Only the change button answers true. The close button's empty answer and the invalid one
        // of a dismissal both convert to false and end the command without a message.
        if (!self || !answer.toBool()) co_return;
        auto picking = m_environment.folderPicker(folder);
        const std::optional<QString> chosen = co_await picking;
        if (!self || !chosen) co_return;
        working = WorkingDialog::show(screen, L10n::current().text(msg::folderWorking));
        ImportService& service = AppContext::service<ImportService>(screen);
        auto entering = takeLibraryTurn(screen, service.queue(), working.get());
        const LibraryQueue::Turn turn = co_await entering;
        auto changing = service.changeRootAndBringBack(*chosen);
        const FolderChangeResult result = co_await changing;
        working->close();
        if (self) {
            const AppLocalizations& l = L10n::current();
            const QString chosenFolder = QDir::toNativeSeparators(*chosen);
            // What the restore brought back comes first, otherwise the reason why the copy could
            // not be used. If both leave the text empty, the shorter message without a copy part
            // is shown.
            const QString copy = result.restored ? result.restored->describe() : result.copyProblem;
            showSnack(screen, copy.isEmpty()
                                  ? msg::folderChanged(l, chosenFolder, rescanText(result.rescan))
                                  : msg::folderChangedWithCopy(l, chosenFolder,
                                                               rescanText(result.rescan), copy));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (working) working->close();
    if (!failure || !self) co_return;
    auto telling = reportShelfFailure(screen, msg::folderFailedTitle, msg::folderFailed, failure);
    co_await telling;
}

QCoro::Task<> ShelfScreenState::saveToFile() {
    QPointer<ShelfScreenState> self(this);
    QPointer<QWidget> screen = m_screen;
    std::int64_t count = 0;
    try {
        auto counting = AppContext::service<LibraryRepository>(screen).bookCount();
        count = co_await counting;
    } catch (...) {
        // A count that fails is not reported: the command just ends.
        logCurrentFailure(QStringLiteral("Counting the books to save"));
        co_return;
    }
    if (!self) co_return;
    // Checked before anything is exported, so an empty library never brings up the save dialog.
    if (count == 0) {
        showSnack(screen, L10n::current().text(msg::saveShelfEmpty));
        co_return;
    }
    std::exception_ptr failure;
    try {
        std::optional<nlohmann::ordered_json> settings;
        // Without a settings store the optional stays empty, and the copy is exported without
        // settings.
        if (SettingsStore* store = settingsStore()) settings = store->settings().toJson();
        ShelfBackup copy = backup();
        auto exporting = copy.exportCopy(std::move(settings));
        const QByteArray bytes = co_await exporting;
        const QDate today = m_clock->localNow().date();
        if (!self) co_return;
        auto saving = m_environment.backupSaver(backupFileName(today), bytes);
        const bool saved = co_await saving;
        // False means that the user cancelled the save dialog, which needs no message. A write
        // that fails throws instead and is reported below.
        if (saved && self) showSnack(screen, L10n::current().text(msg::saveShelfDone));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !self) co_return;
    auto telling =
        reportShelfFailure(screen, msg::saveShelfFailedTitle, msg::saveShelfFailed, failure);
    co_await telling;
}

QCoro::Task<> ShelfScreenState::loadFromFile() {
    QPointer<ShelfScreenState> self(this);
    QPointer<QWidget> screen = m_screen;
    const std::shared_ptr<void> keeping = m_bringBack->keepLibrary();
    std::exception_ptr failure;
    // A file of the wrong format is kept apart from other failures: its exception text is shown to
    // the user directly under a title of its own. The FormatException handler must stay before the
    // general one, or it would never be reached.
    std::optional<QString> wrongCopy;
    try {
        LibraryRepository& repository = AppContext::service<LibraryRepository>(screen);
        ShelfBackup copy = backup();
        auto picking = m_environment.backupPicker();
        const std::optional<QByteArray> bytes = co_await picking;
        if (!self) co_return;
        auto waiting = m_bringBack->waitForEnd();
        co_await waiting;
        if (!bytes || !self) co_return;
        // Parsed before a turn in the library queue is requested, so a malformed file ends the
        // command without waiting for the queue and before any of it is applied.
        ShelfBackupData data = ShelfBackup::parse(*bytes);
        ImportService& service = AppContext::service<ImportService>(screen);
        auto entering = takeLibraryTurn(screen, service.queue());
        const LibraryQueue::Turn turn = co_await entering;
        // The wait for the turn may have been long. If the screen went away meanwhile, the load is
        // given up before it starts, and m_bringBack is not touched.
        if (!self) co_return;
        auto loading = bringBackPickedCopy(service.rescanFunction(), repository, copy,
                                           std::move(data), m_bringBack->settingsApplier());
        const ShelfRestoreResult result = co_await loading;
        if (self) showSnack(screen, result.describe());
    } catch (const FormatException& e) {
        wrongCopy = e.message();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    const AppLocalizations& l = L10n::current();
    if (wrongCopy) {
        auto telling = showProblem(screen, l.text(msg::loadShelfWrongCopyTitle), *wrongCopy);
        co_await telling;
    } else if (failure) {
        auto telling =
            reportShelfFailure(screen, msg::loadShelfFailedTitle, msg::loadShelfFailed, failure);
        co_await telling;
    }
}

QCoro::Task<> ShelfScreenState::chooseLanguage() {
    QPointer<ShelfScreenState> self(this);
    SettingsStore* found = settingsStore();
    if (!found) co_return;
    // The store is guarded separately from the screen, since either can go away while the dialog
    // is open.
    QPointer<SettingsStore> store(found);
    auto asking = _ask(m_screen, makeLanguageDialog(store->settings().language()));
    const QVariant answer = co_await asking;
    // A dismissal is recognised by the invalid variant and not by the text of the answer, because
    // one of the codes offered stands for the system default and is a real choice.
    if (!self || !store || !answer.isValid()) co_return;
    const QString language = answer.toString();
    auto updating = store->update(
        [language](const ReaderSettings& s) { return s.copyWith({.language = language}); });
    co_await updating;
}

QCoro::Task<> ShelfScreenState::about() {
    // The answer is ignored and no member is used after the wait, so no guard on this object is
    // needed.
    auto asking = _ask(m_screen, makeAboutDialog());
    co_await asking;
}

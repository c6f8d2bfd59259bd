// Bringing books and shelf back into an empty library (the empty view's button, and once
// quietly when the shelf first finds the library empty), and the pieces of it that loading a
// shelf copy shares.
#include "ui/shelf/shelf_bring_back.h"

#include <QDir>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "l10n/shelf_menu_messages.h"
#include "library/db/library_repository.h"
#include "library/files/library_paths.h"
#include "library/services/import_service.h"
#include "library/services/library_services.h"
#include "library/shelf_copy/bring_back_mark.h"
#include "settings/settings_store.h"
#include "ui/common/problem_texts.h"
#include "ui/common/working_dialog.h"
#include "ui/shelf/library/book_actions.h"
#include "ui/shelf/shelf_content.h"
#include "ui/shell/app_context.h"

// The texts are built before the wait, so neither `title` nor the localizations are used after it.
QCoro::Task<> reportShelfFailure(QPointer<QWidget> screen, const l10n::Message& title,
                                 ShelfReasoned message, std::exception_ptr failure) {
    const AppLocalizations& l = L10n::current();
    auto telling = showProblem(screen, l.text(title), message(l, humanError(failure)), failure);
    co_await telling;
}

ShelfBringBack::ShelfBringBack(QWidget* screen, ShelfContent& content, QObject* parent)
    : QObject(parent), m_screen(screen), m_content(content) {}

ShelfBringBack::~ShelfBringBack() = default;

// The two flags let each start happen once for this object. If the first load finds no books, the
// quiet run starts, and the next load, empty or not, makes the check for a cut run. If the first
// load finds books, the check comes first, and a later empty load can still start the quiet run.
void ShelfBringBack::loaded(const ShelfData& data) {
    if (data.total() == 0 && !m_autoBringBackTried) {
        m_autoBringBackTried = true;
        startDetached(returnShelf(true), "Bringing the books back");
    } else if (!m_resumeChecked) {
        m_resumeChecked = true;
        startDetached(_finishCutBringBack(), "Finishing a bringing back");
    }
}

QCoro::Task<> ShelfBringBack::_finishCutBringBack() {
    QPointer<ShelfBringBack> self(this);
    LibraryPaths* paths = AppContext::of(m_screen).find<LibraryPaths>();
    if (!paths) co_return;
    // A bringing back that the end of the program cut short goes on, quietly.
    auto checking = isBringBackPending(*paths);
    const bool pending = co_await checking;
    // The check was a wait, so this object may have gone; returnShelf() needs it alive.
    if (!pending || !self) co_return;
    auto returning = returnShelf(true);
    co_await returning;
}

QCoro::Task<> ShelfBringBack::waitForEnd() {
    if (!m_running) co_return;
    // Copied, because m_running may be reset or replaced while this waits. The copy still ends
    // with its run, whether that run succeeded or failed.
    const Completion<> running = *m_running;
    co_await running;
}

ShelfBackup ShelfBringBack::backup() const {
    // The application keeps the paths for the whole run; the copy only borrows them.
    LibraryPaths& paths = AppContext::service<LibraryPaths>(m_screen);
    // The aliasing constructor with an empty owner gives a pointer that counts nothing and deletes
    // nothing.
    return ShelfBackup(AppContext::service<LibraryRepository>(m_screen),
                       std::shared_ptr<LibraryPaths>(std::shared_ptr<void>(), &paths));
}

std::shared_ptr<void> ShelfBringBack::keepLibrary() const {
    LibraryServices* services = AppContext::of(m_screen).find<LibraryServices>();
    return services ? services->keep() : nullptr;
}

SettingsStore* ShelfBringBack::settingsStore() const {
    return AppContext::of(m_screen).find<SettingsStore>();
}

// The applier holds the store through a QPointer and not this object, so it may be called after
// the shelf has gone. Without a store it is empty.
SettingsApplier ShelfBringBack::settingsApplier() const {
    QPointer<SettingsStore> store(settingsStore());
    if (!store) return {};
    return [store](nlohmann::ordered_json settings) -> QCoro::Task<void> {
        return _mergeSettings(store, std::move(settings));
    };
}

// Static, with its parameters by value: the coroutine's frame then depends neither on this object
// nor on the lambda that started it.
QCoro::Task<void> ShelfBringBack::_mergeSettings(QPointer<SettingsStore> store,
                                                 nlohmann::ordered_json settings) {
    if (!store) co_return;
    // The base of the merge is the `current` that update() hands in, not settings read here
    // earlier.
    auto updating = store->update([settings](const ReaderSettings& current) {
        return ReaderSettings::fromJson(settings, current);
    });
    co_await updating;
}

// m_running is the lock between requests: it is set with no wait after the check for it, and each
// request that finds it set waits on a copy. A failure of the run reaches the caller only after
// the waiters have been released.
QCoro::Task<> ShelfBringBack::returnShelf(bool quiet) {
    QPointer<ShelfBringBack> self(this);
    if (m_running) {
        const Completion<> running = *m_running;
        co_await running;
        if (quiet || !self) co_return;
        // The run's books reach the shelf's content only with the delayed reload: look now.
        try {
            auto reloading = m_content.reload();
            co_await reloading;
        } catch (...) {
            // A failed reload does not end the request; the data the content already has decides
            // below.
            logCurrentFailure(QStringLiteral("Reloading the shelf after bringing books back"));
        }
        // Missing data counts as a shelf without books, so the run goes ahead.
        if (!self || (m_content.data() && m_content.data()->total() > 0)) co_return;
    }
    // Several requests may have waited for the same run. The first to get here starts the next
    // one; the others find it set and end.
    if (m_running) co_return;
    // Marked before the run's first wait, so a second request sees it.
    Completion<> done;
    m_running = done;
    std::exception_ptr failure;
    try {
        auto running = _run(quiet);
        co_await running;
    } catch (...) {
        // Kept instead of thrown on, since the completion below must be reached: without it the
        // waiting requests would never go on.
        failure = std::current_exception();
    }
    // Reset only while it is still this run's, as setRunning() may have put another there. It
    // comes before complete(), so that a waiter resumed by it finds no run going on. `done` is a
    // local, so the waiters are released even when this object has gone.
    if (self && m_running == done) m_running.reset();
    done.complete();
    if (failure) std::rethrow_exception(failure);
}

// Takes the library's turn, lets bringBackShelf() rescan and restore, then picks one message from
// the counts. After each wait it checks what it still needs: the services for the work, this
// object for telling the outcome.
QCoro::Task<> ShelfBringBack::_run(bool quiet) {
    QPointer<ShelfBringBack> self(this);
    // A copy of its own, since m_screen cannot be read once this object has gone.
    QPointer<QWidget> screen = m_screen;
    const std::shared_ptr<void> keeping = keepLibrary();
    std::unique_ptr<WorkingDialog> working;
    std::exception_ptr failure;
    int found = 0;
    std::optional<ShelfRestoreResult> restored;
    try {
        ImportService& importService = AppContext::service<ImportService>(screen);
        LibraryRepository& repository = AppContext::service<LibraryRepository>(screen);
        LibraryPaths& paths = AppContext::service<LibraryPaths>(screen);
        ShelfBackup copy = backup();
        const SettingsApplier settings = settingsApplier();
        if (!quiet) working = WorkingDialog::show(screen, L10n::current().text(msg::returnWorking));
        auto entering = takeLibraryTurn(screen, importService.queue(), working.get(), quiet);
        // Held in a local during the work; it goes out of scope with the try block, before a
        // failure is reported.
        const LibraryQueue::Turn turn = co_await entering;
        // A shelf closed meanwhile may have taken the services with it, unless they are kept
        // (the window's, at exit: the run then ends first).
        const auto servicesThere = [self, keeping] { return self || keeping; };
        // With neither the object nor the token, the references taken above may point to closed
        // services, so nothing more may touch them.
        if (!servicesThere()) {
            if (working) working->close();
            co_return;
        }
        // `servicesThere` goes along so that the work can ask the same question after its own
        // waits.
        auto running = bringBackShelf(importService.rescanFunction(), repository, paths, copy,
                                      settings, servicesThere);
        const BringBackResult result = co_await running;
        found = result.found;
        restored = result.restored;
        if (working) working->close();
        if (!self) co_return;
        const AppLocalizations& l = L10n::current();
        const QString& copyProblem = result.copyProblem;
        // The order of the cases counts: a restored shelf is told before a problem with the copy,
        // and the plain count comes last. With 3 books found and a copy problem but nothing
        // restored, the second case speaks. A quiet run that found and restored nothing takes no
        // case and stays silent.
        if (found > 0 && restored) {
            showSnack(screen, msg::returnFoundRestored(l, l.booksAcc(found), restored->describe()));
        } else if (found > 0 && !copyProblem.isEmpty()) {
            showSnack(screen, msg::returnFoundCopyProblem(l, l.booksAcc(found), copyProblem));
        } else if (found > 0) {
            showSnack(screen, msg::returnFoundFresh(l, l.booksAcc(found)));
        } else if (restored) {
            showSnack(screen, restored->describe());
        } else if (!quiet) {
            auto rooting = paths.root(false);
            const QString folder = co_await rooting;
            if (!self) co_return;
            auto telling = showProblem(screen, l.text(msg::returnNoneTitle),
                                       msg::returnNone(l, QDir::toNativeSeparators(folder)));
            co_await telling;
        }
    } catch (...) {
        // A catch block cannot contain co_await, so the failure is kept and its dialog shown
        // below.
        failure = std::current_exception();
    }
    // Needed when the work failed; after a success this is a second close of the same dialog.
    if (working) working->close();
    if (!failure || quiet || !self) co_return;
    auto telling = reportShelfFailure(screen, msg::returnFailedTitle, msg::returnFailed, failure);
    co_await telling;
}

/*
 * Carries out the shelf's actions on one book: its menu, opening it, changing its status, deleting
 * it and moving it. A sheet or dialog is shown over the window, and the int it closes with is cast
 * back to an enum that picks the next step. Deletion and the move share one write helper, which
 * waits for a turn of the library queue, runs the write and turns a library failure into a problem
 * dialog. The calling screen can vanish during a wait, so it is held in a QPointer and tested
 * again before anything more is shown over it.
 */
#include "ui/shelf/library/book_actions.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "base/detached_task.h"
#include "l10n/app_messages.h"
#include "l10n/book_actions_messages.h"
#include "l10n/l10n.h"
#include "l10n/placement_messages.h"
#include "l10n/ui_common_messages.h"
#include "library/db/library_repository.h"
#include "library/library_exception.h"
#include "library/services/import_service.h"
#include "library/services/library_services.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/chip.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/fitted_scroll_area.h"
#include "ui/common/kit/flow_layout.h"
#include "ui/common/kit/list_row.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_host.h"
#include "ui/common/text_formatters.h"
#include "ui/common/working_dialog.h"
#include "ui/shelf/common/author_series_dialog.h"
#include "ui/shelf/common/shelf_services.h"
#include "ui/shelf/library/book_card_screen.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"

namespace {

// A null context and a window without an overlay host both end in a logic_error, so callers can
// use the reference without a test.
OverlayHost& _overlays(QWidget* context) {
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    if (!host) throw std::logic_error("book actions: no overlay host above the screen");
    return *host;
}

// Shows the layer over the screen's window; it is dismissed when the screen goes away.
QCoro::Task<QVariant> _exec(QWidget* context, OverlayLayer* layer) {
    OverlayHost& host = _overlays(context);
    // The layer is the receiver of this connection, so Qt drops the connection when the layer is
    // destroyed first, and the lambda never touches a dead layer.
    QObject::connect(context, &QObject::destroyed, layer, [layer] { layer->close(); });
    auto showing = host.exec(layer);
    QVariant result = co_await showing;
    co_return result;
}

// The switch has no default, so a compiler can warn when a status is added without a key here. The
// empty string is reached only by a value outside the enumerators.
const char* _statusKey(BookStatus status) {
    switch (status) {
        case BookStatus::unread:
            return "book-menu-status-unread";
        case BookStatus::planned:
            return "book-menu-status-planned";
        case BookStatus::reading:
            return "book-menu-status-reading";
        case BookStatus::finished:
            return "book-menu-status-finished";
    }
    return "";
}

// Drops the flow's bool, which the menu has no use for, and does nothing when the screen is
// already gone.
QCoro::Task<> _delete(QPointer<QWidget> screen, BookRecord book) {
    if (!screen) co_return;
    auto deleting = deleteBookFlow(screen, std::move(book));
    co_await deleting;
}

// Runs a write of the book actions in its turn of the library queue and waits for it: true when
// it succeeded. The write goes on when the window closes, and the exit waits for it. A
// LibraryException is shown under `title` with its message alone (while the screen exists) and
// waited for; any other failure is only logged.
QCoro::Task<bool> _write(QPointer<QWidget> screen, ImportService* service,
                         std::function<QCoro::Task<void>()> write, QString title) {
    // A handler cannot contain co_await, so the message is only noted there and shown after the
    // try block. By then the turn and the keep handle have been destroyed, and neither is held
    // while the user reads the dialog.
    std::optional<QString> problem;
    try {
        std::shared_ptr<void> keeping;
        // Taken before the wait for the turn and held until the write has ended. Without an
        // AppContext or LibraryServices the write still runs, only without this hold.
        if (AppContext* context = screen ? AppContext::find(screen) : nullptr)
            if (LibraryServices* services = context->find<LibraryServices>())
                keeping = services->keep();
        auto entering = takeLibraryTurn(screen, service->queue());
        // The turn needs a name: a discarded temporary would be destroyed at the end of the
        // statement, before the write had begun.
        const LibraryQueue::Turn turn = co_await entering;
        // Called only now, so no part of the write starts before the turn has come. The function
        // object is a parameter of this coroutine and outlives the task it makes.
        auto writing = write();
        co_await writing;
    } catch (const LibraryException& e) {
        problem = e.message();
    } catch (...) {
        // Called inside the handler, while the exception is still the current one.
        logCurrentFailure(title);
        co_return false;
    }
    if (!problem) co_return true;
    if (screen) {
        auto showing = showProblem(screen, title, *problem);
        co_await showing;
    }
    co_return false;
}

// The suggestion loaders of the move: the repository's names, while it exists.
QCoro::Task<QStringList> _authors(QPointer<LibraryRepository> repository) {
    // The QPointer becomes null when the repository is destroyed, and the loader then fails with
    // an exception instead of calling through a null pointer.
    if (!repository) throw std::logic_error("the library is gone");
    auto loading = repository->authors();
    QStringList names = co_await loading;
    co_return names;
}

// The author is taken by value, so the name lives in this coroutine's frame for as long as the
// query runs.
QCoro::Task<QStringList> _seriesOf(QPointer<LibraryRepository> repository, QString author) {
    if (!repository) throw std::logic_error("the library is gone");
    auto loading = repository->seriesOf(author);
    QStringList names = co_await loading;
    co_return names;
}

}  // namespace

QCoro::Task<> readBook(QPointer<QWidget> screen, BookRecord book) {
    if (!screen) co_return;
    BookOpener& opener = AppContext::service<BookOpener>(screen);
    auto shown = opener.openBook(screen, std::move(book));
    co_await shown;
}

void showSnack(QWidget* context, const QString& text) {
    SnackHost* host = context ? SnackHost::of(context) : nullptr;
    if (!host) return;
    host->hideCurrent();
    host->show(text);
}

// Chips and rows share one range of results: a chip closes with its BookStatus as an int, a row
// with its BookMenuChoice, and showBookMenu reads both as a BookMenuChoice. The four statuses must
// therefore have the same numbers, 0 to 3, in both enums; read, card, move and remove follow as 4
// to 7. The sheet is returned without a parent, for the caller to hand on.
BottomSheet* makeBookMenu(const BookRecord& book) {
    const AppTheme& theme = AppTheme::light();
    const AppLocalizations& l = L10n::current();
    auto* sheet = new BottomSheet;
    sheet->setObjectName(QStringLiteral("book-menu"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 16);
    column->setSpacing(0);

    auto* head = new QVBoxLayout;
    head->setContentsMargins(24, 0, 24, 0);
    auto* title = new ElidedLabel(book.title, TextRole::titleLarge, 2);
    title->setObjectName(QStringLiteral("book-menu-title"));
    head->addWidget(title);
    column->addLayout(head);
    column->addSpacing(16);

    auto* statuses = new QWidget;
    auto* chips = new FlowLayout(statuses, 8, 8);
    chips->setContentsMargins(24, 0, 24, 0);
    for (BookStatus status : kAllBookStatuses) {
        auto* chip = new Chip(statusLabel(status));
        chip->setObjectName(QString::fromLatin1(_statusKey(status)));
        chip->setCheckable(true);
        chip->setChecked(status == book.status);
        // The chip keeps showing the stored status until the change event says otherwise.
        QObject::connect(chip, &QAbstractButton::clicked, sheet, [sheet, chip, status, book] {
            // Qt has already toggled the checkable chip when clicked arrives, so the mark is put
            // back by hand. The lambda holds a copy of the book, because the reference parameter
            // may no longer be valid at the time of a click.
            chip->setChecked(status == book.status);
            sheet->close(static_cast<int>(status));
        });
        chips->addWidget(chip);
    }
    column->addWidget(statuses);
    column->addSpacing(12);

    struct Row {
        const char* key;
        KitIcon icon;
        QString label;
        BookMenuChoice choice;
        bool danger;
    };
    const Row rows[] = {
        {"book-menu-read", KitIcon::openBook, l.text(msg::bookMenuRead), BookMenuChoice::read,
         false},
        {"book-menu-card", KitIcon::infoOutline, l.text(msg::tileBookCardTooltip),
         BookMenuChoice::card, false},
        {"book-menu-move", KitIcon::folderMove, l.text(msg::bookMenuChangeAuthorSeries),
         BookMenuChoice::move, false},
        {"book-menu-delete", KitIcon::deleteOutline, l.text(msg::bookMenuDelete),
         BookMenuChoice::remove, true},
    };
    // The rows' icons line up with the title and the chips.
    auto* rowColumn = new QVBoxLayout;
    rowColumn->setContentsMargins(8, 0, 8, 0);
    rowColumn->setSpacing(0);
    column->addLayout(rowColumn);
    ListRowStyle style;
    style.titleRole = TextRole::bodyLarge;
    style.titleLines = 1;
    style.minHeight = 52;
    for (const Row& r : rows) {
        auto* row = new ListRow(r.icon, r.label, style);
        row->setObjectName(QString::fromLatin1(r.key));
        row->setAccent(r.danger ? theme.error : theme.text);
        // Copied out because r refers to an element of a local array that is gone by the time a
        // row is clicked.
        const int choice = static_cast<int>(r.choice);
        QObject::connect(row, &QAbstractButton::clicked, sheet,
                         [sheet, choice] { sheet->close(choice); });
        rowColumn->addWidget(row);
    }
    sheet->setContent(new FittedScrollArea(content));
    sheet->setFitted(0.9);
    return sheet;
}

QCoro::Task<> showBookMenu(QWidget* context, BookRecord book) {
    if (!context) co_return;
    // Looked up before the first wait, while the context is known to exist. After the wait the
    // QPointer tells whether the repository still does.
    QPointer<LibraryRepository> repository(&AppContext::service<LibraryRepository>(context));
    QPointer<QWidget> screen(context);
    auto choosing = _exec(context, makeBookMenu(book));
    const QVariant answer = co_await choosing;
    // An invalid answer means that the sheet was closed without a choice. It has to be sorted out
    // before the cast, since toInt() would turn it into 0, which is statusUnread.
    if (!screen || !repository || !answer.isValid()) co_return;
    const auto choice = static_cast<BookMenuChoice>(answer.toInt());
    switch (choice) {
        case BookMenuChoice::statusUnread:
        case BookMenuChoice::statusPlanned:
        case BookMenuChoice::statusReading:
        case BookMenuChoice::statusFinished:
            // The cast relies on the numbers shared by both enums: a chip that closed with 2
            // arrives as statusReading and goes on as the BookStatus with the value 2.
            startDetached(repository->setStatus(book.id, static_cast<BookStatus>(choice)),
                          QStringLiteral("Setting a book's status"));
            break;
        case BookMenuChoice::read:
            // This task ends right after the switch, so what it starts gets its own copy of the
            // record, or just the id, and nothing that points into this frame.
            startDetached(readBook(screen, book), QStringLiteral("Opening a book"));
            break;
        case BookMenuChoice::card:
            startDetached(openBookCard(screen, book.id), QStringLiteral("Opening a book card"));
            break;
        case BookMenuChoice::move:
            startDetached(changeAuthorSeries(screen, book), QStringLiteral("Moving a book"));
            break;
        case BookMenuChoice::remove:
            startDetached(_delete(screen, book), QStringLiteral("Deleting a book"));
            break;
    }
}

// The buttons close the dialog with 0 for cancel, 1 for listOnly and 2 for withFile. A dismissal
// gives no valid number at all, so a caller has to handle it apart from cancel.
DialogLayer* makeDeleteDialog(const QString& title) {
    const AppLocalizations& l = L10n::current();
    auto* dialog = new DialogLayer(msg::deleteBookTitle(l, title));
    dialog->setObjectName(QStringLiteral("delete-dialog"));
    dialog->setText(l.text(msg::deleteBookText));
    auto* cancel = textButton(l.text(msg::placeCancel));
    cancel->setObjectName(QStringLiteral("delete-cancel"));
    dialog->addAction(cancel, static_cast<int>(DeleteChoice::cancel));
    auto* listOnly = outlinedButton(l.text(msg::deleteBookListOnly));
    listOnly->setObjectName(QStringLiteral("delete-list-only"));
    dialog->addAction(listOnly, static_cast<int>(DeleteChoice::listOnly));
    auto* withFile = dangerButton(l.text(msg::deleteBookWithFile));
    withFile->setObjectName(QStringLiteral("delete-with-file"));
    dialog->addAction(withFile, static_cast<int>(DeleteChoice::withFile));
    return dialog;
}

QCoro::Task<bool> deleteBookFlow(QWidget* context, BookRecord book) {
    if (!context) co_return false;
    // Held by plain reference, unlike the screen, so the service has to outlive both the dialog
    // and the write.
    ImportService& importService = AppContext::service<ImportService>(context);
    QPointer<QWidget> screen(context);
    auto asking = _exec(context, makeDeleteDialog(book.title));
    const QVariant answer = co_await asking;
    // A tap outside, Escape or a screen that went away count as "Cancel".
    if (!screen || !answer.isValid()) co_return false;
    const auto choice = static_cast<DeleteChoice>(answer.toInt());
    if (choice == DeleteChoice::cancel) co_return false;
    const bool withFile = choice == DeleteChoice::withFile;
    const AppLocalizations& l = L10n::current();
    ImportService* service = &importService;
    const std::int64_t id = book.id;
    // The lambda captures the service pointer, the id and the flag by value, so the write needs
    // neither the screen nor the record.
    auto deleting = _write(
        screen, service, [service, id, withFile] { return service->deleteBook(id, withFile); },
        l.text(msg::bookDeleteProblemTitle));
    // The failure has already been shown or logged by _write, so nothing is added here.
    if (!co_await deleting) co_return false;
    // The book is deleted even if the screen went away during the write; only the snack is left
    // out, and the result stays true.
    if (screen)
        showSnack(screen, withFile ? msg::bookDeletedWithFile(l, book.title)
                                   : msg::bookRemovedFromList(l, book.title));
    co_return true;
}

QCoro::Task<> changeAuthorSeries(QWidget* context, BookRecord book) {
    if (!context) co_return;
    QPointer<LibraryRepository> repository(&AppContext::service<LibraryRepository>(context));
    ImportService& importService = AppContext::service<ImportService>(context);
    QPointer<QWidget> screen(context);
    const ImportDecision current{book.author, book.series, book.seriesIndex};
    // These lambdas are not coroutines themselves but call functions that take their arguments by
    // value. A coroutine lambda would reach its captures through the lambda object, which could be
    // gone while the load waits.
    AuthorsLoader authors = [repository] { return _authors(repository); };
    SeriesLoader series = [repository](QString author) {
        return _seriesOf(repository, std::move(author));
    };
    AuthorSeriesDialogOptions options;
    options.allowSkip = false;
    options.confirmLabel = L10n::current().text(msg::bookMoveConfirm);
    auto asking =
        showAuthorSeriesDialog(context, false, book.title, current, authors, series, options);
    const std::optional<PlaceResult> answer = co_await asking;
    // A missing answer and every action other than confirm end here, before the queue is entered.
    if (!answer || answer->action != PlaceAction::confirm) co_return;
    const ImportDecision chosen = answer->decision;
    const AppLocalizations& l = L10n::current();
    ImportService* service = &importService;
    const std::int64_t id = book.id;
    auto moving = _write(
        screen, service, [service, id, chosen] { return service->relocate(id, chosen); },
        l.text(msg::bookMoveProblemTitle));
    // The screen is tested after the wait, since && evaluates its left side first. The record is
    // still the one from before the move, which suffices: movedFolder takes the place from the
    // decision and only the title, extension and format from the book.
    if (co_await moving && screen)
        showSnack(screen, msg::bookMoved(l, movedFolder(chosen, book), book.title));
}

QString movedFolder(const ImportDecision& decision, const BookRecord& book) {
    // The folders a move gives the file, as the relocation names them.
    const QString path =
        bookRelativePath(decision.normalized(), book.title, extensionFor(book.path, book.format));
    // The last part is the file name and is dropped: Anna Berg/Tides/Tide.fb2 becomes “Anna Berg /
    // Tides”, and Anna Berg/Tide.fb2 becomes “Anna Berg”. The test for an empty list is needed
    // because removeLast() must not be called on one.
    QStringList folders = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!folders.isEmpty()) folders.removeLast();
    return folders.join(QStringLiteral(" / "));
}

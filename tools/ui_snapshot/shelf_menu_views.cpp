// Views of the shelf's menu commands and of bringing books and shelf back.

#include <QLabel>
#include <QMenu>
#include <memory>
#include <stdexcept>

#include "core/model/reading_position.h"
#include "l10n/library_messages.h"
#include "l10n/shelf_menu_messages.h"
#include "library/folder/library_rescan.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/problem_texts.h"
#include "ui/shelf/library/book_actions.h"
#include "ui/shelf/shelf_menu_dialogs.h"
#include "ui/shelf/shelf_screen_state.h"
#include "ui_snapshot/snapshot.h"

namespace snap {
// Its own names, apart from the other views' in a batch of the unity build.
namespace shelf_menu_views {
namespace {

// The shelf's menu, opened under its button. The menu is a window of its own, so its picture
// is laid over the root where it stands.
void _menu(Snapshot& s) {
    // The shelf has to be built first: the screen is looked up in the root right after. The ready
    // test set below takes the place of any earlier one, so it checks for the loading view itself.
    shelfFew(s);
    auto* screen = s.root->findChild<ShelfScreen*>();
    QWidget* root = s.root;
    // std::function needs a copyable callable, and copies of it must agree on whether the picture
    // was taken. They share this one slot, where null means not yet.
    auto shot = std::make_shared<QLabel*>(nullptr);
    s.ready = [screen, root, shot] {
        if (screen->view() == ShelfScreen::View::loading) return false;
        QMenu* menu = screen->menu();
        // Each call of the test moves one step on: wait for the shelf, open the menu, lay its
        // picture down, report ready. Returning false after the click lets the event loop run
        // before the menu is grabbed.
        if (!menu->isVisible()) {
            screen->menuButton()->click();
            return false;
        }
        // The menu is grabbed once, and later calls skip the block. A window's pos() is in screen
        // coordinates, hence mapFromGlobal. The label is in no layout and joins a root that may
        // already be visible, so it is sized, shown and raised by hand. The last false gives it a
        // turn of the event loop to be painted.
        if (!*shot) {
            *shot = new QLabel(root);
            (*shot)->setPixmap(menu->grab());
            (*shot)->move(root->mapFromGlobal(menu->pos()));
            (*shot)->adjustSize();
            (*shot)->show();
            (*shot)->raise();
            return false;
        }
        return true;
    };
}

void _folder(Snapshot& s) {
    // A deep path with spaces and a long folder name, to show how the dialog copes with text wider
    // than itself.
    shelfFew(s);
    s.overlays->show(makeLibraryFolderDialog(
        QStringLiteral("/home/anna/Documents/LunokaReader/a folder with a rather long name/and "
                       "one more below it")));
}

void _language(Snapshot& s) {
    shelfFew(s);
    s.overlays->show(makeLanguageDialog(QStringLiteral("ru")));
}

void _about(Snapshot& s) {
    shelfFew(s);
    s.overlays->show(makeAboutDialog());
}

// Shared by the four working views. With `empty` the shelf stands over a library in which no book
// was stored, otherwise over the one with a few books.
void _working(Snapshot& s, const l10n::Message& text, bool empty) {
    if (empty) {
        auto library = makeLibrary(s);
        showShelf(s, library->environment);
    } else {
        shelfFew(s);
    }
    std::shared_ptr<WorkingDialog> dialog = WorkingDialog::show(s.root, L10n::current().text(text));
    // The local pointer ends with this function, so the snapshot holds the dialog for as long as
    // it is shown.
    s.keep.push_back(dialog);
}
void _refreshWorking(Snapshot& s) { _working(s, msg::refreshWorking, false); }
void _folderWorking(Snapshot& s) { _working(s, msg::folderWorking, false); }
// The only working view over an empty shelf: bringing books back is shown where there are none
// yet.
void _returnWorking(Snapshot& s) { _working(s, msg::returnWorking, true); }
// An operation that waits for the one that runs.
void _libraryWaiting(Snapshot& s) { _working(s, msg::libraryWaiting, false); }

// The longest summary: every count and the books that cannot be seen.
void _refreshSnack(Snapshot& s) {
    shelfFew(s);
    // All five counts are above zero, so no part of the summary can drop out for having nothing to
    // say.
    RescanResult result;
    result.added = 12;
    result.removed = 3;
    result.moved = 2;
    result.copiesSkipped = 1;
    result.unavailable = 5;
    s.snacks->show(ShelfScreenState::rescanText(result));
}

void _folderSnack(Snapshot& s) {
    shelfFew(s);
    // Only `added` is set. The other counts keep their defaults, which gives a short summary
    // inside the folder message.
    RescanResult result;
    result.added = 4;
    s.snacks->show(msg::folderChanged(L10n::current(), QStringLiteral("/media/anna/USB/Books"),
                                      ShelfScreenState::rescanText(result)));
}

void _returnSnack(Snapshot& s) {
    shelfFew(s);
    const AppLocalizations& l = L10n::current();
    // The four counts feed describe(), while the number of books found, 22, is passed to the
    // message separately. Changing one does not change the other.
    ShelfRestoreResult restored;
    restored.restored = 21;
    restored.bookmarks = 34;
    restored.keptNewer = 1;
    restored.missing = 2;
    s.snacks->show(msg::returnFoundRestored(l, l.booksAcc(22), restored.describe()));
}

void _returnFreshSnack(Snapshot& s) {
    shelfFew(s);
    const AppLocalizations& l = L10n::current();
    s.snacks->show(msg::returnFoundFresh(l, l.booksAcc(3)));
}

void _saveSnack(Snapshot& s) {
    shelfFew(s);
    s.snacks->show(L10n::current().text(msg::saveShelfDone));
}

void _returnNone(Snapshot& s) {
    auto library = makeLibrary(s);
    showShelf(s, library->environment);
    const AppLocalizations& l = L10n::current();
    // A builder is a plain function and cannot await the dialog's task, so the task runs detached
    // and the builder returns while the problem is on screen.
    startDetached(
        showProblem(s.root, l.text(msg::returnNoneTitle),
                    msg::returnNone(l, QStringLiteral("/home/anna/Documents/LunokaReader"))),
        "Showing the problem");
}

void _returnFailed(Snapshot& s) {
    auto library = makeLibrary(s);
    showShelf(s, library->environment);
    const AppLocalizations& l = L10n::current();
    // make_exception_ptr gives an exception to show without throwing it. It is used twice:
    // humanError() turns it into the words of the message, and showProblem() also gets the error
    // itself.
    const auto error = std::make_exception_ptr(std::runtime_error("database or disk is full"));
    startDetached(showProblem(s.root, l.text(msg::returnFailedTitle),
                              msg::returnFailed(l, humanError(error)), error),
                  "Showing the problem");
}

void _loadWrong(Snapshot& s) {
    shelfFew(s);
    const AppLocalizations& l = L10n::current();
    QString message;
    try {
        // The text comes from the real parser, which refuses well-formed JSON of another kind.
        // Only FormatException is caught, so any other exception leaves the builder.
        ShelfBackup::parse("{\"kind\": \"something else\"}");
    } catch (const FormatException& e) {
        message = e.message();
    }
    startDetached(showProblem(s.root, l.text(msg::loadShelfWrongCopyTitle), message),
                  "Showing the problem");
}

}  // namespace

// The constructor registers the rows when the program starts, so nothing has to refer to this
// object by name. The row order is the order of the views in the registry.
const ViewRegistration kShelfMenuViews{{
    {"shelf-menu", {1100, 780}, _menu},
    {"shelf-folder-dialog", {1100, 780}, _folder},
    {"shelf-language-dialog", {1100, 780}, _language},
    {"shelf-about", {1100, 780}, _about},
    {"shelf-refresh-working", {1100, 780}, _refreshWorking},
    {"shelf-folder-working", {1100, 780}, _folderWorking},
    {"shelf-return-working", {1100, 780}, _returnWorking},
    {"shelf-library-waiting", {1100, 780}, _libraryWaiting},
    {"shelf-refresh-snack", {1100, 780}, _refreshSnack},
    {"shelf-folder-snack", {1100, 780}, _folderSnack},
    {"shelf-return-snack", {1100, 780}, _returnSnack},
    {"shelf-return-fresh-snack", {1100, 780}, _returnFreshSnack},
    {"shelf-save-snack", {1100, 780}, _saveSnack},
    {"shelf-return-none", {1100, 780}, _returnNone},
    {"shelf-return-failed", {1100, 780}, _returnFailed},
    {"shelf-load-wrong", {1100, 780}, _loadWrong},
}};

}  // namespace shelf_menu_views
}  // namespace snap

// Views of the library's collection screens, the book card, the book menu and the dialogs of
// deleting and moving a book.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>

#include "base/await_task.h"
#include "base/detached_task.h"
#include "l10n/book_actions_messages.h"
#include "l10n/import_messages.h"
#include "l10n/l10n.h"
#include "l10n/ui_common_messages.h"
#include "library/db/library_repository.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/shelf/library/book_actions.h"
#include "ui/shelf/library/book_card_screen.h"
#include "ui/shelf/library/book_collection_screen.h"
#include "ui/shelf/library/library_screens.h"
#include "ui/shelf/library/name_list_screen.h"
#include "ui_snapshot/snapshot.h"

namespace snap {
// Its own names, apart from the other views' in a batch of the unity build.
namespace library_views {
namespace {

// The fixture books in a library of their own, a few more by the same authors in series.
std::shared_ptr<SnapshotLibrary> _library(Snapshot& s) {
    auto library = makeLibrary(s);
    // The last argument of storeBook follows the progress: true for a book already begun, false
    // for one at 0.
    for (const BookRecord& b : s.books) storeBook(*library, b, b.progress > 0);
    // The added books start as whole copies, so fields not set below, such as the author, stay as
    // in the fixture. Each gets its own id, 11 to 14, and its own title.
    BookRecord dune = s.books[1];
    dune.id = 11;
    dune.title = QStringLiteral("Dune");
    dune.seriesIndex = 1;
    dune.status = BookStatus::finished;
    dune.progress = 1.0;
    storeBook(*library, dune, true);
    BookRecord children = s.books[1];
    children.id = 12;
    children.title = QStringLiteral("Children of Dune");
    children.seriesIndex = 3;
    storeBook(*library, children, false);
    BookRecord star = s.books[1];
    star.id = 13;
    star.title = QStringLiteral("Whipping Star");
    // The series and its number are cleared together, which leaves a book by the same author
    // outside any series and no number without a series.
    star.series.reset();
    star.seriesIndex.reset();
    storeBook(*library, star, false);
    BookRecord hadji = s.books[0];
    hadji.id = 14;
    hadji.title = QStringLiteral("Хаджи-Мурат");
    // Without a thumbnail this book shows the look of a missing cover. Progress and status are put
    // back too, since the copy would carry over the state of the first fixture book.
    hadji.coverThumbPath.reset();
    hadji.progress = 0;
    hadji.status = BookStatus::unread;
    storeBook(*library, hadji, false);
    // Callers such as _allBooks drop this pointer, as the screens are made without a library
    // argument; it serves those that need the repository, such as _moveDialog.
    return library;
}

template <class Page>
void _show(Snapshot& s, Page* page) {
    fillRoot(s, page);
    s.ready = [page] { return page->view() != LibraryPage::View::loading; };
}

void _allBooks(Snapshot& s) {
    _library(s);
    _show(s, allBooksScreen());
}

void _allBooksGrid(Snapshot& s) {
    _library(s);
    BookCollectionScreen* screen = allBooksScreen();
    // Set before _show, so the page is in grid mode from its first layout.
    screen->setGrid(true);
    _show(s, screen);
}

// The books walked by the keyboard: the page given the keys, then Down (and Right in a grid).
void _keys(Snapshot& s, bool grid) {
    _library(s);
    BookCollectionScreen* screen = allBooksScreen();
    screen->setGrid(grid);
    fillRoot(s, screen);
    // The condition may be asked many times, so walked lives in the lambda, which is mutable for
    // it, and lets the keys through once. Otherwise each call would move the selection further.
    s.ready = [screen, grid, walked = false]() mutable {
        // Before the books are loaded there is nothing for the keys to walk, so they wait for
        // this.
        if (screen->view() == LibraryPage::View::loading) return false;
        if (!walked) {
            walked = true;
            screen->setFocus(Qt::OtherFocusReason);
            // 0 means no key: in a list the pair is Down and 0, and the second round is skipped;
            // in a grid it is Down, then Right.
            for (int key : {int(Qt::Key_Down), grid ? int(Qt::Key_Right) : 0}) {
                if (!key || !screen->window()->focusWidget()) continue;
                // sendEvent delivers the event at once and does not take ownership, so it can live
                // on the stack. The focus widget is looked up anew for each key, as the one before
                // may have moved it.
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(screen->window()->focusWidget(), &press);
            }
        }
        return true;
    };
}

void _allBooksKeys(Snapshot& s) { _keys(s, false); }

void _allBooksGridKeys(Snapshot& s) { _keys(s, true); }

// Stores only the books from manyBooks, without those of _library, for a grid longer than the
// window.
void _manyGrid(Snapshot& s) {
    auto library = makeLibrary(s);
    const QList<BookRecord> many = manyBooks(s.books, 60);
    for (int i = 0; i < many.size(); ++i) {
        BookRecord b = many[i];
        // Copies of the same fixture would share a title; the number tells them apart, from "(1)"
        // for index 0 upwards.
        b.title = QStringLiteral("%1 (%2)").arg(b.title).arg(i + 1);
        storeBook(*library, b, false);
    }
    BookCollectionScreen* screen = allBooksScreen();
    screen->setGrid(true);
    _show(s, screen);
}

// The name has to match the author of the stored books exactly as the fixtures spell it.
void _author(Snapshot& s) {
    _library(s);
    _show(s, authorScreen(QStringLiteral("Frank Herbert")));
}

void _authorGrid(Snapshot& s) {
    _library(s);
    BookCollectionScreen* screen = authorScreen(QStringLiteral("Frank Herbert"));
    screen->setGrid(true);
    _show(s, screen);
}

void _titles(Snapshot& s) {
    _library(s);
    _show(s, titlesScreen());
}

void _status(Snapshot& s) {
    _library(s);
    _show(s, statusScreen(BookStatus::reading));
}

void _authors(Snapshot& s) {
    _library(s);
    _show(s, authorsScreen());
}

void _seriesList(Snapshot& s) {
    _library(s);
    _show(s, seriesListScreen());
}

// The library is made but no book is stored in it, so the screen loads and finds nothing. The
// other empty views work the same way.
void _emptyAllBooks(Snapshot& s) {
    makeLibrary(s);
    _show(s, allBooksScreen());
}

void _emptyStatus(Snapshot& s) {
    makeLibrary(s);
    _show(s, statusScreen(BookStatus::planned));
}

void _emptyAuthors(Snapshot& s) {
    makeLibrary(s);
    _show(s, authorsScreen());
}

void _emptySeries(Snapshot& s) {
    makeLibrary(s);
    _show(s, seriesListScreen());
}

// A book with a file that names its genres, a description, progress and a series.
BookRecord _cardBook(Snapshot& s, SnapshotLibrary& library) {
    const QString path = s.dir + QStringLiteral("/Frank Herbert/Dune/02. Dune Messiah.fb2");
    // QFile does not create folders, so without this the file could not be opened for writing.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<FictionBook xmlns=\"http://www.gribuse.com/FictionBook/2.0\"><description><title-info>"
        "<genre>sf</genre><genre>sf_epic</genre><genre>adventure</genre><author><first-name>"
        "Frank</first-name><last-name>Herbert</last-name></author><book-title>Dune Messiah"
        "</book-title></title-info></description><body><section><p>Text.</p></section></body>"
        "</FictionBook>");
    // Writes out what is still buffered, so that the whole file can be read when the card looks
    // for its genres.
    file.close();
    NewBook book;
    book.path = path;
    book.format = BookFormat::fb2;
    book.title = QStringLiteral("Dune Messiah");
    book.author = QStringLiteral("Frank Herbert");
    book.series = QStringLiteral("Dune");
    // A number with a fraction, to show how the card writes one.
    book.seriesIndex = 2.5;
    // 1.2 times 1,048,576, rounded down. It is a value for display, not the size of the short file
    // written above.
    book.sizeBytes = 1'258'291;
    book.hash = QString(40, QLatin1Char('d'));
    book.coverThumbPath = s.books[0].coverThumbPath;
    book.annotation = QStringLiteral(
        "Twelve years after his victory, Paul Atreides rules an empire that worships him. A "
        "conspiracy forms around the throne, and the prophet who sees the future must choose "
        "between the path he foresaw and the people he loves.");
    LibraryRepository& repo = *library.repository;
    // insertBook gives back the record with its id, which the calls below need. Each is awaited,
    // so they take effect in this order.
    const BookRecord stored = awaitTask(repo.insertBook(book));
    awaitTask(repo.setStatus(stored.id, BookStatus::reading));
    awaitTask(repo.markOpened(stored.id));
    awaitTask(repo.savePosition(stored.id, 0.37));
    // Read before the status and position were saved, so this record does not carry them; _card
    // uses only its id and the screen loads the rest.
    return stored;
}

void _card(Snapshot& s) {
    auto library = makeLibrary(s);
    const BookRecord book = _cardBook(s, *library);
    auto* card = new BookCardScreen(book.id);
    fillRoot(s, card);
    // No genres are set on the NewBook; they are named only in the file, so being loaded is not
    // enough and the picture waits for them as well. A file without a genre would leave this
    // false.
    s.ready = [card] { return card->isLoaded() && !card->genres().isEmpty(); };
}

// Nothing is stored, so no book has the id 4711 and the card shows its state for a book that is
// gone.
void _cardGone(Snapshot& s) {
    makeLibrary(s);
    _show(s, new BookCardScreen(4711));
}

// The book menu over the shelf.
void _bookMenu(Snapshot& s) {
    shelfFew(s);
    BookRecord book = s.books[2];
    s.overlays->show(makeBookMenu(book));
}

// Shows just the dialog, made from a title; no deletion is started.
void _deleteDialog(Snapshot& s) {
    shelfFew(s);
    s.overlays->show(makeDeleteDialog(s.books[1].title));
}

// The author and series dialog of a stored book, from the book actions.
void _moveDialog(Snapshot& s) {
    auto library = _library(s);
    // The book is looked up among the stored records by its title, so the dialog gets the record
    // as the library holds it.
    const QList<BookRecord> books = awaitTask(library->repository->all());
    BookRecord dune;
    for (const BookRecord& b : books)
        if (b.title == QStringLiteral("Dune Messiah")) dune = b;
    _show(s, allBooksScreen());
    // Started without waiting for its end, so that this function returns while the dialog is still
    // open.
    startDetached(changeAuthorSeries(s.root, dune), QStringLiteral("snapshot"));
}

// Shows the message of a failed deletion without trying one: the title and the reason come from
// the app's own messages, so the picture follows the current language.
void _deleteProblem(Snapshot& s) {
    shelfFew(s);
    startDetached(showProblem(s.root, L10n::current().text(msg::bookDeleteProblemTitle),
                              msg::bookDeleteFailed(L10n::current(), s.books[1].title,
                                                    L10n::current().text(msg::reasonInUse))),
                  QStringLiteral("snapshot"));
}

// A row holds the view's name, the width and height of its picture and the function that fills it.
// A new function needs a row here to be taken.
const ViewRegistration kRegistered{{
    {"library-all-books", {1100, 780}, _allBooks},
    {"library-all-books-grid", {1100, 780}, _allBooksGrid},
    {"library-all-books-keys", {1100, 780}, _allBooksKeys},
    {"library-all-books-grid-keys", {1100, 780}, _allBooksGridKeys},
    {"library-many-grid", {1400, 900}, _manyGrid},
    {"library-author", {1100, 780}, _author},
    {"library-author-grid", {1100, 780}, _authorGrid},
    {"library-titles", {1100, 780}, _titles},
    {"library-status", {1100, 780}, _status},
    {"library-authors", {1100, 780}, _authors},
    {"library-series", {1100, 780}, _seriesList},
    {"library-empty", {1100, 780}, _emptyAllBooks},
    {"library-empty-status", {1100, 780}, _emptyStatus},
    {"library-empty-authors", {1100, 780}, _emptyAuthors},
    {"library-empty-series", {1100, 780}, _emptySeries},
    {"book-card", {1100, 900}, _card},
    {"book-card-gone", {1100, 780}, _cardGone},
    {"book-menu", {1100, 780}, _bookMenu},
    {"book-delete", {1100, 780}, _deleteDialog},
    {"book-move", {1100, 780}, _moveDialog},
    {"book-delete-problem", {1100, 780}, _deleteProblem},
}};

}  // namespace
}  // namespace library_views
}  // namespace snap

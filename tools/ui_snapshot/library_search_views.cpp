// Views of the library search and of the list of all bookmarks.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "base/await_task.h"
#include "library/db/library_repository.h"
#include "ui/common/kit/text_field.h"
#include "ui/shelf/library/book_collection_view.h"
#include "ui/shelf/library/bookmarks_screen.h"
#include "ui/shelf/library/library_page.h"
#include "ui/shelf/library/search_screen.h"
#include "ui_snapshot/snapshot.h"

namespace snap {
// Its own names, apart from the other views' in a batch of the unity build.
namespace library_search_views {
namespace {

std::shared_ptr<SnapshotLibrary> _library(Snapshot& s) {
    auto library = makeLibrary(s);
    for (const BookRecord& b : s.books) storeBook(*library, b, b.progress > 0);
    return library;
}

// The search with `query` typed; ready once its search has shown what it found.
void _search(Snapshot& s, const QString& query, bool grid = false) {
    _library(s);
    auto* page = new SearchScreen;
    page->setGrid(grid);
    fillRoot(s, page);
    if (query.isEmpty()) return;
    page->field()->lineEdit()->setText(query);
    s.ready = [page] { return page->shown() != SearchScreen::Shown::start; };
}

void _searchStart(Snapshot& s) { _search(s, QString()); }
void _searchFound(Snapshot& s) { _search(s, QStringLiteral("e")); }
void _searchGrid(Snapshot& s) { _search(s, QStringLiteral("e"), true); }
// Words of the title and the author, in another order.
void _searchWords(Snapshot& s) { _search(s, QStringLiteral("herbert dune")); }
void _searchNothing(Snapshot& s) { _search(s, QStringLiteral("a query that finds nothing")); }

// Down pressed on what has the keys.
void _down(QWidget* widget) {
    QWidget* focus = widget->window()->focusWidget();
    if (!focus) return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
}

// The books found walked by the keys: the results given them, then Down.
void _searchKeys(Snapshot& s) {
    _search(s, QStringLiteral("e"));
    auto* page = s.root->findChild<SearchScreen*>();
    s.ready = [page, walked = false]() mutable {
        if (page->shown() == SearchScreen::Shown::start) return false;
        if (!walked) {
            walked = true;
            page->collection()->setFocus(Qt::OtherFocusReason);
            _down(page);
        }
        return true;
    };
}

// Bookmarks of three books: excerpts short and long, one without, a PDF page, a note.
void _bookmarks(Snapshot& s) {
    auto library = _library(s);
    LibraryRepository& repo = *library->repository;
    const QList<BookRecord> books = awaitTask(repo.all());
    struct Mark {
        int book;
        const char* excerpt;
        std::optional<int> page;
        const char* note;
    };
    const Mark marks[] = {
        {0,
         "Eh bien, mon prince. Gênes et Lucques ne sont plus que des apanages, des "
         "поместья, de la famille Buonaparte.",
         std::nullopt, "the first line"},
        {0, "— Ну, князь, Генуя и Лукка стали не больше, как поместья фамилии Бонапарте.",
         std::nullopt, nullptr},
        {1,
         "A beginning is the time for taking the most delicate care that the balances are "
         "correct. This every sister of the Bene Gesserit knows.",
         std::nullopt, nullptr},
        {2, "", 12, "the map of the coast"},
        {3, "", std::nullopt, nullptr},
    };
    int minute = 0;
    for (const Mark& m : marks) {
        Bookmark b;
        b.bookId = books.value(m.book).id;
        if (!m.page) b.position = ReadingPosition{minute * 7, 0};
        b.pdfPage = m.page;
        b.excerpt = QString::fromUtf8(m.excerpt);
        if (m.note) b.note = QString::fromUtf8(m.note);
        b.createdAt = QDateTime(QDate(2026, 3, 5), QTime(9, minute++ * 7));
        awaitTask(repo.addBookmark(b));
    }
    auto* page = new BookmarksScreen;
    fillRoot(s, page);
    s.ready = [page] { return page->view() != LibraryPage::View::loading; };
}

// The bookmarks walked by the keys: the page given them, then Down past a book's heading.
void _bookmarksKeys(Snapshot& s) {
    _bookmarks(s);
    auto* page = s.root->findChild<BookmarksScreen*>();
    s.ready = [page, walked = false]() mutable {
        if (page->view() == LibraryPage::View::loading) return false;
        if (!walked) {
            walked = true;
            page->setFocus(Qt::OtherFocusReason);
            _down(page);
            _down(page);
        }
        return true;
    };
}

void _bookmarksEmpty(Snapshot& s) {
    _library(s);
    auto* page = new BookmarksScreen;
    fillRoot(s, page);
    s.ready = [page] { return page->view() != LibraryPage::View::loading; };
}

}  // namespace

const ViewRegistration kLibrarySearchViews{{
    {"library-search", {1100, 780}, _searchStart},
    {"library-search-found", {1100, 780}, _searchFound},
    {"library-search-grid", {1100, 780}, _searchGrid},
    {"library-search-words", {1100, 780}, _searchWords},
    {"library-search-nothing", {1100, 780}, _searchNothing},
    {"library-search-keys", {1100, 780}, _searchKeys},
    {"library-bookmarks", {1100, 780}, _bookmarks},
    {"library-bookmarks-keys", {1100, 780}, _bookmarksKeys},
    {"library-bookmarks-empty", {1100, 780}, _bookmarksEmpty},
}};

}  // namespace library_search_views
}  // namespace snap

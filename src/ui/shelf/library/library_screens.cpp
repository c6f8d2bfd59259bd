/*
 * Builds the shelf's collection screens and pushes them as pages. Each screen gets closures: its
 * title and empty texts are worded when asked for, and its loader turns the repository's books
 * into groups or name rows. Grouping only compares neighbours and so depends on the order the
 * books arrive in, while the name rows are counted and sorted here. Tapping a name row leads
 * through openAuthor() or openSeries() to a further page.
 */
#include "ui/shelf/library/library_screens.h"

#include <QHash>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <vector>

#include "base/detached_task.h"
#include "formats/text_util.h"
#include "l10n/l10n.h"
#include "l10n/library_screens_messages.h"
#include "l10n/shelf_screen_messages.h"
#include "library/db/library_repository.h"
#include "library/search_key.h"
#include "ui/common/text_formatters.h"
#include "ui/shelf/library/book_collection_screen.h"
#include "ui/shelf/library/library_page.h"

namespace {

// Captures the message by reference, so it must outlive the returned function. The text is looked
// up at each call, which lets a title follow a change of language.
std::function<QString()> _text(const l10n::Message& message) {
    return [&message] { return L10n::current().text(message); };
}

// For names taken from the books, which no language change rewords; the closure holds its own
// copy.
std::function<QString()> _fixed(const QString& text) {
    return [text] { return text; };
}

// The loaders: each asks the repository once and groups what comes back. They take the
// repository as a guarded pointer, so a load that outlives it fails instead of touching it.
QCoro::Task<QList<BookGroup>> _listed(QPointer<LibraryRepository> repository, BookQuery query,
                                      bool byLetter) {
    // The pointer is tested once, before the query, and the repository is not touched again after
    // the wait. The throw happens inside the coroutine, so it reaches whoever awaits the task.
    if (!repository) throw std::logic_error("the library is gone");
    auto loading = repository->all(query);
    const QList<BookRecord> books = co_await loading;
    // With no books the plain form still gives one untitled group that holds none, while
    // titleGroups() gives an empty list.
    QList<BookGroup> groups =
        byLetter ? titleGroups(books) : QList<BookGroup>{BookGroup{std::nullopt, books}};
    co_return groups;
}

// The author is taken by value because the coroutine's frame keeps its parameters across the wait;
// a reference could be left pointing at a string that is gone.
QCoro::Task<QList<BookGroup>> _ofAuthor(QPointer<LibraryRepository> repository, QString author) {
    if (!repository) throw std::logic_error("the library is gone");
    auto loading = repository->byAuthor(author);
    const QList<BookRecord> books = co_await loading;
    QList<BookGroup> groups = authorGroups(books);
    co_return groups;
}

QCoro::Task<QList<BookGroup>> _ofSeries(QPointer<LibraryRepository> repository, QString author,
                                        QString series) {
    if (!repository) throw std::logic_error("the library is gone");
    auto loading = repository->bySeries(author, series);
    const QList<BookRecord> books = co_await loading;
    QList<BookGroup> groups{BookGroup{std::nullopt, books}};
    co_return groups;
}

// The rows are ready at once; the task only gives them the return type that NameRowsLoader asks
// for.
QCoro::Task<QList<NameRow>> _rows(QList<NameRow> rows) { co_return rows; }

// Starts a routine that opens a screen, for a row's tap.
std::function<void()> _opening(std::function<QCoro::Task<>()> open) {
    // open() runs at each tap, not when the row is made, so every tap builds a screen of its own.
    return [open] { startDetached(open(), QStringLiteral("Opening a collection")); };
}

// Names with their search keys, sorted by them.
template <class T>
void _sortByKey(std::vector<std::pair<QString, T>>& keyed) {
    // Stable, so names with equal keys stay in the order in which their first books came. The keys
    // are made beforehand, once per name, instead of at each comparison.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
    });
}

}  // namespace

// Both keys are made anew at each call; for sorting many names, keys made once as for _sortByKey()
// cost less.
int byName(const QString& a, const QString& b) {
    return QString::compare(searchKey(a), searchKey(b), Qt::CaseSensitive);
}

// Books without a series are set aside and do not break a run: series A, none, A gives one group A
// of two books and then the rest. Series A, B, A gives three groups, so the input must already
// keep each series together.
QList<BookGroup> authorGroups(const QList<BookRecord>& books) {
    QList<BookGroup> groups;
    QList<BookRecord> unsorted;
    for (const BookRecord& book : books) {
        if (!book.series) {
            unsorted.append(book);
            continue;
        }
        if (groups.isEmpty() || groups.last().title != book.series)
            groups.append(BookGroup{book.series, {}});
        groups.last().books.append(book);
    }
    if (!unsorted.isEmpty()) {
        std::optional<QString> title;
        // Worded while loading, so this heading changes language only through a new load.
        if (!groups.isEmpty()) title = L10n::current().text(msg::libraryNotInSeries);
        groups.append(BookGroup{title, unsorted});
    }
    return groups;
}

// Works on a single UTF-16 unit: "anna" gives "A" and "1984" gives "#". A character outside the
// basic plane begins with a surrogate, which is no letter, so it also falls under "#".
QString titleLetter(const QString& title) {
    const QString trimmed = trimText(title);
    if (trimmed.isEmpty()) return QStringLiteral("#");
    // The blank title has already returned, so front() has a character to read. Upper case comes
    // first so that the one test for Ё below catches the small letter too.
    QChar letter = trimmed.front().toUpper();
    if (letter == QChar(0x0401)) letter = QChar(0x0415);  // Ё groups with Е
    if (!letter.isLetter()) return QStringLiteral("#");
    return QString(letter);
}

// Only the last group is compared, so a letter that returns later opens a second group: "Anna",
// "1984", "Alpha" give A, #, A.
QList<BookGroup> titleGroups(const QList<BookRecord>& books) {
    QList<BookGroup> groups;
    for (const BookRecord& book : books) {
        const QString letter = titleLetter(book.title);
        if (groups.isEmpty() || groups.last().title != letter) groups.append(BookGroup{letter, {}});
        groups.last().books.append(book);
    }
    return groups;
}

QList<NameRow> authorRows(QWidget* context, const QList<BookRecord>& books) {
    QHash<QString, qsizetype> counts;
    QStringList order;
    for (const BookRecord& book : books) {
        // A new author starts at zero, so the test below is true only at the author's first book:
        // X, Y, X gives the order X, Y with the counts 2 and 1. The reference is good only until
        // the next insertion into the hash.
        qsizetype& count = counts[book.author];
        if (count++ == 0) order.append(book.author);
    }
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(order.size());
    for (const QString& author : order) keyed.emplace_back(searchKey(author), author);
    _sortByKey(keyed);
    const AppLocalizations& l = L10n::current();
    // A row's action may outlive the screen it was made for. The guarded pointer is null by then,
    // and pushPage() answers with ServiceNotFoundError instead of using a deleted widget.
    QPointer<QWidget> screen(context);
    QList<NameRow> rows;
    rows.reserve(static_cast<qsizetype>(keyed.size()));
    for (const auto& entry : keyed) {
        // A plain name, not a structured binding: lambdas of C++20 before clang 16 cannot
        // capture those.
        const QString& author = entry.second;
        NameRow row;
        row.title = author;
        row.subtitle = l.fmtBooksCount(counts.value(author));
        row.onTap = _opening([screen, author] { return openAuthor(screen, author); });
        rows.append(std::move(row));
    }
    return rows;
}

// A series is told apart by author and name together, so two authors with a series of the same
// name get a row each. Books without a series add no row.
QList<NameRow> seriesRows(QWidget* context, const QList<BookRecord>& books) {
    using Pair = std::pair<QString, QString>;  // author, series
    QHash<Pair, qsizetype> counts;
    QList<Pair> order;
    for (const BookRecord& book : books) {
        if (!book.series) continue;
        const Pair pair{book.author, *book.series};
        qsizetype& count = counts[pair];
        if (count++ == 0) order.append(pair);
    }
    std::vector<std::pair<QString, Pair>> keyed;
    keyed.reserve(order.size());
    // Sorted by the series name alone; pairs with equal keys stay in the order of their first
    // books, and the author in the subtitle tells them apart.
    for (const Pair& pair : order) keyed.emplace_back(searchKey(pair.second), pair);
    _sortByKey(keyed);
    const AppLocalizations& l = L10n::current();
    QPointer<QWidget> screen(context);
    QList<NameRow> rows;
    rows.reserve(static_cast<qsizetype>(keyed.size()));
    for (const auto& entry : keyed) {
        const Pair& pair = entry.second;
        const QString& author = pair.first;
        const QString& series = pair.second;
        NameRow row;
        row.title = series;
        row.subtitle = author + QStringLiteral(" · ") + l.fmtBooksCount(counts.value(pair));
        row.onTap =
            _opening([screen, author, series] { return openSeries(screen, author, series); });
        rows.append(std::move(row));
    }
    return rows;
}

// The loader turns the repository reference into a guarded pointer at the call, so the reference
// need not last as long as the load.
BookCollectionScreen* allBooksScreen() {
    auto* screen = new BookCollectionScreen(
        _text(msg::shelfAllBooks),
        [](LibraryRepository& r) { return _listed(&r, BookQuery{}, false); },
        _text(msg::libraryNoBooks), _text(msg::libraryNoBooksHint));
    screen->setObjectName(QStringLiteral("all-books-screen"));
    return screen;
}

NameListScreen* authorsScreen() {
    auto* screen = new NameListScreen(
        _text(msg::shelfAuthors),
        [](QWidget* context, QList<BookRecord> books) { return _rows(authorRows(context, books)); },
        _text(msg::libraryNoAuthors));
    screen->setObjectName(QStringLiteral("authors-screen"));
    return screen;
}

// The title and the loader each hold a copy of the name, so the caller's string may go as soon as
// this returns.
BookCollectionScreen* authorScreen(const QString& author) {
    auto* screen = new BookCollectionScreen(
        _fixed(author), [author](LibraryRepository& r) { return _ofAuthor(&r, author); },
        _text(msg::libraryAuthorEmpty));
    screen->setObjectName(QStringLiteral("author-screen"));
    return screen;
}

NameListScreen* seriesListScreen() {
    auto* screen = new NameListScreen(
        _text(msg::shelfSeries),
        [](QWidget* context, QList<BookRecord> books) { return _rows(seriesRows(context, books)); },
        _text(msg::libraryNoSeries));
    screen->setObjectName(QStringLiteral("series-list-screen"));
    return screen;
}

BookCollectionScreen* seriesScreen(const QString& author, const QString& series) {
    auto* screen = new BookCollectionScreen(
        _fixed(series),
        [author, series](LibraryRepository& r) { return _ofSeries(&r, author, series); },
        _text(msg::librarySeriesEmpty));
    screen->setObjectName(QStringLiteral("series-screen"));
    return screen;
}

// Asks the same query as allBooksScreen(); only the grouping by letter differs, and it needs the
// titles to arrive in order.
BookCollectionScreen* titlesScreen() {
    auto* screen = new BookCollectionScreen(
        _text(msg::shelfTitles),
        [](LibraryRepository& r) { return _listed(&r, BookQuery{}, true); },
        _text(msg::libraryNoBooks));
    screen->setObjectName(QStringLiteral("titles-screen"));
    return screen;
}

BookCollectionScreen* statusScreen(BookStatus status) {
    // The loader captures the finished query by value and sends the same one at every reload.
    BookQuery query;
    query.status = status;
    auto* screen = new BookCollectionScreen(
        [status] { return statusLabel(status); },
        [query](LibraryRepository& r) { return _listed(&r, query, false); },
        [status] { return msg::libraryStatusEmpty(L10n::current(), statusLabel(status)); },
        _text(msg::libraryStatusEmptyHint));
    screen->setObjectName(QStringLiteral("status-screen-") + bookStatusName(status));
    return screen;
}

// The screen is made before the stack is looked for; pushPage() owns it from here and deletes it
// when there is no stack. The same holds for the other opening routines.
QCoro::Task<> openAllBooks(QWidget* context) { return pushPage(context, allBooksScreen()); }

QCoro::Task<> openAuthors(QWidget* context) { return pushPage(context, authorsScreen()); }

QCoro::Task<> openAuthor(QWidget* context, QString author) {
    return pushPage(context, authorScreen(author));
}

QCoro::Task<> openSeriesList(QWidget* context) { return pushPage(context, seriesListScreen()); }

QCoro::Task<> openSeries(QWidget* context, QString author, QString series) {
    return pushPage(context, seriesScreen(author, series));
}

QCoro::Task<> openTitles(QWidget* context) { return pushPage(context, titlesScreen()); }

QCoro::Task<> openStatus(QWidget* context, BookStatus status) {
    return pushPage(context, statusScreen(status));
}

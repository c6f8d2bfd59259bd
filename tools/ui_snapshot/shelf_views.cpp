// Views of the shelf, the placement screen, the author and series dialog and adding books.

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "base/await_task.h"
#include "base/completion.h"
#include "base/detached_task.h"
#include "base/scheduler.h"
#include "l10n/add_books_messages.h"
#include "l10n/import_messages.h"
#include "l10n/l10n.h"
#include "library/book_record.h"
#include "library/db/library_repository.h"
#include "library/files/library_paths.h"
#include "library/import/import_candidate.h"
#include "library/import/known_author.h"
#include "library/services/import_service.h"
#include "reader/layout/page_geometry.h"
#include "reader/layout/picture_cache.h"
#include "reader/layout/shared_styler.h"
#include "reader/reader_platform.h"
#include "reader/wake_lock.h"
#include "settings/preferences_store.h"
#include "settings/reading_theme.h"
#include "settings/settings_store.h"
#include "ui/common/app_header.h"
#include "ui/common/book_cover.h"
#include "ui/common/book_grid_tile.h"
#include "ui/common/book_list_tile.h"
#include "ui/common/copy_details_button.h"
#include "ui/common/cover_cache.h"
#include "ui/common/drawn_cover.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/chip.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/flow_layout.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/segmented_control.h"
#include "ui/common/kit/snack_host.h"
#include "ui/common/kit/step_slider.h"
#include "ui/common/mascot_message.h"
#include "ui/pdf/pdf_page_view.h"
#include "ui/pdf/pdf_screen.h"
#include "ui/pdf/pdf_screen_state.h"
#include "ui/reader/actions/book_actions.h"
#include "ui/reader/image_viewer.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_status_bar.h"
#include "ui/reader/reader_tap_hint.h"
#include "ui/reader/scroll/scroll_reader.h"
#include "ui/shelf/add/add_books_flow.h"
#include "ui/shelf/add/placement_list.h"
#include "ui/shelf/add/placement_screen.h"
#include "ui/shelf/common/author_series_dialog.h"
#include "ui/shelf/common/shelf_environment.h"
#include "ui/shelf/shelf_screen.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"
#include "ui/shell/navigation_stack.h"
#include "ui_snapshot/snapshot.h"

namespace snap {
// Its own names, apart from the other views' in a batch of the unity build.
namespace shelf_views {
namespace {

// The placement screen's fixtures: analysed files of one run and the library's names.
ImportCandidate _candidate(const QString& file, const QString& title, const QStringList& authors,
                           std::optional<QString> series = std::nullopt,
                           std::optional<double> index = std::nullopt) {
    // The fields below are filled in order: noAuthor and noSeries are worked out from the names,
    // so they come after the metadata is set.
    ImportCandidate c;
    // The bytes of the file are just its title in UTF-8, not a book in the named format. That is
    // enough for views that show the plan and never import it.
    c.book = PickedBook::fromBytes(file, title.toUtf8());
    // The part after the last dot counts, so "dune-messiah (1).epub" gives "epub". A name without
    // a dot gives the whole name, and an extension that is no known format falls back to FB2.
    const QString extension = file.section(QLatin1Char('.'), -1).toLower();
    c.format = bookFormatFromName(extension).value_or(BookFormat::fb2);
    c.meta.title = title;
    c.meta.authors = authors;
    c.meta.series = series;
    c.meta.seriesIndex = index;
    c.noAuthor = !knownAuthor(c.meta).has_value();
    c.noSeries = !isKnownName(series);
    // A made-up hash from the file name, in hexadecimal and padded with zeros on the left to 40
    // digits. It depends on the name alone, so two files with one title still count as different
    // content.
    c.hash = QString::number(qHash(file), 16).rightJustified(40, u'0');
    return c;
}

// The names are taken by value because a coroutine's frame has to own what it returns. It never
// suspends, so the answer is there as soon as the loader is called.
QCoro::Task<QStringList> _readyNames(QStringList names) { co_return names; }

AuthorsLoader _fixtureAuthors() {
    return [] {
        return _readyNames({QStringLiteral("Толстой Лев"), QStringLiteral("Herbert Frank"),
                            QStringLiteral("Достоевский Фёдор"), QStringLiteral("曹雪芹")});
    };
}

SeriesLoader _fixtureSeries() {
    // The author is compared letter for letter, so another spelling or word order does not match.
    // Any other author gets an empty list, not a failure.
    return [](QString author) {
        if (author == QStringLiteral("Толстой Лев"))
            return _readyNames({QStringLiteral("Война и мир"), QStringLiteral("Повести")});
        if (author == QStringLiteral("Frank Herbert"))
            return _readyNames({QStringLiteral("Dune Chronicles")});
        return _readyNames({});
    };
}

// One row of every kind: settled with a fractional number, without an author, without a
// series, with a suggestion band, skipped, a second copy, and long texts.
PlanItems _fixturePlan() {
    // A plan item takes over its candidate. `copyOf` stays null for a book of its own and points
    // to the earlier item for a second copy.
    auto item = [](ImportCandidate c, std::shared_ptr<PlanItem> copyOf = nullptr) {
        return std::make_shared<PlanItem>(std::move(c), std::move(copyOf));
    };
    // The order of the items matters: the dialog views open rows 1 and 2 by number, the rows view
    // puts the suggestion band on row 0, and the second copy refers to items[0]. A new item is
    // best appended at the end.
    PlanItems items;
    items.append(
        item(_candidate(QStringLiteral("dune-messiah.epub"), QStringLiteral("Dune Messiah"),
                        {QStringLiteral("Frank Herbert")}, QStringLiteral("Dune"), 2.5)));
    // Row 1 has no authors, and its title is only the file's name without the extension. The
    // author dialog and its error view rely on that.
    items.append(
        item(_candidate(QStringLiteral("voyna-i-mir.txt"), QStringLiteral("voyna-i-mir"), {})));
    // Row 2 names its author as "Лев Толстой", while the library's list has "Толстой Лев". The
    // dialog opened on it thus has a different spelling to settle.
    items.append(item(_candidate(QStringLiteral("hadji-murat.fb2"), QStringLiteral("Хаджи-Мурат"),
                                 {QStringLiteral("Лев Толстой")})));
    items.append(item(_candidate(
        QStringLiteral("lighthouse.docx"),
        QStringLiteral("The Extraordinary and Thoroughly Documented Adventures of a Small "
                       "Lighthouse Keeper Who Read Every Book Ever Written Twice"),
        {QStringLiteral("Anonymous Writer of Very Long Names")},
        QStringLiteral("Lighthouse Chronicles of the Northern Sea"), 12)));
    auto skipped = item(_candidate(QStringLiteral("notes.rtf"), QStringLiteral("Notes"),
                                   {QStringLiteral("Someone")}, QStringLiteral("Drafts")));
    // Skipping is a state of the item, not of the candidate, so it is set after the item is made.
    skipped->skipped = true;
    items.append(skipped);
    // The copy shares the very object of the first item, not an equal one. Its own candidate has
    // no author or series.
    items.append(item(
        _candidate(QStringLiteral("dune-messiah (1).epub"), QStringLiteral("Dune Messiah"), {}),
        items[0]));
    items.append(item(_candidate(QStringLiteral("honglou.epub"), QStringLiteral("红楼梦"),
                                 {QStringLiteral("曹雪芹")}, QStringLiteral("四大名著"), 3)));
    return items;
}

// Files that didn't open, with the analysis' own reasons in the interface language.
QList<ProblemFile> _fixtureExtras() {
    const AppLocalizations& l = L10n::current();
    const QString empty = QStringLiteral("empty.fb2");
    const QString scan = QStringLiteral(
        "a-very-long-file-name-of-a-scanned-book-that-nobody-ever-renamed-2019-final-final.pdf");
    // The second entry, with the very long file name, is the one the rows view picks by index.
    return {{empty, msg::couldNotOpenFile(l, empty, l.text(msg::importFileEmpty))},
            {scan, msg::couldNotOpenFile(l, scan, l.text(msg::importFileDamaged))}};
}

PlacementScreen* _placementScreen(Snapshot& s) {
    auto* screen =
        new PlacementScreen(_fixturePlan(), _fixtureAuthors(), _fixtureSeries(), _fixtureExtras());
    // The screen fills the root before it is returned, so a caller can open a dialog on it at
    // once.
    fillRoot(s, screen);
    return screen;
}

void _placement(Snapshot& s) { _placementScreen(s); }

// The rows alone, on a narrow page.
void _placementRows(Snapshot& s) {
    auto* list = new PlacementListView;
    // The same state class supplies the texts, but the rows are put together here by hand, without
    // the screen and its loaders.
    PlacementState state(_fixturePlan(), _fixtureExtras());
    QList<PlacementRowContent> rows;
    PlacementRowContent headline;
    headline.kind = PlacementRowContent::Kind::headline;
    headline.title = state.headline();
    rows.append(headline);
    for (int i = 0; i < state.items().size(); ++i) {
        const PlanItem& item = *state.items()[i];
        PlacementRowContent row;
        // The index ties the row to its item in the plan. The headline and the extra row belong to
        // no item and leave it at its default.
        row.index = i;
        row.title = item.candidate.meta.title;
        row.source = PlacementState::sourceLine(item);
        row.coverAuthor = PlacementState::coverAuthor(item);
        row.line = state.placementLine(item);
        row.detail = state.detailLine(item);
        // For an item that follows another one the detail is a note and there is no pencil, so
        // such a row offers no editing of its own.
        row.detailIsNote = item.follows();
        row.tags = state.tags(item);
        row.pencil = !item.follows();
        row.skipped = item.skipped;
        // The suggestion is written in by hand, since no library names are loaded here. It fits
        // the first item, whose series is "Dune".
        if (i == 0) row.similar = QStringLiteral("Dune Chronicles");
        rows.append(row);
    }
    PlacementRowContent extra;
    extra.kind = PlacementRowContent::Kind::extra;
    // Just one of the two files that didn't open is shown: the long name, which is the harder one
    // to fit into a page 420 wide.
    extra.title = state.extras()[1].name;
    extra.line = state.extras()[1].reason;
    rows.append(extra);
    list->rows()->setRows(rows);
    fillRoot(s, list);
}

// The author and series dialog over the screen, for the book the file names no author of.
void _authorDialog(Snapshot& s) {
    PlacementScreen* screen = _placementScreen(s);
    // Row 1 is "voyna-i-mir", the item with an empty list of authors.
    screen->edit(1);
}

// The dialog of a book whose file names its author: the library's spelling and its series.
void _authorDialogSeries(Snapshot& s) {
    PlacementScreen* screen = _placementScreen(s);
    // Row 2 is "Хаджи-Мурат". Under the library's spelling of its author the fixture loader has
    // two series to offer.
    screen->edit(2);
}

// A confirm without an author shows the error under the field.
void _authorDialogError(Snapshot& s) {
    PlacementScreen* screen = _placementScreen(s);
    screen->edit(1);
    // A few turns of the event loop let the dialog come up. Without them the button might not be
    // found yet, and the view would show the dialog without its error, since a missing button is
    // passed over silently.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    if (auto* confirm = s.root->findChild<QPushButton*>(QStringLiteral("place-confirm")))
        confirm->click();
}

void _shelfEmpty(Snapshot& s) {
    auto library = makeLibrary(s);
    showShelf(s, library->environment);
}

// Files dragged over a shelf with books.
void _shelfDrop(Snapshot& s) {
    shelfFew(s);
    auto* screen = s.root->findChild<ShelfScreen*>();
    // The dragging state is set when the shelf's data changes, not while the view is being built,
    // and set again on each later change. With the screen as context the connection ends when the
    // screen is destroyed.
    QObject::connect(screen->state(), &ShelfScreenState::dataChanged, screen,
                     [screen] { screen->state()->setDragging(true); });
}

void _shelfMany(Snapshot& s) {
    auto library = makeLibrary(s);
    const QList<BookRecord> many = manyBooks(s.books, 30);
    for (int i = 0; i < many.size(); ++i) {
        BookRecord b = many[i];
        // The number in brackets, from 1 to 30, tells apart books that share a fixture's title.
        b.title = QStringLiteral("%1 (%2)").arg(b.title).arg(i + 1);
        // The first four books stay unopened and the other 26 are marked opened. Since opening
        // follows the order of the calls, the last book stored is the one opened latest.
        storeBook(*library, b, i >= 4);
    }
    LibraryRepository& repo = *library->repository;
    for (int i = 0; i < 7; ++i) {
        Bookmark mark;
        // This counts on ids that start at 1 and follow the order of storing. The ids 5 to 11 are
        // then the books with i from 4 to 10, the first seven of the opened ones, with one
        // bookmark each.
        mark.bookId = 5 + i;
        mark.position = ReadingPosition{i, 0};
        mark.excerpt = QStringLiteral("Bookmark %1").arg(i);
        mark.createdAt = QDateTime::currentDateTime();
        // Each bookmark is awaited, so all seven are stored before the shelf is shown and reads
        // the library.
        awaitTask(repo.addBookmark(mark));
    }
    showShelf(s, library->environment);
}

// The copying of added books, over the shelf.
void _addWorking(Snapshot& s) {
    shelfFew(s);
    const AppLocalizations& l = L10n::current();
    // While the third of 12 books is copied, two are done, so the bar stands at 2/12, about 0.17.
    // The operands are doubles because whole numbers would divide to 0.
    std::shared_ptr<WorkingDialog> dialog =
        WorkingDialog::show(s.root, msg::addCopyingOne(l, 3, 12, s.books[0].title), 2.0 / 12.0);
    // Held by the snapshot, as the local pointer goes away when the builder returns.
    s.keep.push_back(dialog);
}

// The summary of a run with files that didn't open (their list opened) and one already there.
void _addSummary(Snapshot& s) {
    shelfFew(s);
    const AppLocalizations& l = L10n::current();
    const QString broken = QStringLiteral("Tolstoy - Hadji Murat (scan, 1912 edition).epub");
    AddSummary summary;
    summary.added = 5;
    // Three different reasons: a system file, a file that is no book, and a damaged book. The last
    // one has a long name with spaces, brackets and a comma.
    summary.didNotOpen = {
        {QStringLiteral(".DS_Store"), l.text(msg::addSystemFile)},
        {QStringLiteral("cover.png"), l.text(msg::addNotABook)},
        {broken, msg::couldNotOpenFile(l, broken, l.text(msg::importFileDamaged))}};
    summary.alreadyThere = {
        {QStringLiteral("anna-karenina.fb2"), msg::addAlreadyThere(l, s.books[1].title)}};
    startDetached(showAddSummary(s.root, summary), "Showing the summary");
    // The lookup comes straight after the start, so it finds the list only if the task has built
    // the summary before its first wait. Otherwise nothing is clicked and the list stays closed.
    // The header is searched for inside this list, so that a header of the same name in another
    // list is not taken.
    if (auto* list = s.root->findChild<QWidget*>(QStringLiteral("problems-did-not-open")))
        if (auto* header = list->findChild<QAbstractButton*>(QStringLiteral("problem-list-header")))
            header->click();
}

}  // namespace

// The shelf with the keyboard on the "Authors" row, reached by Tab.
void _shelfKeys(Snapshot& s) {
    shelfFew(s);
    auto* screen = s.root->findChild<ShelfScreen*>();
    // The flag lives in the lambda, which is why the lambda is mutable. It keeps the Tab presses
    // to a single run however often the test is called.
    s.ready = [screen, tabbed = false]() mutable {
        if (screen->view() == ShelfScreen::View::loading) return false;
        if (!tabbed) {
            tabbed = true;
            // The walk needs a starting point: with focus on the screen, the window has a focus
            // widget to send the first key to.
            screen->setFocus(Qt::OtherFocusReason);
            QWidget* target = screen->findChild<QWidget*>(QStringLiteral("shelf-authors"));
            // The limit of 40 presses ends the walk if the row is never reached, and a missing row
            // means no presses at all. In both cases the view still becomes ready, with the focus
            // wherever it stopped.
            for (int i = 0; i < 40 && target && screen->window()->focusWidget() != target; ++i) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                // A real key press makes the focus move by keyboard, as it would for a reader. The
                // receiver is asked for anew each time because the focus has moved on, and it is
                // asked of the window, which knows its focus widget even when it is not the active
                // window.
                QApplication::sendEvent(screen->window()->focusWidget(), &tab);
            }
        }
        return true;
    };
}

// One row per view.
const ViewRegistration kRegistered{{
    {"placement", {800, 1100}, _placement},
    {"placement-rows", {420, 1200}, _placementRows},
    {"author-dialog", {800, 900}, _authorDialog},
    {"author-dialog-series", {800, 900}, _authorDialogSeries},
    {"author-dialog-error", {800, 900}, _authorDialogError},
    {"shelf-empty", {1100, 780}, _shelfEmpty},
    {"shelf-few", {1100, 780}, shelfFew},
    {"shelf-keys", {1100, 1000}, _shelfKeys},
    {"shelf-many", {1100, 780}, _shelfMany},
    {"shelf-drop", {1100, 780}, _shelfDrop},
    {"add-working", {1100, 780}, _addWorking},
    {"add-summary", {1100, 780}, _addSummary},
}};

}  // namespace shelf_views
}  // namespace snap

// Views of the reader's panels: the contents with the current chapter, the search with its
// hits and the truncation line (and in a book of parts, typed without the accents), the
// bookmarks with a note, the note dialog, a footnote and the paragraph menu, each over the real
// reader screen of a fixture book.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>

#include "base/await_task.h"
#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "l10n/reader_panels_messages.h"
#include "library/db/library_repository.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_host.h"
#include "ui/common/kit/text_field.h"
#include "ui/reader/panels/book_search_panel.h"
#include "ui/reader/panels/bookmarks_handler.h"
#include "ui/reader/panels/default_reader_panels.h"
#include "ui/reader/panels/reader_sheet.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui_snapshot/snapshot.h"

namespace snap {
// Its own names, apart from the other views' in a batch of the unity build.
namespace panels_views {
namespace {

// Twelve chapters of the lighthouse story; the lamp is named in every paragraph (540 times in
// all, more than the search shows), and the first paragraph carries a note.
QByteArray _panelsBook() {
    // Each of the three paragraphs names the lamp, so a search for "lamp" has hits in every
    // chapter. The excerpts stored in _bookmarks repeat the first two, so a change of wording here
    // belongs there too.
    const char* paragraphs[] = {
        "The lamp at the top of the tower had burned for ninety years without a single night "
        "of rest, and Marta had tended it for the last thirty of them.",
        "Every evening she climbed the hundred and twelve steps to the lamp with a can of oil, "
        "a clean cloth and a book under her arm.",
        "She read slowly, the way her father had taught her: one page, a look at the lamp and "
        "the sea, then the next page.",
    };
    // One title for each of the twelve chapters. The loop below indexes this array by chapter
    // number, so its bound and the number of titles have to change together.
    const char* titles[] = {"The Lamp",      "The Steps",  "Oil and Glass", "The Harbour Inn",
                            "Letters",       "The Winter", "A Storm",       "The Boy",
                            "Ships at Dawn", "The Keeper", "Fog",           "Morning"};
    QByteArray body;
    for (int chapter = 0; chapter < 12; ++chapter) {
        body += "<section><title><p>Chapter " + QByteArray::number(chapter + 1) + "</p><p>" +
                titles[chapter] + "</p></title>";
        // A chapter is one heading and 45 paragraphs, which the positions in this file count as 46
        // places. Chapter c, counted from 0, starts at c * 46, and its paragraph p is at c * 46 +
        // 1 + p. Changing the 45 moves the positions used by _contents and _bookmarks.
        for (int p = 0; p < 45; ++p) {
            body += "<p>";
            body += paragraphs[p % 3];
            // The only note link of the book is in its very first paragraph, at position 1, which
            // is where _footnote opens the reader.
            if (chapter == 0 && p == 0)
                body +=
                    "<a l:href=\"#n1\" type=\"note\">[1]</a> It was the last lamp of the "
                    "coast.";
            body += "</p>";
        }
        body += "</section>";
    }
    // The prefix l has to be declared on the root element because the note link is written as
    // l:href. The second body holds the section n1 that the link points to; its id must match the
    // one _footnote asks for.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<FictionBook xmlns=\"http://www.gribuse.com/FictionBook/2.0\" "
           "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info>"
           "<book-title>The Lighthouse Keeper</book-title></title-info></description><body>" +
           body +
           "</body><body name=\"notes\"><section id=\"n1\"><title><p>1</p></title>"
           "<p>The lighthouse of Kerrow Point was lit for the first time in 1834 and kept by "
           "hand until the lamp was made electric in 1961.</p><p>The tower still stands; its "
           "hundred and twelve steps are open to visitors in summer.</p></section></body>"
           "</FictionBook>";
}

// A book in parts and chapters whose names are written with their stress marks ("Natásha"),
// for the search typed without them.
QByteArray _partsBook() {
    // The literals go into the book as UTF-8 bytes, which is the encoding the XML header names.
    // Natásha stands in each of the three paragraphs, which makes 2 parts * 5 chapters * 3 = 30
    // paragraphs for the search to find.
    const char* paragraphs[] = {
        "“Natásha!” called the countess from the drawing room, but the girl had already run out "
        "into the garden.",
        "Natásha Rostóva stood by the pond and listened to the music that came from the house.",
        "In the evening Count Ilyá Rostóv sat down to cards, and Natásha sang for the guests.",
    };
    QByteArray body;
    const char* parts[] = {"Book Three", "Book Four"};
    const char* chapters[] = {"I", "II", "III", "IV", "V"};
    for (const char* part : parts) {
        body += QByteArray("<section><title><p>") + part + "</p></title>";
        for (const char* chapter : chapters) {
            body += QByteArray("<section><title><p>") + chapter + "</p></title>";
            for (const char* paragraph : paragraphs) body += QByteArray("<p>") + paragraph + "</p>";
            body += "</section>";
        }
        body += "</section>";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<FictionBook xmlns=\"http://www.gribuse.com/FictionBook/2.0\"><description>"
           "<title-info><book-title>The Rostóvs</book-title></title-info></description><body>" +
           body + "</body></FictionBook>";
}

// The reader screen of a book (the panels' book unless said) at `at`, ready for a panel.
ReaderScreen* _reader(Snapshot& s, ReadingPosition at, const QByteArray& book = _panelsBook()) {
    // The library is a global that outlives this function, because the screen goes on reading from
    // it. main deletes the screens first and resets the library after them.
    readerLibrary = std::make_unique<ReaderLibrary>(QStringLiteral("paper"));
    const std::int64_t id =
        readerLibrary->add(QStringLiteral("lighthouse.fb2"), book, BookFormat::fb2);
    ReaderScreen* screen = readerLibrary->show(s, id);
    QCoreApplication::processEvents();
    // The first round of events gives the book a chance to load. A book that is still loading is
    // not moved, so the screen then stays where it opened; the second round lets the jump take
    // effect.
    if (!screen->state().isLoading()) screen->state().jump(at);
    QCoreApplication::processEvents();
    return screen;
}

// Runs a panel entry and waits until its sheet is there.
void _run(Snapshot& s, QCoro::Task<> task) {
    // The task is not awaited. What counts as done is a layer on the overlay host, looked for
    // during at most five seconds. After that the function returns without a sheet, so callers
    // must be ready to find none.
    startDetached(std::move(task), QStringLiteral("snapshot: panel"));
    QElapsedTimer waited;
    waited.start();
    while (!(OverlayHost::of(s.root) && OverlayHost::of(s.root)->topLayer()) &&
           waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Digs the panel out of the topmost layer: bottom sheet, then its frame, then the frame's content.
// Gives null if there is no layer or if a step has another type than expected. The root must
// already have its overlay host.
template <typename T>
T* _panel(Snapshot& s) {
    auto* sheet = qobject_cast<BottomSheet*>(OverlayHost::of(s.root)->topLayer());
    auto* frame = sheet ? qobject_cast<ReaderSheetFrame*>(sheet->content()) : nullptr;
    return frame ? qobject_cast<T*>(frame->content()) : nullptr;
}

void _contents(Snapshot& s) {
    // The seventh chapter starts at 6 * 46 = 276, so position 286 is its tenth paragraph and the
    // contents have a current chapter well down the list.
    ReaderScreen* screen = _reader(s, {6 * 46 + 10, 0});
    _run(s, defaultReaderPanels().openToc(screen, screen->state()));
}

// Opens the search over the given book, enters the query and leaves the waiting to main through
// `ready`. If the panel did not come up, `ready` stays unset and the picture is taken without
// hits.
void _searchFor(Snapshot& s, const QByteArray& book, const QString& query) {
    ReaderScreen* screen = _reader(s, {0, 0}, book);
    _run(s, defaultReaderPanels().openSearch(screen, screen->state()));
    if (auto* panel = _panel<SearchPanel>(s)) {
        panel->field()->lineEdit()->setText(query);
        // Setting the text from code does not press Enter, so the signal is sent by hand to start
        // the search.
        Q_EMIT panel->field()->lineEdit()->returnPressed();
        // The check runs later, from main's loop, when the panel may be gone. A vanished panel
        // answers true, so that main does not wait out its limit for it.
        QPointer<SearchPanel> guard(panel);
        s.ready = [guard] {
            if (!guard) return true;
            if (!guard->result() || guard->busy()) return false;
            // The first rows are laid out.
            QListView* list = guard->hitList();
            // A row that is not laid out yet has an empty rectangle. So has the row of an empty
            // list, which means the query needs at least one hit, or main waits its full 15
            // seconds.
            return list->visualRect(list->model()->index(0, 0)).height() > 0;
        };
    }
}

void _search(Snapshot& s) { _searchFor(s, _panelsBook(), QStringLiteral("lamp")); }
void _searchParts(Snapshot& s) { _searchFor(s, _partsBook(), QStringLiteral("natasha")); }

// The panel as it opens, before anything is typed. No `ready` is needed, as no search is running.
void _searchStart(Snapshot& s) {
    ReaderScreen* screen = _reader(s, {0, 0});
    _run(s, defaultReaderPanels().openSearch(screen, screen->state()));
}

Bookmark _bookmark(std::int64_t book, ReadingPosition at, const QString& excerpt,
                   std::optional<QString> note, QDateTime created) {
    Bookmark b;
    b.bookId = book;
    b.position = at;
    b.excerpt = excerpt;
    b.note = std::move(note);
    b.createdAt = created;
    return b;
}

void _bookmarks(Snapshot& s, bool withNoteDialog) {
    // Position 3 * 46 + 4 = 142 is in the fourth chapter, two paragraphs after the second bookmark
    // below.
    ReaderScreen* screen = _reader(s, {3 * 46 + 4, 0});
    // Without a loaded book there is no id to store bookmarks under, so the view is left as the
    // plain reader.
    if (!screen->state().book()) return;
    const std::int64_t book = screen->state().book()->id;
    LibraryRepository& repo = *readerLibrary->repo;
    // A fixed day keeps the times in the picture the same from run to run. The second bookmark
    // adds 5 h 31 min to 09:05 and so shows another hour, 14:36.
    const QDateTime day(QDate(2025, 1, 5), QTime(9, 5));
    // Three different rows: one with an excerpt and a note, one with an excerpt only, and one with
    // neither. Position 1 is the first paragraph of chapter one; 140 is 3 * 46 + 2, the second
    // paragraph of chapter four, and its excerpt matches that text.
    const QList<Bookmark> stored = {
        _bookmark(book, {1, 0},
                  QStringLiteral("The lamp at the top of the tower had burned for ninety years "
                                 "without a single night of rest, and Marta had tended…"),
                  QStringLiteral("Where the story of the lamp begins"), day),
        _bookmark(book, {140, 0},
                  QStringLiteral("Every evening she climbed the hundred and twelve steps to the "
                                 "lamp with a can of oil, a clean cloth and a book…"),
                  std::nullopt, day.addDays(12).addSecs(5 * 3600 + 31 * 60)),
        _bookmark(book, {300, 0}, QString(), std::nullopt, day.addDays(40)),
    };
    // Stored one after another and before the panel opens, so that its first load already finds
    // them.
    for (const Bookmark& b : stored) awaitTask(repo.addBookmark(b));
    _run(s, defaultReaderPanels().openBookmarks(screen, screen->state()));
    auto* panel = _panel<BookmarksPanel>(s);
    if (!panel) return;
    QPointer<BookmarksPanel> guard(panel);
    QElapsedTimer waited;
    waited.start();
    // The sheet can be up before its bookmarks are loaded, and the note dialog below needs the
    // first of them.
    while (guard && !guard->bookmarks() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!guard) return;
    if (withNoteDialog) {
        // The first in the panel's own order, which need not be the order of `stored`.
        const Bookmark first = guard->bookmarks()->front();
        startDetached(guard->_editNote(first), QStringLiteral("snapshot: note"));
        QCoreApplication::processEvents();
    } else {
        // Nothing is removed here: only the message and its undo button are shown, with an empty
        // action behind the button, and the three rows stay in the list.
        guard->_say(L10n::current().text(msg::panelBookmarkRemoved),
                    L10n::current().text(msg::panelUndo), [] {});
    }
}

void _bookmarksList(Snapshot& s) { _bookmarks(s, false); }
void _bookmarkNote(Snapshot& s) { _bookmarks(s, true); }

void _footnote(Snapshot& s) {
    ReaderScreen* screen = _reader(s, {1, 0});
    // The id is given without the # of the link in the text.
    _run(s, defaultReaderPanels().openLink(screen, screen->state(), QStringLiteral("n1")));
}

void _paragraphMenu(Snapshot& s) {
    ReaderScreen* screen = _reader(s, {1, 0});
    // Block 2 is the second paragraph of the first chapter; the heading is 0 and the reader opens
    // at 1.
    _run(s, defaultReaderPanels().onParagraphLongPress(screen, screen->state(), 2));
}

// Built during start-up, before main asks for the registered views. Names have to be unique across
// all the view files: main does not stop at the first match, so of two equal names the later row
// would be shown.
const ViewRegistration kRegistered{{
    {"reader-contents", {900, 760}, _contents},
    {"reader-search", {900, 760}, _search},
    {"reader-search-start", {900, 760}, _searchStart},
    {"reader-search-parts", {900, 760}, _searchParts},
    {"reader-bookmarks", {900, 760}, _bookmarksList},
    {"reader-bookmark-note", {900, 760}, _bookmarkNote},
    {"reader-footnote", {900, 760}, _footnote},
    {"reader-paragraph-menu", {900, 760}, _paragraphMenu},
}};

}  // namespace
}  // namespace panels_views
}  // namespace snap

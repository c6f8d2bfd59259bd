/*
 * Opens the shelf screen in a test window over a library repository and checks its loading, empty
 * and filled views, its layout at several widths, and its answers to drops, clicks, keys and a
 * change of language. Books added before w.open() are part of the first load, which decides the
 * view; with false as its last argument open() returns while that load still runs, and w.loaded()
 * waits for it. Runs that add books are recorded in w.runs and opened books in w.opener. Loads and
 * commands finish through the event loop, so tests poll with waitUntil before they check.
 */
#include "ui/shelf/shelf_screen.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <algorithm>

#include "app/window_placement.h"
#include "l10n/l10n.h"
#include "shelf_test_support.h"
#include "test_support.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/first_frame_picture.h"
#include "ui/common/kit/progress.h"
#include "ui/common/mascot_message.h"
#include "ui/shelf/shelf_body.h"
#include "ui/shelf/shelf_cards.h"
#include "ui/shelf/shelf_sections.h"
#include "ui/shell/app_theme.h"

namespace {

using namespace std::chrono_literals;
using shelf_test::ShelfWindow;
using shelf_test::waitUntil;

// Returns null after a failed expectation that names the missing widget. An ASSERT cannot stand
// here, since it needs a function that returns void.
template <class T>
T* child(QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

ShelfNavRow* row(ShelfScreen& screen, const char* name) {
    return child<ShelfNavRow>(&screen, name);
}

TEST(ShelfScreenTest, AnEmptyLibraryShowsTheSpinnerThenTheInvitation) {
    ShelfWindow w;
    ShelfScreen& screen = w.open({1100, 780}, false);
    EXPECT_EQ(screen.view(), ShelfScreen::View::loading);
    EXPECT_TRUE(child<QWidget>(&screen, "shelf-spinner")->isVisible());
    w.loaded();
    ASSERT_EQ(screen.view(), ShelfScreen::View::empty);
    EXPECT_FALSE(child<QWidget>(&screen, "shelf-spinner")->isVisible());
    MascotMessage* empty = screen.emptyView();
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->pose(), MascotPose::empty);
    EXPECT_EQ(empty->titleLabel()->text(), "No books here yet");
    EXPECT_EQ(empty->messageLabel()->text(),
              "Add your first ones — I'll sort them by author and series.");
    auto* add = child<QPushButton>(&screen, "shelf-empty-add");
    EXPECT_EQ(add->text(), "Add books");
    EXPECT_EQ(add->property("kind"), "filled");
    EXPECT_FALSE(add->icon().isNull());
    auto* bringBack = child<QPushButton>(&screen, "shelf-empty-return");
    EXPECT_EQ(bringBack->text(), "Read here before? Bring back books and shelf");
    EXPECT_EQ(bringBack->property("kind"), "text");

    // The quiet bringing back starts once, at the first load that found the library empty,
    // and finding no books in the folder it says nothing.
    EXPECT_TRUE(screen.state()->autoBringBackTried());
    // The quiet run has to end before the layers are checked, or a dialog it opened late would go
    // unnoticed.
    ASSERT_TRUE(waitUntil([&] { return !screen.state()->returning(); }));
    QSignalSpy snacks(&w.snacks, &SnackHost::snackShown);
    shelf_test::settle();
    EXPECT_TRUE(w.overlays.layers().isEmpty());
    // Adding a book and deleting it brings the empty view back a second time. No run may start
    // then, because the attempt was already used up by the first empty load.
    const BookRecord book = w.library.add("Short-lived");
    ASSERT_TRUE(waitUntil([&] { return screen.view() == ShelfScreen::View::shelf; }));
    library_test::await(w.library.repo->deleteBook(book.id));
    ASSERT_TRUE(waitUntil([&] { return screen.view() == ShelfScreen::View::empty; }));
    shelf_test::settle();
    EXPECT_FALSE(screen.state()->returning());
    EXPECT_TRUE(w.overlays.layers().isEmpty());

    // The button runs the visible bringing back, which says that the folder has no books.
    QTest::mouseClick(bringBack, Qt::LeftButton);
    // The marker is already set when the click returns, so a second request made right after it
    // can see that a run is going.
    EXPECT_TRUE(screen.state()->returning());
    ASSERT_TRUE(waitUntil([&] {
        return w.overlays.topLayer() && w.overlays.topLayer()->objectName() == "problem-dialog";
    }));
    // The visible run tells its result in a dialog, without a snack beside it.
    EXPECT_TRUE(snacks.isEmpty());
}

// The header's pictures wait for the shelf's first frame with content and then come; a shelf
// gone before its content gives the pictures of the others back.
TEST(ShelfScreenTest, TheHeadersPicturesComeWithTheContent) {
    {
        // This window is destroyed at the end of the block while its shelf is still loading, so a
        // hold it put on first-frame pictures has to end with the shelf itself.
        ShelfWindow gone;
        gone.open({1100, 780}, false);
    }
    QWidget other;
    other.resize(20, 20);
    bool otherShown = false;
    // This picture belongs to a widget outside the shelf. If the destroyed shelf still held
    // pictures back, it would not be shown and the wait below would run out.
    auto* picture = new FirstFramePicture(
        &other, QStringLiteral("test|beside-the-shelf"),
        [] {
            QImage image(2, 2, QImage::Format_RGB32);
            image.fill(Qt::red);
            return image;
        },
        [&otherShown](const QImage&) { otherShown = true; });
    other.show();
    ASSERT_TRUE(waitUntil([&] { return picture->isShown(); }));
    EXPECT_TRUE(otherShown);

    ShelfWindow w;
    ShelfScreen& screen = w.open({1100, 780}, false);
    // The list is taken while the shelf still loads: the header has both picture objects by then,
    // and the content only makes them show.
    const QList<FirstFramePicture*> pictures =
        screen.findChild<QWidget*>(QStringLiteral("app-header"))
            ->findChildren<FirstFramePicture*>();
    ASSERT_EQ(pictures.size(), 2);  // the avatar and the logo
    w.loaded();
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(pictures.begin(), pictures.end(),
                           [](const FirstFramePicture* p) { return p->isShown(); });
    }));
}

// At the smallest window every language's invitation shows both buttons whole, inside the
// column.
TEST(ShelfScreenTest, TheInvitationsButtonsFitTheSmallestWindowInEveryLanguage) {
    // Button widths depend on the font and the style, so the real ones must be in place before
    // anything is measured.
    AppTheme::registerFonts();
    AppTheme::light().apply(*qApp);
    for (Language language : {Language::de, Language::en, Language::ru, Language::zh}) {
        testing_support::useLanguage(language);
        ShelfWindow w;
        ShelfScreen& screen = w.open(window_placement::kMinimumSize.toSize());
        ASSERT_EQ(screen.view(), ShelfScreen::View::empty);
        ASSERT_TRUE(waitUntil([&] { return !screen.state()->returning(); }));
        shelf_test::settle();
        QWidget* column = screen.emptyView()->column();
        for (const char* name : {"shelf-empty-add", "shelf-empty-return"}) {
            auto* button = child<QPushButton>(&screen, name);
            // A button narrower than its size hint would cut its text off.
            EXPECT_GE(button->width(), button->sizeHint().width())
                << name << " " << button->text().toStdString();
            // The button's rectangle is converted to the column's coordinates, because rect()
            // starts at 0,0 of the column itself.
            const QRect box(button->mapTo(column, QPoint()), button->size());
            EXPECT_TRUE(column->rect().contains(box))
                << name << " " << button->text().toStdString();
        }
    }
    // The language is set without naming a window, so it is put back to English here and not left
    // at the last one of the loop.
    testing_support::useLanguage(Language::en);
}

TEST(ShelfScreenTest, BooksNeverOpenedShowTheHintAndTheCounts) {
    ShelfWindow w;
    w.library.add("Anna Karenina");
    const BookRecord planned = w.library.add("Dune");
    // One book is now planned while the other keeps the status it was added with, which gives the
    // rows below Planned 1, Unread 1 and All books 2.
    library_test::await(w.library.repo->setStatus(planned.id, BookStatus::planned));
    ShelfScreen& screen = w.open();
    ASSERT_EQ(screen.view(), ShelfScreen::View::shelf);
    ShelfBody* body = screen.body();
    EXPECT_FALSE(body->currentCard()->isVisible());
    EXPECT_TRUE(body->nothingOpenedHint()->isVisible());
    EXPECT_EQ(body->nothingOpenedHint()->text(),
              "You haven't opened anything yet. Pick a book in the library below — it will show "
              "up here.");
    EXPECT_FALSE(body->recentRow()->isVisible());
    EXPECT_TRUE(body->addCard()->isVisible());
    EXPECT_EQ(body->addCard()->hintLabel()->text(),
              "Choose files or drag them into the window — I'll copy them to the library and sort "
              "them by author and series.");
    EXPECT_LE(body->addCard()->hintLabel()->width(), 520);

    // An absent count differs from a count of 0: rows that merely lead to a page have none, while
    // a status without books still shows its zero.
    struct Row {
        const char* name;
        const char* label;
        std::optional<std::int64_t> count;
    };
    const Row rows[] = {
        {"shelf-all-books", "All books", 2},      {"shelf-authors", "Authors", std::nullopt},
        {"shelf-series", "Series", std::nullopt}, {"shelf-titles", "Titles", std::nullopt},
        {"shelf-search", "Search", std::nullopt}, {"shelf-status-reading", "Reading", 0},
        {"shelf-status-planned", "Planned", 1},   {"shelf-status-finished", "Finished", 0},
        {"shelf-status-unread", "Unread", 1},     {"shelf-all-bookmarks", "All bookmarks", 0},
    };
    for (const Row& r : rows) {
        ShelfNavRow* nav = row(screen, r.name);
        ASSERT_NE(nav, nullptr);
        EXPECT_EQ(nav->label(), r.label) << r.name;
        EXPECT_EQ(nav->count(), r.count) << r.name;
        EXPECT_GE(nav->height(), 52) << r.name;
    }
    // The status rows stand in the order reading, planned, finished, unread.
    QStringList order;
    // The order is read from the rows themselves, since the lookups by name above would pass in
    // any order.
    for (ShelfNavRow* nav : body->sections()->statuses()->rows()) order << nav->label();
    EXPECT_EQ(order, QStringList({"Reading", "Planned", "Finished", "Unread"}));
    EXPECT_EQ(body->sections()->library()->title(), "Library");
    EXPECT_EQ(body->sections()->statuses()->title(), "Statuses");
    EXPECT_EQ(body->sections()->bookmarks()->title(), "Bookmarks");
}

TEST(ShelfScreenTest, OneOpenedBookIsTheCurrentCardWithoutARecentRow) {
    ShelfWindow w;
    BookRecord book = w.library.add("War and Peace", "Lev Tolstoy");
    // The latest opened book goes to the card and the recent row takes those opened before it, so
    // a single opened book leaves the row with nothing to show.
    library_test::await(w.library.repo->markOpened(book.id));
    // The label rounds 42.6 to 43%, while the bar keeps the exact 0.426.
    library_test::await(w.library.repo->savePosition(book.id, 0.426));
    // The time is given in seconds: 3 * 3600 is 10800, shown as 3 h.
    library_test::await(w.library.repo->addReadingTime(book.id, 3 * 3600));
    ShelfScreen& screen = w.open();
    ShelfCurrentBookCard* card = screen.body()->currentCard();
    ASSERT_TRUE(card->isVisible());
    EXPECT_FALSE(screen.body()->nothingOpenedHint()->isVisible());
    EXPECT_FALSE(screen.body()->recentRow()->isVisible());
    EXPECT_EQ(card->book().id, book.id);
    EXPECT_EQ(card->authorLabel()->text(), "Lev Tolstoy");
    EXPECT_EQ(card->authorLabel()->maxLines(), 1);
    EXPECT_EQ(card->titleLabel()->text(), "War and Peace");
    EXPECT_EQ(card->titleLabel()->maxLines(), 3);
    EXPECT_EQ(card->formatLabel()->text(), "FB2 · 1000 B");
    EXPECT_EQ(card->percentLabel()->text(), "43%");
    EXPECT_DOUBLE_EQ(card->progressBar()->value(), 0.426);
    // Just the beginning is compared, because the rest holds the time of day at which the test
    // runs.
    EXPECT_TRUE(card->lastReadLabel()->text().startsWith("read today at "));
    EXPECT_TRUE(card->readingTimeLabel()->isVisible());
    EXPECT_TRUE(card->readingTimeLabel()->text().startsWith("reading for 3 h"));
    // "Now reading" above the author.
    auto labels = card->findChildren<ElidedLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](ElidedLabel* l) { return l->text() == "Now reading"; }));
}

TEST(ShelfScreenTest, TwentyFiveOpenedBooksGiveTheLatestAndTheNextTwenty) {
    ShelfWindow w;
    QList<std::int64_t> ids;
    for (int i = 0; i < 25; ++i) {
        const BookRecord b = w.library.add(QStringLiteral("Book %1").arg(i));
        library_test::await(w.library.repo->markOpened(b.id));
        // Book 24 is opened last and ends up at ids[0]. It takes the card, Books 23 down to 4 at
        // ids[1] to ids[20] fill the row, and Books 3 to 0 are left out: 1 + 20 + 4 makes 25.
        ids.prepend(b.id);  // most recent first
    }
    ShelfScreen& screen = w.open();
    EXPECT_EQ(screen.body()->currentCard()->book().id, ids[0]);
    const QList<ShelfRecentEntry*> entries = screen.body()->recentRow()->entries();
    ASSERT_EQ(entries.size(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(entries[i]->book().id, ids[i + 1]) << i;
    // Entries are 104 wide, 12 apart, in a row 210 high.
    EXPECT_EQ(entries[0]->width(), 104);
    // Measured from left edge to left edge, so one step is the width plus the gap, 116.
    EXPECT_EQ(entries[1]->x() - entries[0]->x(), 104 + 12);
    EXPECT_EQ(screen.body()->recentRow()->scrollArea()->height(), 210);
    EXPECT_EQ(entries[3]->titleLabel()->maxLines(), 2);
}

TEST(ShelfScreenTest, TenWritesFiftyMsApartGiveOneReload120MsAfterTheLast) {
    // Declared before the window that is given its address, so it is destroyed after the window.
    ManualScheduler scheduler;
    ShelfWindow w(&scheduler);
    const BookRecord book = w.library.add("Busy book");
    ShelfScreen& screen = w.open();
    // The spies are attached once the first load has ended, so they count what the writes cause
    // and nothing earlier.
    QSignalSpy reloads(screen.state(), &ShelfScreenState::reloadStarted);
    QSignalSpy shown(screen.state(), &ShelfScreenState::dataChanged);
    const BookStatus statuses[] = {BookStatus::reading, BookStatus::planned};
    for (int i = 0; i < 10; ++i) {
        // The statuses alternate and the tenth write, at i = 9, sets planned. Finding the book
        // planned below shows that the reload read the state after the last write.
        library_test::await(w.library.repo->setStatus(book.id, statuses[i % 2]));
        // No time passes after the last write. The writes stand at 0, 50 and so on up to 450 ms,
        // so the reload is due at 450 + 120 = 570 ms; a delay counted from the first write would
        // have ended at 120.
        if (i < 9) scheduler.advance(50ms);
    }
    EXPECT_EQ(reloads.size(), 0);
    scheduler.advance(119ms);
    EXPECT_EQ(reloads.size(), 0);
    scheduler.advance(1ms);
    EXPECT_EQ(reloads.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 1; }));
    EXPECT_EQ(screen.state()->data()->statusCount(BookStatus::planned), 1);
    // Far more time than the delay passes without a second reload, so no timer of an earlier write
    // was left behind.
    scheduler.advance(10s);
    EXPECT_EQ(reloads.size(), 1);
}

TEST(ShelfScreenTest, SectionColumnsFollowTheWindowWidth) {
    // 860 is the first width with two columns. The pair 859 and 860 pins that edge, while 480 and
    // 1400 check widths well away from it.
    const std::pair<int, bool> cases[] = {{859, false}, {860, true}, {480, false}, {1400, true}};
    for (const auto& [width, two] : cases) {
        ShelfWindow w;
        w.library.add("A book");
        ShelfScreen& screen = w.open({width, 780});
        ShelfSections* sections = screen.body()->sections();
        EXPECT_EQ(sections->isTwoColumns(), two) << width;
        const QRect library = sections->library()->geometry();
        const QRect statuses = sections->statuses()->geometry();
        const QRect bookmarks = sections->bookmarks()->geometry();
        if (two) {
            // Library at the left, Statuses above Bookmarks at the right, equal columns.
            EXPECT_LT(library.right(), statuses.left()) << width;
            EXPECT_EQ(statuses.left(), bookmarks.left()) << width;
            EXPECT_LT(statuses.bottom(), bookmarks.top()) << width;
            // One pixel of difference is allowed, because an odd width cannot be split into two
            // equal columns.
            EXPECT_NEAR(library.width(), statuses.width(), 1) << width;
        } else {
            EXPECT_EQ(library.left(), statuses.left()) << width;
            EXPECT_LT(library.bottom(), statuses.top()) << width;
            EXPECT_LT(statuses.bottom(), bookmarks.top()) << width;
        }
    }
    // Resizing the window switches, at the window's own width.
    ShelfWindow w;
    w.library.add("A book");
    ShelfScreen& screen = w.open({900, 780});
    EXPECT_TRUE(screen.body()->sections()->isTwoColumns());
    w.window.resize(859, 780);
    // The resize reaches the layout through events, which must be handled before the columns are
    // asked about.
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen.body()->sections()->isTwoColumns());
}

TEST(ShelfScreenTest, TheListIsAtMost1000WideAndCentred) {
    ShelfWindow w;
    w.library.add("A book");
    ShelfScreen& screen = w.open({1400, 780});
    QWidget* column = screen.body()->column();
    EXPECT_EQ(column->width(), 1000);
    const int left = column->mapTo(screen.body(), QPoint(0, 0)).x();
    // What remains of the viewport to the right of the column. With a viewport of 1400 both sides
    // would be 200; with an odd remainder they differ by one, which the check below allows.
    const int right = screen.body()->viewport()->width() - left - column->width();
    EXPECT_NEAR(left, right, 1);
    ShelfWindow narrow;
    narrow.library.add("A book");
    ShelfScreen& small = narrow.open({600, 780});
    // At 600 the column is below its greatest width, so there is nothing to centre and it starts
    // at the plain margin of 16.
    EXPECT_EQ(small.body()->column()->mapTo(small.body(), QPoint(0, 0)), QPoint(16, 16));
}

// The caller owns the result. Drag and drop events merely point to their data, so the tests keep
// it in a unique_ptr until the last event has been sent.
QMimeData* urls(const QStringList& paths) {
    auto* mime = new QMimeData;
    QList<QUrl> list;
    for (const QString& p : paths) list << QUrl::fromLocalFile(p);
    mime->setUrls(list);
    return mime;
}

// The event is sent straight to the widget, so no platform drag is involved and its handler has
// run when this returns.
void dragEnter(QWidget* target, QMimeData* mime) {
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
}

// A real drop comes after the drag entered; the application delivers it only then.
void drop(QWidget* target, QMimeData* mime) {
    QDropEvent event(QPointF(50, 50), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

TEST(ShelfScreenTest, DraggingOverAndAwayShowsAndHidesTheDropZoneOnly) {
    ShelfWindow w;
    ShelfScreen& screen = w.open();
    // The file need not exist, since the drag leaves again without a drop.
    std::unique_ptr<QMimeData> mime(urls({"/tmp/book.fb2"}));
    EXPECT_FALSE(screen.dropZone()->isVisible());
    dragEnter(screen.dropTarget(), mime.get());
    EXPECT_TRUE(screen.state()->isDragging());
    EXPECT_TRUE(screen.dropZone()->isVisible());
    EXPECT_EQ(screen.dropZone()->geometry(), screen.dropTarget()->rect());
    // The zone lies over the whole drop target, so it must let the mouse through to what is under
    // it.
    EXPECT_TRUE(screen.dropZone()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(screen.dropTarget(), &leave);
    EXPECT_FALSE(screen.state()->isDragging());
    EXPECT_FALSE(screen.dropZone()->isVisible());
    // Whatever the drag might have started gets its chance to run first; checked at once, the list
    // would be empty in either case.
    shelf_test::settle();
    EXPECT_TRUE(w.runs.runs->isEmpty());
}

TEST(ShelfScreenTest, DroppedFoldersAndFilesGoToANewRun) {
    ShelfWindow w;
    ShelfScreen& screen = w.open();
    QTemporaryDir drops;
    QDir(drops.path()).mkpath("folder/sub");
    for (const char* name : {"folder/sub/a.fb2", "single.epub"}) {
        // Empty files are enough here: the recorded run shows which paths were handed over.
        QFile f(drops.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder and a single file are dropped together. The folder has to be searched down to its
    // subfolder, and both books must arrive in one addition to one run, in the order of the drop.
    std::unique_ptr<QMimeData> mime(
        urls({drops.filePath("folder"), drops.filePath("single.epub")}));
    dragEnter(screen.dropTarget(), mime.get());
    drop(screen.dropTarget(), mime.get());
    EXPECT_FALSE(screen.state()->isDragging());
    EXPECT_FALSE(screen.dropZone()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !w.runs.runs->isEmpty(); }));
    shelf_test::settle();
    ASSERT_EQ(w.runs.runs->size(), 1);
    const auto& run = w.runs.runs->first();
    EXPECT_EQ(run.context, &screen);
    EXPECT_EQ(run.environment, &w.environment);
    ASSERT_EQ(run.added.size(), 1);
    ASSERT_EQ(run.added[0].size(), 2);
    EXPECT_EQ(run.added[0][0].path, drops.filePath("folder/sub/a.fb2"));
    EXPECT_EQ(run.added[0][1].name, "single.epub");

    // A drop that gives no books starts nothing.
    QDir(drops.path()).mkdir("empty");
    std::unique_ptr<QMimeData> nothing(urls({drops.filePath("empty")}));
    // Expects two changes, one to true as the drag enters and one to false at the drop.
    QSignalSpy dragging(screen.state(), &ShelfScreenState::draggingChanged);
    dragEnter(screen.dropTarget(), nothing.get());
    drop(screen.dropTarget(), nothing.get());
    EXPECT_EQ(dragging.size(), 2);  // the drop was taken
    // There is no event to wait for when nothing should happen, so a fixed time gives a wrongly
    // started run the chance to appear.
    QTest::qWait(100);
    EXPECT_EQ(w.runs.runs->size(), 1);
}

TEST(ShelfScreenTest, AddingWaitsForARunningBringingBack) {
    ShelfWindow w;
    ShelfScreen& screen = w.open();
    // The empty library's own quiet bring-back ends first: the marker below stands in for it,
    // and the window's end waits only for the marker it sees.
    ASSERT_TRUE(waitUntil([&] { return !screen.state()->returning(); }));
    Completion<> bringingBack;
    // The state's copy and the local one share one completion, so completing the local one below
    // wakes those that wait on the state's marker.
    screen.state()->setReturning(bringingBack);
    // Two requests are made while the marker stands, this click and the drop further down. Both
    // must be held back, and neither may be lost.
    QTest::mouseClick(child<QPushButton>(&screen, "shelf-empty-add"), Qt::LeftButton);
    QTemporaryDir drops;
    QFile f(drops.filePath("book.fb2"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    std::unique_ptr<QMimeData> mime(urls({drops.filePath("book.fb2")}));
    dragEnter(screen.dropTarget(), mime.get());
    drop(screen.dropTarget(), mime.get());
    QTest::qWait(100);
    EXPECT_TRUE(w.runs.runs->isEmpty());

    // Completing lets the waiting requests go on; clearing the marker right after keeps them, and
    // the end of the window, from finding a run that is already over.
    bringingBack.complete();
    screen.state()->setReturning(std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return w.runs.runs->size() == 2; }));
    ASSERT_EQ(w.runs.runs->size(), 2);
    shelf_test::settle();
    // The two held requests may go on in either order, so their picks and additions are summed
    // instead of being looked up by position.
    int picks = 0, adds = 0;
    for (const auto& run : *w.runs.runs) {
        picks += run.picks;
        adds += static_cast<int>(run.added.size());
    }
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(adds, 1);
}

TEST(ShelfScreenTest, TheAddCardStartsARunThatPicksFiles) {
    ShelfWindow w;
    w.library.add("A book");
    ShelfScreen& screen = w.open();
    QPushButton* add = screen.body()->addCard()->addButton();
    EXPECT_EQ(add->text(), "Add books");
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !w.runs.runs->isEmpty(); }));
    // The recorded run appears before its work is done, so the events are let through before its
    // picks are counted.
    shelf_test::settle();
    EXPECT_EQ(w.runs.runs->first().picks, 1);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return w.runs.runs->size() == 2; }));  // a new run each time
}

TEST(ShelfScreenTest, TheAddHintStandsBesideTheButtonOrBelowIt) {
    const std::pair<int, bool> cases[] = {{1100, true}, {600, false}, {480, false}};
    for (const auto& [width, beside] : cases) {
        ShelfWindow w;
        w.library.add("A book");
        ShelfScreen& screen = w.open({width, 780});
        const QRect button = screen.body()->addCard()->addButton()->geometry();
        const QRect hint = screen.body()->addCard()->hintLabel()->geometry();
        EXPECT_LE(hint.width(), 520) << width;
        if (beside) {
            EXPECT_GT(hint.left(), button.right()) << width;
            // Standing to the right is not enough, as a hint placed lower down could do that too.
            // Its top must also lie above the button's bottom, so that the two share a line.
            EXPECT_LT(hint.top(), button.bottom()) << width;
        } else {
            EXPECT_GT(hint.top(), button.bottom()) << width;
        }
    }
}

// The book menu open over the window, or null.
BottomSheet* bookMenu(ShelfWindow& w) { return qobject_cast<BottomSheet*>(w.overlays.topLayer()); }

TEST(ShelfScreenTest, BooksOpenOnATapAndShowTheirMenuOnALongPressOrARightClick) {
    ShelfWindow w;
    const BookRecord older = w.library.add("Older");
    // The order of opening decides the places: Older is opened first and goes to the recent row,
    // Latest is opened after it and takes the card.
    library_test::await(w.library.repo->markOpened(older.id));
    const BookRecord latest = w.library.add("Latest");
    library_test::await(w.library.repo->markOpened(latest.id));
    ShelfScreen& screen = w.open();

    ShelfCurrentBookCard* card = screen.body()->currentCard();
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(200, 40));
    ASSERT_TRUE(waitUntil([&] { return w.opener.opened.size() == 1; }));
    EXPECT_EQ(w.opener.opened[0].id, latest.id);
    EXPECT_EQ(w.opener.contexts[0], &screen);

    ShelfRecentEntry* entry = screen.body()->recentRow()->entries().value(0);
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(waitUntil([&] { return w.opener.opened.size() == 2; }));
    EXPECT_EQ(w.opener.opened[1].id, older.id);

    // The button stays down while waitUntil lets time pass, so the press grows into a long one.
    // The release comes after the menu is up and must not count as a tap.
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(200, 40));
    ASSERT_TRUE(waitUntil([&] { return bookMenu(w) != nullptr; }));
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(200, 40));
    auto* title = bookMenu(w)->findChild<ElidedLabel*>("book-menu-title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Latest");
    EXPECT_EQ(w.opener.opened.size(), 2);  // a long press is no tap
    // bookMenu() returns the top layer, so this sheet has to be gone before the next one is waited
    // for, or it would be taken for the new one.
    bookMenu(w)->close();
    shelf_test::settle();
    ASSERT_EQ(bookMenu(w), nullptr);

    // A right click on a recent cover gives that book's menu.
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(50, 50),
                            entry->mapToGlobal(QPoint(50, 50)));
    QCoreApplication::sendEvent(entry, &right);
    ASSERT_TRUE(waitUntil([&] { return bookMenu(w) != nullptr; }));
    EXPECT_EQ(bookMenu(w)->findChild<ElidedLabel*>("book-menu-title")->text(), "Older");
    // Still the two earlier taps: the right click gave the menu without opening the book.
    EXPECT_EQ(w.opener.opened.size(), 2);
}

TEST(ShelfScreenTest, NavigationRowsLeadToTheirPages) {
    ShelfWindow w;
    w.library.add("A book");
    ShelfScreen& screen = w.open({1100, 1400});
    for (const auto& [name, page] : shelf_test::kCollectionRows) {
        QTest::mouseClick(row(screen, name), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return w.stack->depth() == 2; })) << name;
        EXPECT_EQ(w.stack->top()->objectName(), page) << name;
        // Going back to depth 1 gives the next row the same starting point, so a depth of 2 means
        // that this row opened its page.
        ASSERT_TRUE(w.stack->pop());
        shelf_test::settle();
    }
}

TEST(ShelfScreenTest, TabReachesTheRowsAndReturnOpensThem) {
    ShelfWindow w;
    w.library.add("A book");
    ShelfScreen& screen = w.open({1100, 1400});
    // Qt gives a widget the keyboard focus only in the active window, which a window in a test run
    // does not become by itself on every platform.
    QApplication::setActiveWindow(&w.window);
    for (const auto& [name, page] : shelf_test::kCollectionRows) {
        ShelfNavRow* target = row(screen, name);
        // Tab from wherever the keys are to the row.
        if (!w.window.focusWidget()) screen.setFocus();
        // The focus widget is read anew at each step because Tab moves it. The limit of 40 ends
        // the loop when the row cannot be reached, and the assertion below then reports it.
        for (int i = 0; i < 40 && w.window.focusWidget() != target; ++i)
            QTest::keyClick(w.window.focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(w.window.focusWidget(), target) << name;
        QTest::keyClick(target, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return w.stack->depth() == 2; })) << name;
        EXPECT_EQ(w.stack->top()->objectName(), page) << name;
        ASSERT_TRUE(w.stack->pop());
        shelf_test::settle();
        // Each search starts from the screen again and not from the row just used.
        screen.setFocus();
    }
}

TEST(ShelfScreenTest, TheCurrentBookOpensByTheKeysAndTheMenuKeyGivesItsMenu) {
    ShelfWindow w;
    const BookRecord latest = w.library.add("Latest");
    library_test::await(w.library.repo->markOpened(latest.id));
    ShelfScreen& screen = w.open();
    QApplication::setActiveWindow(&w.window);
    ShelfCurrentBookCard* card = screen.body()->currentCard();
    screen.setFocus();
    for (int i = 0; i < 20 && w.window.focusWidget() != card; ++i)
        QTest::keyClick(w.window.focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(w.window.focusWidget(), card);
    QTest::keyClick(card, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return w.opener.opened.size() == 1; }));
    EXPECT_EQ(w.opener.opened[0].id, latest.id);
    // The menu key must bring up the menu alone, so the count of opened books stays at the one
    // from Return.
    QTest::keyClick(card, Qt::Key_Menu);
    ASSERT_TRUE(waitUntil([&] { return bookMenu(w) != nullptr; }));
    EXPECT_EQ(w.opener.opened.size(), 1);
}

TEST(ShelfScreenTest, CtrlFOpensTheLibrarySearch) {
    ShelfWindow w;
    w.library.add("A book");
    ShelfScreen& screen = w.open({1100, 900});
    screen.setFocus();
    QTest::keyClick(&screen, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return w.stack->depth() == 2; }));
    EXPECT_EQ(w.stack->top()->objectName(), QStringLiteral("search-screen"));
    // From a row of the shelf too: the row leaves the key to the screen.
    ASSERT_TRUE(w.stack->pop());
    shelf_test::settle();
    // The key goes to the row itself. Qt passes a key event on to the parent when a widget ignores
    // it, so the search opens only if the row does not accept Ctrl+F.
    QTest::keyClick(row(screen, "shelf-all-books"), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return w.stack->depth() == 2; }));
    // A plain F is nothing.
    ASSERT_TRUE(w.stack->pop());
    shelf_test::settle();
    QTest::keyClick(&screen, Qt::Key_F);
    shelf_test::settle();
    EXPECT_EQ(w.stack->depth(), 1);
}

TEST(ShelfScreenTest, TheMenuHasSixEntriesWithTheLanguageFoundInAnyLanguage) {
    ShelfWindow w;
    ShelfScreen& screen = w.open();
    EXPECT_EQ(screen.menuButton()->toolTip(), "Menu");
    EXPECT_EQ(screen.menuButton()->glyph(), KitIcon::moreVert);
    QStringList ids, texts;
    for (QAction* action : screen.menu()->actions()) {
        ids << action->objectName();
        texts << action->text();
    }
    // The object names stay the same in every language, which lets menuAction() find an entry
    // after its text has changed.
    EXPECT_EQ(ids, QStringList({"refresh", "folder", "save", "load", "language", "about"}));
    EXPECT_EQ(texts, QStringList({"Refresh library", "Library folder", "Save shelf to file",
                                  "Load shelf from file", "Language", "About"}));
    // Entry heights are read from an open menu, once its layout has been made.
    screen.menu()->popup(QPoint(0, 0));
    ASSERT_TRUE(waitUntil([&] { return screen.menu()->isVisible(); }));
    for (QAction* action : screen.menu()->actions())
        EXPECT_EQ(screen.menu()->actionGeometry(action).height(), 48)
            << action->text().toStdString();
    screen.menu()->hide();

    // An entry runs its command: saving an empty shelf says there is nothing to save.
    QSignalSpy snacks(&w.snacks, &SnackHost::snackShown);
    // Triggering the action runs its command without a click on the menu.
    screen.menuAction("save")->trigger();
    ASSERT_TRUE(waitUntil([&] { return !snacks.isEmpty(); }));
    EXPECT_EQ(snacks[0][0].toString(), "The shelf is empty — nothing to save yet.");

    const std::pair<Language, const char*> languages[] = {
        {Language::de, "Sprache · Language"},
        {Language::ru, "Язык · Language"},
        {Language::zh, "语言 · Language"},
        {Language::en, "Language"},
    };
    // The English word stands beside the local one, so that a reader lost in a foreign language
    // still finds the entry; in English it is not doubled. English comes last, which leaves the
    // loop in that language.
    for (const auto& [language, text] : languages) {
        L10n::use(localeOf(language));
        shelf_test::settle();
        EXPECT_EQ(screen.menuAction("language")->text(), QString::fromUtf8(text));
    }
}

TEST(ShelfScreenTest, ALanguageChangeRewordsTheShelf) {
    ShelfWindow w;
    BookRecord book = w.library.add("Book");
    library_test::await(w.library.repo->markOpened(book.id));
    library_test::await(w.library.repo->savePosition(book.id, 0.5));
    ShelfScreen& screen = w.open();
    // The language changes after the shelf was built, so widgets that already exist have to take
    // the new words.
    L10n::use(localeOf(Language::ru));
    shelf_test::settle();
    EXPECT_EQ(screen.body()->addCard()->addButton()->text(), "Добавить книги");
    EXPECT_EQ(row(screen, "shelf-all-books")->label(), "Все книги");
    // Russian puts a space before the percent sign where English has none, so the number's format
    // changes along with the words.
    EXPECT_EQ(screen.body()->currentCard()->percentLabel()->text(), "50 %");
    EXPECT_EQ(screen.menuButton()->toolTip(), "Меню");
    // The empty library's view, made once the last book has gone, speaks the new language too.
    EXPECT_EQ(screen.emptyView(), nullptr);
    library_test::await(w.library.repo->deleteBook(book.id));
    ASSERT_TRUE(waitUntil([&] { return screen.view() == ShelfScreen::View::empty; }));
    EXPECT_EQ(screen.emptyView()->titleLabel()->text(), "Здесь пока нет книг");
    EXPECT_EQ(child<QPushButton>(&screen, "shelf-empty-add")->text(), "Добавить книги");
    // The shelf first had a book, so this is its first empty load and the quiet run starts now. It
    // is waited for so that it does not reach into the window's end.
    EXPECT_TRUE(waitUntil([&] { return !screen.state()->returning(); }));
}

TEST(ShelfScreenTest, AFailedLoadKeepsTheSpinner) {
    ShelfWindow w;
    // The service folder cannot be made: the database does not open.
    QFile blocker(w.library.environment->appSupportDir());
    // A plain file takes the folder's path, so no folder can be made there. It has to be in place
    // before the repository is first used.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ShelfScreen& screen = w.open({1100, 780}, false);
    // The shelf's load has started and failed: a read started after it fails after it.
    testing_support::letEventsRun();
    EXPECT_ANY_THROW(library_test::await(w.library.repo->bookCount()));
    testing_support::letEventsRun();
    // A failed load must not look like an empty library: data() stays without a value, so there is
    // no invitation to add books.
    EXPECT_EQ(screen.view(), ShelfScreen::View::loading);
    EXPECT_FALSE(screen.state()->data());
}

}  // namespace

namespace {

// The recent row tells books of one title apart by their formats.
TEST(ShelfScreenTest, RecentBooksOfOneTitleShowTheirFormats) {
    const auto of = [](std::int64_t id, const char* title, BookFormat format) {
        BookRecord b;
        b.id = id;
        b.title = QString::fromUtf8(title);
        b.author = QStringLiteral("Lev Tolstoy");
        b.format = format;
        return b;
    };
    // The row stands alone here, with default actions and neither a window nor a repository, since
    // the titles depend on the books it is given.
    ShelfRecentRow row{ShelfBookActions{}};
    // Books 1 and 3 share a title and get their format added; the title of book 2 occurs once and
    // stays bare.
    row.setBooks({of(1, "War and Peace", BookFormat::epub), of(2, "Anna Karenina", BookFormat::fb2),
                  of(3, "War and Peace", BookFormat::txt)});
    QStringList titles;
    for (ShelfRecentEntry* entry : row.entries()) titles << entry->titleLabel()->text();
    EXPECT_EQ(titles,
              (QStringList{"War and Peace · EPUB", "Anna Karenina", "War and Peace · TXT"}));
    // The accessible name carries the format too, so a screen reader can tell the two books apart.
    EXPECT_EQ(row.entries()[0]->accessibleName(), "War and Peace · EPUB");
}

}  // namespace

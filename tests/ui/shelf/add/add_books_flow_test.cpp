/*
 * Drives a run of adding books through a test window and checks what a person would see: dialogs,
 * the placement screen, the summary and the files that land in the library. The tests go from
 * small to large: sorting out system files and files that are no books, reading a file's head, the
 * summary's counts and dialog, the working dialog, then whole runs. A run sets files aside,
 * analyses the rest under a working dialog, waits for the placement screen, copies, and ends with
 * the summary. One run at a time is allowed, so a test that starts a second run first finishes the
 * one before it.
 */
#include "ui/shelf/add/add_books_flow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "add_books_test_support.h"
#include "l10n/add_books_messages.h"
#include "l10n/l10n.h"
#include "library/import_test_support.h"
#include "ui/common/copy_details_button.h"

using namespace add_books_test;

namespace {

// Calls `look` before every event of the application is handled, while it lives.
class EventWatch : public QObject {
public:
    // An event filter on the application object sees an event before its receiver does. The
    // application object must therefore exist before a watch is made.
    explicit EventWatch(std::function<void()> look) : m_look(std::move(look)) {
        qApp->installEventFilter(this);
    }
    // The filter goes before m_look is destroyed, so no event can reach an empty or half-destroyed
    // callback.
    ~EventWatch() override { qApp->removeEventFilter(this); }

protected:
    // The two skipped types come up while widgets are being taken apart, when looking through the
    // widget tree could reach an object that is partly gone. The result is false in either case,
    // so the watched program still gets its events and behaves as it would without the watch.
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::ChildRemoved && type != QEvent::DeferredDelete) m_look();
        return false;
    }

private:
    std::function<void()> m_look;
};

}  // namespace
using import_test::Fb2Book;

namespace {

// The full reason texts are compared for equality, so a change of wording in the messages has to
// be made here as well.
const QString kSystemFile =
    QStringLiteral("this is a macOS or Windows system file, not a book — I skipped it");
const QString kNotABook = QStringLiteral("This isn't a book or the format isn't supported");

// An empty author leaves the book with no authors at all rather than with one blank name. With the
// default author the books of these tests land in the folder "Brandt Ivo", last name first.
QByteArray fb2(const QString& title, const QString& author = QStringLiteral("Ivo Brandt"),
               std::optional<QString> series = std::nullopt) {
    Fb2Book book;
    book.title = title;
    book.authors = author.isEmpty() ? QStringList() : QStringList{author};
    book.series = series;
    return book.bytes();
}

// The book carries its content in memory and has no path, so a test needs no file on disk for it.
PickedBook picked(const QString& name, const QByteArray& bytes) {
    return PickedBook::fromBytes(name, bytes);
}

// Order is kept, so comparing the result with a list also checks the order in which files were
// sorted out.
QStringList names(const QList<PickedBook>& books) {
    QStringList out;
    for (const PickedBook& b : books) out.append(b.name);
    return out;
}

QStringList names(const QList<ProblemFile>& files) {
    QStringList out;
    for (const ProblemFile& f : files) out.append(f.name);
    return out;
}

// Every file below the library folder.
QStringList libraryFiles(const FlowWindow& w) {
    // The entries are relative to the library's root and include folders, so each is joined to the
    // root again to ask whether it is a file. Author and series folders drop out, and an empty
    // result means that nothing was copied, even if folders were made.
    QStringList files;
    for (const QString& entry : import_test::entriesBelow(w.library.root()))
        if (QFileInfo(w.library.root() + "/" + entry).isFile()) files.append(entry);
    return files;
}

}  // namespace

TEST(SplitJunkTest, SystemFilesAreSetAsideInOrder) {
    struct Case {
        const char* name;
        std::optional<QString> path;
        bool junk;
    };
    // The near misses matter as much as the hits: "__MACOSX2" shows that a folder's whole name has
    // to match, and the file that is itself called "__MACOSX" shows that its own name does not
    // count, just the folders above it.
    const Case cases[] = {
        // Names that systems leave beside books; letter case counts.
        {"._The Tide.fb2", std::nullopt, true},
        {".DS_Store", std::nullopt, true},
        {"Thumbs.db", std::nullopt, true},
        {".ds_store", std::nullopt, false},
        {"thumbs.db", std::nullopt, false},
        {"a._b.fb2", std::nullopt, false},
        // Anything below a "__MACOSX" folder, also with Windows separators.
        {"book.epub", QStringLiteral("/drop/__MACOSX/book.epub"), true},
        {"book.epub", QStringLiteral("C:\\drop\\__MACOSX\\sub\\book.epub"), true},
        {"book.epub", QStringLiteral("/drop/__MACOSX2/book.epub"), false},
        {"__MACOSX", QStringLiteral("/drop/__MACOSX"), false},
        {"plain.fb2", QStringLiteral("/drop/plain.fb2"), false},
    };
    QList<PickedBook> files;
    QStringList expectedBooks;
    QStringList expectedJunk;
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        // A row with a path is judged by name and path, one without by its name. The content "x"
        // is no book either way, so a row kept among the books shows that this step does not look
        // at bytes. The expected lists fill in table order, which makes the comparison below one
        // of order too.
        files.append(c.path ? PickedBook::fromPath(name, *c.path) : picked(name, "x"));
        (c.junk ? expectedJunk : expectedBooks).append(name);
    }
    const JunkSplit split = splitJunk(files);
    EXPECT_EQ(names(split.books), expectedBooks);
    EXPECT_EQ(names(split.junk), expectedJunk);
    for (const ProblemFile& f : split.junk) EXPECT_EQ(f.reason, kSystemFile);
    // The books stay as they were picked.
    EXPECT_EQ(split.books.last().path, QStringLiteral("/drop/plain.fb2"));
}

TEST(SplitNotBooksTest, BookExtensionsAreTakenUnreadOthersByTheirBytes) {
    QTemporaryDir dir;
    // A real book under an extension that says nothing: it can be accepted by its content alone.
    const QString fb2Path = dir.filePath("story.dat");
    import_test::writeFileBytes(fb2Path, fb2(QStringLiteral("Hidden Story")));
    const QList<PickedBook> files = {
        // Listed extensions (and "fbz") are never looked at: these do not even exist.
        PickedBook::fromPath("missing.EPUB", dir.filePath("missing.EPUB")),
        PickedBook::fromPath("missing.fbz", dir.filePath("missing.fbz")),
        picked("garbage.fb2", "not a book at all"),
        // Others by their first bytes.
        PickedBook::fromPath("story.dat", fb2Path),
        picked("inline.bin", fb2(QStringLiteral("Inline"))),
        picked("picture.png", import_test::pictureBytes(8, 8, "PNG")),
        PickedBook::fromPath("gone.dat", dir.filePath("gone.dat")),
        picked("noext", QByteArray("\x00\x01\x02\x03", 4)),
    };
    // The capitals in "missing.EPUB" show that letter case does not matter for extensions, and
    // "garbage.fb2" passes although it is no book, since a bad file with a known extension is left
    // for the analysis to report. "gone.dat" has neither a known extension nor readable bytes, so
    // it is rejected. "noext" states its length because its first byte is zero, which would
    // otherwise end the literal at once.
    const NotBooksSplit split = library_test::await(splitNotBooks(files));
    EXPECT_EQ(names(split.books), (QStringList{"missing.EPUB", "missing.fbz", "garbage.fb2",
                                               "story.dat", "inline.bin"}));
    EXPECT_EQ(names(split.rejected), (QStringList{"picture.png", "gone.dat", "noext"}));
    for (const ProblemFile& f : split.rejected) EXPECT_EQ(f.reason, kNotABook);
}

#ifdef Q_OS_UNIX
// Reading the head of a pipe would wait for a writer for ever, and of a device read from it:
// they are set aside unread, with what they are.
TEST(SplitNotBooksTest, DevicesAndPipesAreSetAsideUnread) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("feed");
    // The pipe has to exist for the test to mean anything: a missing file would be rejected as
    // well, but with a different reason.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const NotBooksSplit split = library_test::await(splitNotBooks(
        {PickedBook::fromPath("feed", fifo), PickedBook::fromPath("zero", "/dev/zero")}));
    EXPECT_TRUE(split.books.isEmpty());
    // The size is asserted before the list is indexed, and the reason checked next differs from
    // kNotABook: it names the file and says what kind of thing it is.
    ASSERT_EQ(names(split.rejected), (QStringList{"feed", "zero"}));
    EXPECT_EQ(split.rejected[0].reason,
              "Couldn't open the file feed: this isn't an ordinary file but a device, a pipe or a "
              "folder, so I didn't read it");
}
#endif

TEST(ReadHeadTest, GivesAtMostTheFirst4096Bytes) {
    QTemporaryDir dir;
    // The two marks sit on either side of the cut. Index 4095 is the last byte of a 4096-byte head
    // and index 4096 the first one left out, so a head one byte short would end in 'a' and one
    // byte too long in 'y'.
    QByteArray big(10000, 'a');
    big[4095] = 'z';
    big[4096] = 'y';
    import_test::writeFileBytes(dir.filePath("big.txt"), big);
    import_test::writeFileBytes(dir.filePath("small.txt"), "short");

    // The same limit is checked for a book held in memory and for one on disk, as the two kinds
    // get their bytes in different ways.
    const QByteArray fromBytes = library_test::await(readHead(picked("big.txt", big)));
    EXPECT_EQ(fromBytes.size(), 4096);
    EXPECT_EQ(fromBytes.back(), 'z');
    const QByteArray fromPath =
        library_test::await(readHead(PickedBook::fromPath("big.txt", dir.filePath("big.txt"))));
    EXPECT_EQ(fromPath, big.left(4096));
    EXPECT_EQ(
        library_test::await(readHead(PickedBook::fromPath("small.txt", dir.filePath("small.txt")))),
        QByteArray("short"));
    // A file that cannot be read gives nothing, not a failure; a folder is never read.
    EXPECT_TRUE(
        library_test::await(readHead(PickedBook::fromPath("x", dir.filePath("x")))).isEmpty());
    // A folder throws where a missing file gives an empty result, so a caller has to be ready for
    // both.
    EXPECT_THROW(library_test::await(readHead(PickedBook::fromPath("d", dir.path()))),
                 FileSystemException);
}

TEST(AddSummaryTest, HeadlineCountsEachList) {
    AddSummary summary;
    EXPECT_EQ(summary.headline(), QStringLiteral("Added 0, already there 0, didn't open 0"));
    // The added books are a plain number while the other two are lists whose lengths are counted:
    // 3, one entry and two entries give "Added 3, already there 1, didn't open 2".
    summary.added = 3;
    summary.alreadyThere = {{"a.fb2", "x"}};
    summary.didNotOpen = {{"b.fb2", "y"}, {"c.fb2", "z"}};
    EXPECT_EQ(summary.headline(), QStringLiteral("Added 3, already there 1, didn't open 2"));
}

TEST(AddSummaryDialogTest, ListsDidNotOpenFirstBothClosedAtFirst) {
    FlowWindow w;
    AddSummary summary;
    summary.added = 2;
    summary.alreadyThere = {{"a.fb2", "Already in the library: A"},
                            {"b.fb2", "Already in the library: B"}};
    summary.didNotOpen = {{"c.txt", "This isn't a book or the format isn't supported"}};
    // The task stays suspended for as long as the dialog is open. The flag that start returns
    // turns true when the task ends, which is how the test can tell an open dialog from a finished
    // one.
    auto done = FlowWindow::start(showAddSummary(w.screen, summary));
    settle();
    DialogLayer* dialog = w.summary();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(w.title(dialog), QStringLiteral("Added 2, already there 2, didn't open 1"));
    auto* failed = dialog->findChild<QWidget*>("problems-did-not-open");
    auto* there = dialog->findChild<QWidget*>("problems-already-there");
    ASSERT_TRUE(failed && there);
    EXPECT_LT(failed->y(), there->y());
    // isVisibleTo asks about the rows relative to their own list, so the answer does not depend on
    // whether the window or the dialog is showing.
    for (QWidget* list : {failed, there}) {
        EXPECT_FALSE(list->findChild<QWidget*>("problem-list-rows")->isVisibleTo(list));
    }
    EXPECT_EQ(failed->findChild<QAbstractButton*>("problem-list-header")->text(),
              QStringLiteral("Didn't open (1)"));
    EXPECT_EQ(there->findChild<QAbstractButton*>("problem-list-header")->text(),
              QStringLiteral("Already in the library (2)"));
    // Opening a list makes the card taller.
    auto* card = dialog->findChild<QWidget*>("dialog");
    // The height is taken first because w.problems opens the list in order to read it. It returns
    // names and reasons in turn, two strings for each file.
    const int closedHeight = card->height();
    EXPECT_EQ(
        w.problems("problems-already-there"),
        (QStringList{"a.fb2", "Already in the library: A", "b.fb2", "Already in the library: B"}));
    EXPECT_GT(card->height(), closedHeight);
    EXPECT_FALSE(*done);
    w.press(dialog, "add-summary-done");
    EXPECT_TRUE(waitUntil([&] { return *done; }));
}

// The working dialog.

TEST(WorkingDialogTest, ShowsTheRecordAndRedrawsWhenItIsReplaced) {
    FlowWindow w;
    // Without a fraction the bar has no known end and runs on its own. The tests that pass 0.0
    // start with a measured bar instead.
    auto dialog = WorkingDialog::show(w.screen, QStringLiteral("Reading 3 books…"));
    settle();
    DialogLayer* layer = w.layer("working-dialog");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(dialog->route(), layer);
    EXPECT_EQ(dialog->navigator(), w.host);
    auto* text = layer->findChild<ElidedLabel*>(QStringLiteral("working-text"));
    auto* bar = layer->findChild<LinearProgress*>(QStringLiteral("working-progress"));
    ASSERT_TRUE(text && bar);
    EXPECT_EQ(text->text(), QStringLiteral("Reading 3 books…"));
    EXPECT_TRUE(bar->isIndeterminate());
    EXPECT_TRUE(bar->isRunning());
    // 16 below the text.
    EXPECT_EQ(bar->geometry().top() - text->geometry().bottom() - 1, 16);

    // Nothing is awaited between setting the record and reading the widgets, so the change has to
    // reach them within the call. Giving a fraction also turns the endless bar into a measured one
    // and stops its animation.
    dialog->notifier()->setRecord({0.25, QStringLiteral("Copying 2 of 4: Dune")});
    EXPECT_EQ(text->text(), QStringLiteral("Copying 2 of 4: Dune"));
    EXPECT_FALSE(bar->isIndeterminate());
    EXPECT_FALSE(bar->isRunning());
    EXPECT_DOUBLE_EQ(bar->value(), 0.25);
}

TEST(WorkingDialogTest, NeitherAnOutsideTapNorTheBackActionClosesIt) {
    FlowWindow w;
    auto dialog = WorkingDialog::show(w.screen, QStringLiteral("Copying books…"), 0.0);
    settle();
    DialogLayer* layer = w.layer("working-dialog");
    ASSERT_NE(layer, nullptr);
    // The point lies in the corner of the layer, well away from the card in the middle, so it
    // counts as a tap outside. Escape stands for the back action.
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::keyClick(layer, Qt::Key_Escape);
    settle();
    // Both are checked because a layer might be marked closed before it has left the host's list.
    EXPECT_EQ(w.layer("working-dialog"), layer);
    EXPECT_FALSE(layer->isClosed());
}

TEST(WorkingDialogTest, CloseRemovesOnlyItsOwnLayer) {
    FlowWindow w;
    // The unique_ptr gives up the layer at once, and from the call to show on the test leaves its
    // deletion to the host.
    auto below = std::make_unique<DialogLayer>(QStringLiteral("below"));
    DialogLayer* belowLayer = below.release();
    w.host->show(belowLayer);
    auto dialog = WorkingDialog::show(w.screen, QStringLiteral("Copying books…"), 0.0);
    auto* above = new DialogLayer(QStringLiteral("above"));
    w.host->show(above);
    settle();
    ASSERT_EQ(w.host->layers().size(), 3);

    // The working dialog is in the middle of three layers. Closing by taking off the top one would
    // remove "above" and leave the working dialog standing.
    dialog->close();
    settle();
    EXPECT_EQ(w.host->layers(), (QList<OverlayLayer*>{belowLayer, above}));
    // After close both accessors give null, so code that may run later has to check them before
    // use.
    EXPECT_EQ(dialog->notifier(), nullptr);
    EXPECT_EQ(dialog->route(), nullptr);
    // A second close, and the end of the dialog, change nothing more.
    dialog->close();
    // Destroying a dialog that is already closed must not take another layer along, hence the
    // count of two below.
    dialog.reset();
    settle();
    EXPECT_EQ(w.host->layers().size(), 2);
}

TEST(WorkingDialogTest, NeedsAnOverlayHost) {
    // A widget with no window around it that holds an overlay host. This is treated as a
    // programming error and throws, rather than giving a dialog that cannot be shown.
    QWidget lonely;
    EXPECT_THROW(WorkingDialog::show(&lonely, QStringLiteral("x")), std::logic_error);
}

// Runs of adding books.

TEST(AddBooksFlowTest, OnlySystemFilesGiveTheSummaryAlone) {
    FlowWindow w;
    auto done = w.add({picked(".DS_Store", "\x00\x00\x00\x01"), picked("Thumbs.db", "junk")});
    ASSERT_TRUE(w.waitForSummary());
    // The log remembers layers that have been shown even after they close, while w.layer finds
    // those open now. A count of zero therefore says that no working dialog appeared at any
    // moment. With no books left there is nothing to analyse, and the stack stays at the home
    // screen.
    EXPECT_EQ(w.log.count("working-dialog"), 0);
    EXPECT_EQ(w.stack->depth(), 1);
    EXPECT_EQ(w.title(w.summary()), QStringLiteral("Added 0, already there 0, didn't open 2"));
    EXPECT_EQ(w.summary()->findChild<QWidget*>("problems-already-there"), nullptr);
    EXPECT_EQ(w.problems("problems-did-not-open"),
              (QStringList{".DS_Store", kSystemFile, "Thumbs.db", kSystemFile}));
    // The run counts as busy until the summary is closed, not just until the work is finished.
    EXPECT_TRUE(AddBooksFlow::isBusy());
    w.press(w.summary(), "add-summary-done");
    EXPECT_TRUE(waitUntil([&] { return *done; }));
    EXPECT_FALSE(AddBooksFlow::isBusy());
    EXPECT_EQ(w.library.events, 0);
}

TEST(AddBooksFlowTest, TheSameBookTwiceIsAddedOnce) {
    FlowWindow w;
    // Both files share these bytes, and the series gives the stored book a second folder level:
    // "Brandt Ivo/Tides/The First Tide.fb2".
    const QByteArray bytes = fb2(QStringLiteral("The First Tide"), QStringLiteral("Ivo Brandt"),
                                 QStringLiteral("Tides"));
    auto done = w.add({picked("tide.fb2", bytes), picked("tide copy.fb2", bytes)});
    ASSERT_TRUE(w.waitForPlacement());
    // The analysis ran under a working dialog that is gone again.
    EXPECT_EQ(w.log.count("working-dialog"), 1);
    EXPECT_EQ(w.layer("working-dialog"), nullptr);
    // This reference reaches into the placement screen, so it is read before "placement-sort" is
    // pressed and the screen is left.
    const PlanItems& items = w.placement()->state().items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->copyOf, nullptr);
    // The duplicate stays in the plan but points at the item it repeats. That is why it ends up as
    // already there instead of being copied a second time.
    EXPECT_EQ(items[1]->copyOf, items[0]);
    w.press(w.placement(), "placement-sort");
    ASSERT_TRUE(w.waitForSummary());
    EXPECT_EQ(w.title(w.summary()), QStringLiteral("Added 1, already there 1, didn't open 0"));
    // The row is headed by the picked file's name, while the reason gives the title of the book
    // that holds the same content.
    EXPECT_EQ(w.problems("problems-already-there"),
              (QStringList{"tide copy.fb2", "Already in the library: The First Tide"}));
    EXPECT_EQ(w.summary()->findChild<QWidget*>("problems-did-not-open"), nullptr);
    EXPECT_EQ(libraryFiles(w), QStringList{"Brandt Ivo/Tides/The First Tide.fb2"});
    w.press(w.summary(), "add-summary-done");
    EXPECT_TRUE(waitUntil([&] { return *done; }));
}

TEST(AddBooksFlowTest, BooksAlreadyStoredAreNotOfferedForPlacement) {
    FlowWindow w;
    const QByteArray bytes =
        fb2(QStringLiteral("Stored"), QStringLiteral("Ivo Brandt"), QStringLiteral("Tides"));
    auto first = w.add({picked("stored.fb2", bytes)});
    ASSERT_TRUE(w.waitForPlacement());
    w.press(w.placement(), "placement-sort");
    ASSERT_TRUE(w.waitForSummary());
    w.press(w.summary(), "add-summary-done");
    // The first run must have ended completely, because a request made during a run returns
    // without doing anything and the second half of the test would then check nothing.
    ASSERT_TRUE(waitUntil([&] { return *first; }));

    // The same bytes under another name: the book is recognised by its content. With nothing left
    // to place, the run goes straight to the summary and the stack keeps its depth of 1.
    auto second = w.add({picked("again.fb2", bytes)});
    ASSERT_TRUE(w.waitForSummary());
    EXPECT_EQ(w.stack->depth(), 1);
    EXPECT_EQ(w.title(w.summary()), QStringLiteral("Added 0, already there 1, didn't open 0"));
    EXPECT_EQ(w.problems("problems-already-there"),
              (QStringList{"again.fb2", "Already in the library: Stored"}));
}

TEST(AddBooksFlowTest, CancellingThePlacementCopiesNothingAndShowsNoSummary) {
    FlowWindow w;
    auto done = w.add({picked("one.fb2", fb2(QStringLiteral("One"))),
                       picked("two.fb2", fb2(QStringLiteral("Two")))});
    ASSERT_TRUE(w.waitForPlacement());
    w.press(w.placement(), "placement-cancel");
    ASSERT_TRUE(waitUntil([&] { return *done; }));
    settle();
    EXPECT_EQ(w.summary(), nullptr);
    // The check above shows that no summary is open now, this one that none was shown and closed
    // again in between.
    EXPECT_EQ(w.log.count("add-summary"), 0);
    EXPECT_EQ(w.log.count("working-dialog"), 1);  // the analysis only
    EXPECT_TRUE(libraryFiles(w).isEmpty());
    EXPECT_EQ(w.library.events, 0);
    EXPECT_FALSE(AddBooksFlow::isBusy());
}

TEST(AddBooksFlowTest, ASecondRequestDuringARunDoesNothing) {
    FlowWindow w;
    auto first = w.add({picked("one.fb2", fb2(QStringLiteral("One")))});
    ASSERT_TRUE(w.waitForPlacement());
    PlacementScreen* screen = w.placement();
    ASSERT_TRUE(AddBooksFlow::isBusy());

    // Neither a drop nor the add button starts anything: no picker, no dialog, no screen.
    w.environment.files = {picked("two.fb2", fb2(QStringLiteral("Two")))};
    const QStringList layersBefore = w.log.names;
    auto dropped = w.add({picked("three.fb2", fb2(QStringLiteral("Three")))});
    auto pickedRun = FlowWindow::start(w.run()->pickAndAdd());
    settle();
    // Both requests end at once instead of queueing behind the open run.
    EXPECT_TRUE(*dropped);
    EXPECT_TRUE(*pickedRun);
    EXPECT_TRUE(w.environment.filePicks.isEmpty());
    EXPECT_EQ(w.log.names, layersBefore);
    EXPECT_EQ(w.stack->depth(), 2);
    // The same screen object with a single item shows that the refused files were not added to the
    // open plan either.
    EXPECT_EQ(w.placement(), screen);
    EXPECT_EQ(screen->state().items().size(), 1);

    // Once the run has ended, the next request goes ahead.
    w.press(screen, "placement-cancel");
    ASSERT_TRUE(waitUntil([&] { return *first; }));
    EXPECT_FALSE(AddBooksFlow::isBusy());
    // The picker still holds "two.fb2" from above, so this run gets that book. "three.fb2" was
    // refused and does not turn up later.
    auto next = FlowWindow::start(w.run()->pickAndAdd());
    ASSERT_TRUE(w.waitForPlacement());
    EXPECT_EQ(w.environment.filePicks.size(), 1);
    EXPECT_EQ(w.environment.filePicks[0], bookExtensions());
    EXPECT_EQ(w.placement()->state().items().first()->candidate.book.name,
              QStringLiteral("two.fb2"));
}

TEST(AddBooksFlowTest, SummaryListsEveryFailedFileWithItsReason) {
    FlowWindow w;
    // The files are picked in an order that differs from the one reported. Set-aside files are
    // listed by the step that stopped them: first the system file, then the picture that is no
    // book, and last "broken.epub", whose extension lets it through until the analysis fails to
    // open it.
    auto done = w.add({picked("good.fb2", fb2(QStringLiteral("Good Book"))),
                       picked("broken.epub", "PK this is no archive"),
                       picked("cover.png", import_test::pictureBytes(8, 8, "PNG")),
                       picked("._good.fb2", fb2(QStringLiteral("Resource fork")))});
    ASSERT_TRUE(w.waitForPlacement());
    // The files set aside are listed on the placement screen too.
    EXPECT_EQ(names(w.placement()->state().extras()),
              (QStringList{"._good.fb2", "cover.png", "broken.epub"}));
    w.press(w.placement(), "placement-sort");
    ASSERT_TRUE(w.waitForSummary());
    EXPECT_EQ(w.title(w.summary()), QStringLiteral("Added 1, already there 0, didn't open 3"));
    const QStringList rows = w.problems("problems-did-not-open");
    // Three files give six strings, a name and a reason for each. The assertion protects the
    // indexing that follows.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.mid(0, 4), (QStringList{"._good.fb2", kSystemFile, "cover.png", kNotABook}));
    EXPECT_EQ(rows[4], QStringLiteral("broken.epub"));
    // The start is fixed, but the rest comes from whatever failed to read the file, so it is not
    // compared.
    EXPECT_TRUE(rows[5].startsWith(QStringLiteral("Couldn't open the file broken.epub: ")))
        << rows[5].toStdString();
    // The list opens and closes; the header counts its files.
    auto* list = w.summary()->findChild<QWidget*>("problems-did-not-open");
    auto* header = list->findChild<QAbstractButton*>("problem-list-header");
    EXPECT_EQ(header->text(), QStringLiteral("Didn't open (3)"));
    // w.problems has left the list open, so this click closes it.
    header->click();
    settle();
    EXPECT_FALSE(list->findChild<QWidget*>("problem-list-rows")->isVisibleTo(list));
}

TEST(AddBooksFlowTest, TheSummaryClosesOnATapOutside) {
    FlowWindow w;
    auto done = w.add({picked(".DS_Store", "x")});
    ASSERT_TRUE(w.waitForSummary());
    // The content is 480 wide, inside the card's padding of 24, while the window has room.
    auto* card = w.summary()->findChild<QWidget*>("dialog");
    ASSERT_NE(card, nullptr);
    // 480 of content and 24 of padding on each side make 528, which fits the window at its first
    // size but not at the 400 set next. The card then keeps 16 free on each side: it runs from 16
    // to 383, as QRect's right edge is the last pixel inside, and is 368 wide.
    EXPECT_EQ(card->width(), 480 + 2 * 24);
    w.root.resize(400, 700);
    settle();
    EXPECT_EQ(card->geometry().left(), 16);
    EXPECT_EQ(card->geometry().right(), 400 - 16 - 1);
    // The point lies within the 16 pixels left free beside the card.
    QTest::mouseClick(w.summary(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(waitUntil([&] { return *done; }));
    EXPECT_EQ(w.summary(), nullptr);
}

TEST(AddBooksFlowTest, CopyingShowsEachBookAndClosesBeforeTheEnd) {
    FlowWindow w;
    auto done = w.add({picked("a.fb2", fb2(QStringLiteral("Alpha"))),
                       picked("b.fb2", fb2(QStringLiteral("Beta")))});
    ASSERT_TRUE(w.waitForPlacement());
    // What the copying dialog shows for each book, as it changes. It is looked at before every
    // event the program handles: each book's record lasts at least until its copy's answer
    // comes, so none is missed however a busy machine bunches the repaints. The opening
    // "Copying books…" may last until the next event or not, and is left out.
    QList<std::pair<QString, double>> seen;
    const QString opening = L10n::current().text(msg::addCopying);
    // This can run at any moment, even while the dialog is being built or when there is none, so
    // missing widgets are passed over. A pair is stored when it differs from the last one, so many
    // events during one book's copy still give a single entry.
    auto look = [&] {
        if (DialogLayer* working = w.layer("working-dialog")) {
            const auto* text = working->findChild<ElidedLabel*>("working-text");
            const auto* bar = working->findChild<LinearProgress*>("working-progress");
            if (!text || !bar) return;
            EXPECT_FALSE(bar->isIndeterminate());
            const std::pair<QString, double> now{text->text(), bar->value()};
            if (now.first != opening && (seen.isEmpty() || seen.last() != now)) seen.append(now);
        }
    };
    // Declared after the things that look refers to, so it is destroyed before them and cannot
    // call back into variables that are gone.
    EventWatch watch(look);
    w.press(w.placement(), "placement-sort");
    // Looking inside the condition as well covers a change made since the last event.
    ASSERT_TRUE(waitUntil([&] {
        look();
        return w.summary() != nullptr;
    }));
    // The fraction is the number of books finished before this one divided by the total: 0 of 2 is
    // 0.0 and 1 of 2 is 0.5. The bar thus stands at one half while the last book is copied. Both
    // values are exact in binary, so comparing them for equality is sound.
    const QList<std::pair<QString, double>> expected = {
        {QStringLiteral("Copying 1 of 2: Alpha"), 0.0},
        {QStringLiteral("Copying 2 of 2: Beta"), 0.5}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(w.layer("working-dialog"), nullptr);
    EXPECT_EQ(w.title(w.summary()), QStringLiteral("Added 2, already there 0, didn't open 0"));
    EXPECT_EQ(libraryFiles(w), (QStringList{"Brandt Ivo/Alpha.fb2", "Brandt Ivo/Beta.fb2"}));
}

TEST(AddBooksFlowTest, AFailedCopyIsListedAndTheOthersGoOn) {
    auto files = std::make_shared<file_layers::FailingFileOperations>();
    // The first book's copy (a.fb2 is copied first).
    auto copies = std::make_shared<int>(0);
    // The counter is shared through a pointer, so copies of this function would still count
    // together. Other operations stop at the name test and do not raise it; the first copy or
    // write makes it 1 and fails, and the second makes it 2 and goes through. The name is wrapped
    // because comparing plain char pointers would compare addresses.
    files->failWhen = [copies](const char* operation, const QString&) {
        const QLatin1String op(operation);
        return (op == QLatin1String("copyFileDurable") ||
                op == QLatin1String("writeFileDurable")) &&
               ++*copies == 1;
    };
    FlowWindow w(files);
    auto done = w.add({picked("a.fb2", fb2(QStringLiteral("Alpha"))),
                       picked("b.fb2", fb2(QStringLiteral("Beta")))});
    ASSERT_TRUE(w.waitForPlacement());
    w.press(w.placement(), "placement-sort");
    ASSERT_TRUE(w.waitForSummary());
    EXPECT_EQ(w.title(w.summary()), QStringLiteral("Added 1, already there 0, didn't open 1"));
    const QStringList rows = w.problems("problems-did-not-open");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], QStringLiteral("a.fb2"));
    // The library's own message, as it is.
    EXPECT_FALSE(rows[1].isEmpty());
    // The row shows the reason on its own, without a lead-in such as "couldn't save".
    EXPECT_FALSE(rows[1].startsWith(QStringLiteral("couldn't save")));
    // The failed book leaves no file behind, and the one after it is still copied.
    EXPECT_EQ(libraryFiles(w), QStringList{"Brandt Ivo/Beta.fb2"});
}

TEST(AddBooksFlowTest, AScreenGoneDuringPlacementEndsTheRunQuietly) {
    FlowWindow w;
    auto done = w.add({picked("a.fb2", fb2(QStringLiteral("Alpha")))});
    ASSERT_TRUE(w.waitForPlacement());
    // The screen that started the run goes away while the placement screen, a separate one on the
    // stack, stays open and can still be used. The run has to notice this when it resumes, before
    // it opens the copying dialog.
    delete w.screen.data();
    w.press(w.placement(), "placement-sort");
    ASSERT_TRUE(waitUntil([&] { return *done; }));
    settle();
    EXPECT_EQ(w.log.count("add-summary"), 0);
    // The one working dialog is that of the analysis, so copying did not begin although
    // "placement-sort" was pressed.
    EXPECT_EQ(w.log.count("working-dialog"), 1);
    EXPECT_TRUE(libraryFiles(w).isEmpty());
}

TEST(AddBooksFlowTest, APickerFailureIsExplainedWithDetails) {
    FlowWindow w;
    BrokenPickerEnvironment broken;
    auto done = FlowWindow::start(
        w.runs.make(w.screen, *w.importService, *w.library.repo, broken)->pickAndAdd());
    ASSERT_TRUE(waitUntil([&] { return w.layer("problem-dialog") != nullptr; }));
    DialogLayer* info = w.layer("problem-dialog");
    EXPECT_EQ(broken.picks, 1);
    EXPECT_EQ(w.title(info), QStringLiteral("Couldn't open the file picker"));
    const auto labels = info->findChildren<ElidedLabel*>();
    // The first label is the title and the second the message, hence at least two before the
    // second is read.
    ASSERT_GE(labels.size(), 2);
    EXPECT_EQ(labels[1]->text(),
              QStringLiteral("The system didn't open the file picker. Please try again."));
    auto* details = info->findChild<CopyDetailsButton*>("problem-details");
    ASSERT_NE(details, nullptr);
    // The details hold the title and the picker's own error text, which the message on screen
    // leaves out.
    EXPECT_TRUE(details->details().contains(QStringLiteral("Couldn't open the file picker")));
    EXPECT_TRUE(details->details().contains(QStringLiteral("the portal is not running")));
    EXPECT_NE(info->findChild<QAbstractButton*>("problem-got-it"), nullptr);
    // A tap outside closes it, and the run ends without anything else.
    QTest::mouseClick(info, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(waitUntil([&] { return *done; }));
    settle();
    EXPECT_EQ(w.log.names, QStringList{"problem-dialog"});
    EXPECT_FALSE(AddBooksFlow::isBusy());
}

TEST(AddBooksFlowTest, ACancelledPickerDoesNothing) {
    FlowWindow w;
    // The environment has been given no files, so its picker returns an empty choice, which is how
    // cancelling looks to the flow. The recorded pick below shows that the picker was really
    // asked.
    auto done = FlowWindow::start(w.run()->pickAndAdd());
    ASSERT_TRUE(waitUntil([&] { return *done; }));
    settle();
    EXPECT_EQ(w.environment.filePicks.size(), 1);
    EXPECT_TRUE(w.log.names.isEmpty());
    EXPECT_EQ(w.stack->depth(), 1);
}

TEST(AddBooksFlowTest, AFailedAnalysisIsExplainedAndEndsTheRun) {
    FlowWindow w;
    // A database that cannot be opened again: its folder is a file now.
    library_test::await(w.library.repo->close());
    const QString support = w.library.environment->appSupportDir();
    ASSERT_TRUE(QDir(support).removeRecursively());
    import_test::writeFileBytes(support, "not a folder");
    auto done = w.add({picked("a.fb2", fb2(QStringLiteral("Alpha")))});
    ASSERT_TRUE(waitUntil([&] { return w.layer("problem-dialog") != nullptr; }));
    DialogLayer* info = w.layer("problem-dialog");
    // The working dialog must be gone before the problem is explained, since it cannot be
    // dismissed by hand.
    EXPECT_EQ(w.layer("working-dialog"), nullptr);
    EXPECT_EQ(w.title(info), QStringLiteral("Couldn't read the files"));
    const QString message = info->findChildren<ElidedLabel*>().value(1)->text();
    // The middle of the message is the error's own text and may differ between systems, so just
    // the fixed beginning and end are checked.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Reason: "))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral(". Please try again."))) << message.toStdString();
    w.press(info, "problem-got-it");
    ASSERT_TRUE(waitUntil([&] { return *done; }));
    settle();
    EXPECT_EQ(w.log.names, (QStringList{"working-dialog", "problem-dialog"}));
    EXPECT_FALSE(AddBooksFlow::isBusy());
}

TEST(AddBooksFlowTest, TheWorkingDialogCountsTheBooksToRead) {
    FlowWindow w;
    // Three files are picked but the text says 2, because the system file is set aside before the
    // books are counted.
    auto done = w.add({picked("a.fb2", fb2(QStringLiteral("Alpha"))), picked(".DS_Store", "x"),
                       picked("b.fb2", fb2(QStringLiteral("Beta")))});
    ASSERT_TRUE(waitUntil([&] { return w.layer("working-dialog") != nullptr; }));
    DialogLayer* working = w.layer("working-dialog");
    EXPECT_EQ(working->findChild<ElidedLabel*>("working-text")->text(),
              QStringLiteral("Reading 2 books…"));
    EXPECT_TRUE(working->findChild<LinearProgress*>("working-progress")->isIndeterminate());
    EXPECT_FALSE(working->closesOnOutsideTap());
    // The run is followed to the end of the analysis, so the window is not taken down while files
    // are still being read.
    ASSERT_TRUE(w.waitForPlacement());
}

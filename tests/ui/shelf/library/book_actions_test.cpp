/*
 * Drives the book menu, the delete and move flows, and the snacks and problem dialogs they report
 * with, by clicking real widgets and then checking the screen, the stored records and the files on
 * disk. ShelfMessagesTest needs just a bare widget with an overlay host and a snack host, while
 * BookActionsTest opens a whole shelf window over a library. A flow is a coroutine: a test starts
 * it, waits for its layer to appear on top, clicks a control and waits for the flow to finish
 * before it checks the outcome. Reading a flow's result before that wait would read an empty
 * optional.
 */
#include "ui/shelf/library/book_actions.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <memory>
#include <stdexcept>

#include "base/detached_task.h"
#include "library/file_layers.h"
#include "ui/common/copy_details_button.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/chip.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/list_row.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_host.h"
#include "ui/common/kit/text_field.h"
#include "ui/shelf/library/book_card_screen.h"
#include "ui/shelf/shelf_test_support.h"

namespace {

using shelf_test::settle;
using shelf_test::ShelfWindow;

// Gives the message functions a visible parent with both hosts and no library behind it, so the
// tests depend on nothing but showSnack and showProblem.
class ShelfMessagesTest : public ::testing::Test {
protected:
    ShelfMessagesTest() {
        root.resize(800, 600);
        root.show();
    }

    // Button texts of the open problem dialog, in their order in the row.
    QStringList buttonTexts() const {
        // The entries are object names such as "problem-got-it", not the captions a user sees. The
        // list stays empty when no layer is open or the top one isn't a DialogLayer.
        QStringList texts;
        auto* dialog = qobject_cast<DialogLayer*>(host.topLayer());
        if (!dialog) return texts;
        QList<QAbstractButton*> buttons = dialog->findChildren<QAbstractButton*>();
        // findChildren follows the object tree, which needn't match the layout, so the buttons are
        // put in order by their x position.
        std::sort(buttons.begin(), buttons.end(),
                  [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
        for (QAbstractButton* b : buttons) texts.append(b->objectName());
        return texts;
    }

    // Declared before the hosts, which are given its address: members are destroyed in reverse
    // order, so the widget outlives both.
    QWidget root;
    OverlayHost host{&root};
    SnackHost snacks{&root};
};

TEST_F(ShelfMessagesTest, ASecondSnackReplacesTheFirstAtOnce) {
    showSnack(&root, QStringLiteral("Deleted “Dune”"));
    ASSERT_NE(snacks.current(), nullptr);
    showSnack(&root, QStringLiteral("Moved “Frank Herbert”: Dune"));
    EXPECT_EQ(snacks.currentText(), QStringLiteral("Moved “Frank Herbert”: Dune"));
    // The text changes at once, but the old bar may need the event loop to go away, so the widgets
    // are counted only after settling.
    settle();
    EXPECT_EQ(root.findChildren<SnackBar*>().size(), 1);
}

TEST(BookMoveTest, TheMoveNamesTheFoldersTheFileGoesTo) {
    BookRecord book;
    book.title = QStringLiteral("Tide");
    book.path = QStringLiteral("/library/Ivo Brandt/Tide.fb2");
    book.format = BookFormat::fb2;
    struct Case {
        const char* what;
        ImportDecision decision;
        QString expected;
    };
    // The number in the series never shows in the folder text: 2.5 with "Tides" gives "Anna Berg /
    // Tides". A series of blanks counts as none, even with the number 3.0 beside it, and an empty
    // author gives the placeholder.
    const Case cases[] = {
        {"an author", {"Anna Berg", std::nullopt, std::nullopt}, "Anna Berg"},
        {"a series", {"Anna Berg", QString("Tides"), 2.5}, "Anna Berg / Tides"},
        {"a blank series", {"Anna Berg", QString("  "), 3.0}, "Anna Berg"},
        {"trimmed", {"  Anna Berg ", QString(" Tides "), std::nullopt}, "Anna Berg / Tides"},
        // Named as the folders are: no slash inside a name.
        {"a slash",
         {"AC/DC", QString("Live"), std::nullopt},
         safeFolderName(QStringLiteral("AC/DC")) + " / Live"},
        {"no author", {"", std::nullopt, std::nullopt}, placeholderAuthor()},
    };
    for (const Case& c : cases) EXPECT_EQ(movedFolder(c.decision, book), c.expected) << c.what;
}

// Covers a widget that has no snack host and a null widget. The fixture's own host must stay empty
// too, so a message can't end up in a window it wasn't meant for.
TEST_F(ShelfMessagesTest, ASnackWithoutAHostDoesNothing) {
    QWidget lonely;
    showSnack(&lonely, QStringLiteral("nobody sees this"));
    showSnack(nullptr, QStringLiteral("nor this"));
    EXPECT_EQ(snacks.current(), nullptr);
}

TEST_F(ShelfMessagesTest, TheProblemDialogOffersDetailsOnlyWithAnError) {
    struct Row {
        std::exception_ptr error;
        QStringList buttons;
    };
    const Row rows[] = {
        {std::make_exception_ptr(std::runtime_error("disk on fire")),
         {QStringLiteral("problem-details"), QStringLiteral("problem-got-it")}},
        {nullptr, {QStringLiteral("problem-got-it")}},
    };
    for (const Row& row : rows) {
        // Shared between the test and the coroutine, so the flag stays valid for whichever of them
        // ends last.
        auto closed = std::make_shared<bool>(false);
        // The lambda captures nothing and takes all it needs as parameters. Parameters are copied
        // into the coroutine frame, while captures would stay in the temporary lambda, which is
        // gone after this statement although the coroutine is still suspended in the dialog.
        startDetached(
            [](QWidget* root, std::exception_ptr error,
               std::shared_ptr<bool> closed) -> QCoro::Task<> {
                auto showing = showProblem(root, QStringLiteral("Couldn't delete"),
                                           QStringLiteral("The file is in use."), error);
                co_await showing;
                *closed = true;
            }(&root, row.error, closed),
            "problem dialog");
        settle();
        EXPECT_EQ(buttonTexts(), row.buttons);
        // With an error, the text to be copied must hold both the dialog's heading and the
        // exception's own message; the row with a null error has no such button to look at.
        if (row.error) {
            auto* details = host.topLayer()->findChild<CopyDetailsButton*>();
            ASSERT_NE(details, nullptr);
            EXPECT_TRUE(details->details().contains(QStringLiteral("Couldn't delete")));
            EXPECT_TRUE(details->details().contains(QStringLiteral("disk on fire")));
        }
        auto* gotIt =
            host.topLayer()->findChild<QAbstractButton*>(QStringLiteral("problem-got-it"));
        ASSERT_NE(gotIt, nullptr);
        gotIt->click();
        settle();
        // The flag is set only after the awaited dialog returns, so it shows that the caller goes
        // on and not just that the layer is gone. The host must be empty as well before the next
        // row opens its dialog.
        EXPECT_TRUE(*closed);
        EXPECT_EQ(host.topLayer(), nullptr);
    }
}

TEST_F(ShelfMessagesTest, ATapOutsideClosesTheProblemDialog) {
    auto closed = std::make_shared<bool>(false);
    startDetached(
        [](QWidget* root, std::shared_ptr<bool> closed) -> QCoro::Task<> {
            auto showing =
                showProblem(root, QStringLiteral("Couldn't move"), QStringLiteral("No room."));
            co_await showing;
            *closed = true;
        }(&root, closed),
        "problem dialog");
    settle();
    ASSERT_NE(host.topLayer(), nullptr);
    // A point close to the layer's corner lies outside the centered dialog but still on the layer,
    // which takes the click.
    QTest::mouseClick(host.topLayer(), Qt::LeftButton, {}, QPoint(4, 4));
    settle();
    EXPECT_TRUE(*closed);
}

// The book actions over a shelf window with a real library: books stored with their files.
class BookActionsTest : public ::testing::Test {
protected:
    BookActionsTest() { w.open(); }

    QWidget* screen() const { return w.screen; }
    OverlayLayer* top() const { return w.overlays.topLayer(); }
    // Null when nothing is open or when the top layer is another kind, such as a dialog.
    BottomSheet* menu() const { return qobject_cast<BottomSheet*>(top()); }
    template <class T = QWidget>
    T* inTop(const char* name) const {
        return shelf_test::named<T>(top(), name);
    }
    // Clicks a control of the layer on top, then lets the closing run.
    void click(const char* name) {
        // Looks only in the layer on top, so a control of the screen below can't be clicked by
        // mistake. A failed ASSERT leaves this helper but not the calling test, which runs on to
        // its next check.
        QAbstractButton* button = inTop<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    // Reads the record afresh from the repository. The copies held by the tests don't follow later
    // writes, and an empty result means that the record is gone.
    std::optional<BookRecord> byId(std::int64_t id) {
        return library_test::await(w.library.repo->byId(id));
    }
    BookRecord store(const QString& title, const QString& author = "Ivo Brandt",
                     std::optional<QString> series = std::nullopt,
                     std::optional<double> index = std::nullopt) {
        return shelf_test::storeBook(w.importService, title, author, series, index);
    }
    // Gives the book one bookmark, so that a test can tell by the count whether a flow kept or
    // dropped what belongs to the book.
    void bookmark(const BookRecord& book) {
        Bookmark mark;
        mark.bookId = book.id;
        mark.position = ReadingPosition{3, 1};
        mark.excerpt = "a mark";
        mark.createdAt = QDateTime::currentDateTime();
        library_test::await(w.library.repo->addBookmark(mark));
    }
    // Waits for a layer to be open with true, or for none to be open with false. The flows open
    // their layers asynchronously, so looking at top() right after the start could come too early.
    testing::AssertionResult waitForTop(bool shown) {
        return shelf_test::waitUntil([&] { return (top() != nullptr) == shown; });
    }

    ShelfWindow w;
};

TEST_F(BookActionsTest, TheMenuShowsTitleStatusesAndTheFourRows) {
    BookRecord book = store(
        "The Long and Winding Title of a Book That Does Not Fit on Two Lines of the Menu Sheet at "
        "All, Not Even Close, However Wide the Window Is, Because It Goes On and On and On About "
        "Lighthouses, Keepers, Ships and the Sea for Much Longer Than Any Title Should Go On");
    library_test::await(w.library.repo->setStatus(book.id, BookStatus::planned));
    // The status went to the repository only; without reading the book again, the menu would be
    // handed a record with the old status.
    book = *byId(book.id);
    auto done = shelf_test::started(showBookMenu(screen(), book));
    ASSERT_TRUE(waitForTop(true));
    ASSERT_NE(menu(), nullptr);
    auto* title = inTop<ElidedLabel>("book-menu-title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), book.title);
    // Both checks are needed: at most two lines shows that the limit holds, and the elision shows
    // that the title was really long enough to reach it.
    EXPECT_LE(title->layoutText().lineCount(), 2);
    EXPECT_TRUE(title->layoutText().isElided());

    const std::pair<const char*, const char*> chips[] = {
        {"book-menu-status-unread", "Unread"},
        {"book-menu-status-planned", "Planned"},
        {"book-menu-status-reading", "Reading"},
        {"book-menu-status-finished", "Finished"},
    };
    // Starts below zero so that a first chip at x = 0 passes. The positions are mapped to the top
    // layer because x() counts from each chip's own parent.
    int left = -1;
    for (const auto& [name, label] : chips) {
        auto* chip = inTop<Chip>(name);
        ASSERT_NE(chip, nullptr) << name;
        EXPECT_EQ(chip->text(), label);
        EXPECT_EQ(chip->isChecked(), QLatin1String(name) == "book-menu-status-planned") << name;
        EXPECT_GT(chip->mapTo(top(), QPoint()).x(), left) << name;  // side by side, in order
        left = chip->mapTo(top(), QPoint()).x();
    }
    const std::tuple<const char*, const char*, KitIcon> rows[] = {
        {"book-menu-read", "Read", KitIcon::openBook},
        {"book-menu-card", "Book card", KitIcon::infoOutline},
        {"book-menu-move", "Change author and series", KitIcon::folderMove},
        {"book-menu-delete", "Delete", KitIcon::deleteOutline},
    };
    // The same check from top to bottom: each row must start lower than the one before. Only the
    // delete row takes the error color as its accent.
    int y = -1;
    for (const auto& [name, label, icon] : rows) {
        auto* row = inTop<ListRow>(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->text(), label);
        EXPECT_EQ(row->glyph(), icon);
        EXPECT_EQ(row->accent(), QLatin1String(name) == "book-menu-delete"
                                     ? AppTheme::light().error
                                     : AppTheme::light().text);
        EXPECT_GT(row->mapTo(top(), QPoint()).y(), y) << name;
        y = row->mapTo(top(), QPoint()).y();
    }
    // Nothing was chosen, so the sheet is closed by hand and the coroutine is waited for;
    // otherwise it would still be suspended when the window is destroyed.
    menu()->close();
    ASSERT_TRUE(shelf_test::waitUntil([&] { return *done; }));
}

TEST_F(BookActionsTest, AStatusChoiceClosesTheMenuAndWritesItOnceEvenWhenAlreadySelected) {
    const BookRecord book = store("Tide");
    struct Case {
        const char* chip;
        BookStatus status;
    };
    // The first round picks Unread on a book that was just stored, which is the case of a status
    // already selected; the second makes a real change.
    for (const Case& c : {Case{"book-menu-status-unread", BookStatus::unread},
                          Case{"book-menu-status-finished", BookStatus::finished}}) {
        const std::optional<BookRecord> current = byId(book.id);
        auto done = shelf_test::started(showBookMenu(screen(), *current));
        ASSERT_TRUE(waitForTop(true));
        // Counted with the menu already open, so that storing the book and opening the sheet don't
        // add to the number.
        const int events = w.library.events;
        click(c.chip);
        EXPECT_EQ(top(), nullptr) << c.chip;
        ASSERT_TRUE(shelf_test::waitUntil([&] { return w.library.events == events + 1; }));
        // The wait above ends at the first event. Settling gives a second write time to arrive,
        // and the exact count then catches it.
        settle();
        EXPECT_EQ(w.library.events, events + 1) << c.chip;
        EXPECT_EQ(byId(book.id)->status, c.status) << c.chip;
        EXPECT_TRUE(*done);
        EXPECT_EQ(w.snacks.current(), nullptr);  // no message
    }
}

TEST_F(BookActionsTest, ReadOpensTheBookAndBookCardOpensItsCard) {
    const BookRecord book = store("Tide");
    auto done = shelf_test::started(showBookMenu(screen(), book));
    ASSERT_TRUE(waitForTop(true));
    click("book-menu-read");
    ASSERT_TRUE(shelf_test::waitUntil([&] { return w.opener.opened.size() == 1; }));
    EXPECT_EQ(w.opener.opened[0].id, book.id);
    // The sheet closes before the book is opened or soon after, so a context taken from it could
    // be left pointing at a dead widget.
    EXPECT_EQ(w.opener.contexts[0], screen());  // the caller's context, not the sheet's

    shelf_test::started(showBookMenu(screen(), book));
    ASSERT_TRUE(waitForTop(true));
    click("book-menu-card");
    // The card is pushed over the shelf screen, which stays below it, hence a depth of two.
    ASSERT_TRUE(shelf_test::waitUntil([&] { return w.stack->depth() == 2; }));
    auto* card = qobject_cast<BookCardScreen*>(w.stack->top());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->bookId(), book.id);
}

TEST_F(BookActionsTest, CancellingOrTappingOutsideTheDeleteDialogChangesNothing) {
    const BookRecord book = store("Tide");
    bookmark(book);
    // One round per way out, the button and then a tap beside the dialog. The second round can use
    // the same book because the first must have left it untouched.
    for (const bool outside : {false, true}) {
        auto result = shelf_test::started(deleteBookFlow(screen(), book));
        ASSERT_TRUE(waitForTop(true));
        if (outside)
            QTest::mouseClick(top(), Qt::LeftButton, {}, QPoint(4, 4));
        else
            click("delete-cancel");
        ASSERT_TRUE(shelf_test::waitUntil([&] { return result->has_value(); }));
        // The first star follows the shared pointer and the second opens the optional, which is
        // filled only when the flow ends. False means that the book was not deleted.
        EXPECT_FALSE(**result);
        EXPECT_TRUE(byId(book.id));
        EXPECT_TRUE(QFileInfo::exists(book.path));
        EXPECT_EQ(library_test::await(w.library.repo->bookmarks(book.id)).size(), 1);
        EXPECT_EQ(w.snacks.current(), nullptr);
    }
}

TEST_F(BookActionsTest, TheDeleteDialogAsksWithTheTitleAndThreeButtons) {
    const BookRecord book = store("Tide");
    auto result = shelf_test::started(deleteBookFlow(screen(), book));
    ASSERT_TRUE(waitForTop(true));
    auto* dialog = qobject_cast<DialogLayer*>(top());
    ASSERT_NE(dialog, nullptr);
    // The first ElidedLabel found in the dialog is its heading.
    EXPECT_EQ(dialog->findChild<ElidedLabel*>()->text(), "Delete “Tide”?");
    QStringList names, texts, kinds;
    QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    // Sorted by position, so the three lists below describe the row as seen from left to right.
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    for (QPushButton* b : buttons) {
        names << b->objectName();
        texts << b->text();
        kinds << b->property("kind").toString();
    }
    EXPECT_EQ(names, QStringList({"delete-cancel", "delete-list-only", "delete-with-file"}));
    EXPECT_EQ(texts, QStringList({"Cancel", "List only", "Delete file"}));
    EXPECT_EQ(kinds, QStringList({"text", "outlined", "danger"}));
    // Ties the theme's value to the style sheet: the color given here as 0xFFE5483B must appear
    // there as #e5483b for buttons whose kind is "danger".
    EXPECT_EQ(AppTheme::light().dangerFill, QColor(0xFFE5483B));
    EXPECT_TRUE(AppTheme::light().styleSheet().contains(
        QStringLiteral("QPushButton[kind=\"danger\"] { background: #e5483b; color: white;")));
    click("delete-cancel");
}

TEST_F(BookActionsTest, ListOnlyKeepsTheFileAndDropsRecordBookmarksAndThumbnail) {
    BookRecord book = store("Tide", "Ivo Brandt", QString("Waves"), 1.0);
    bookmark(book);
    const QString thumbnail = w.library.dir.filePath("tide-cover.jpg");
    // An empty file will do, since the test only asks whether it exists.
    QFile(thumbnail).open(QIODevice::WriteOnly);
    library_test::await(w.library.repo->updateCoverThumb(book.id, thumbnail));
    // Read again so that the record passed to the flow holds the path of the thumbnail set just
    // above.
    book = *byId(book.id);
    auto result = shelf_test::started(deleteBookFlow(screen(), book));
    ASSERT_TRUE(waitForTop(true));
    click("delete-list-only");
    ASSERT_TRUE(shelf_test::waitUntil([&] { return result->has_value(); }));
    EXPECT_TRUE(**result);
    EXPECT_FALSE(byId(book.id));
    EXPECT_TRUE(library_test::await(w.library.repo->bookmarks(book.id)).isEmpty());
    // The thumbnail goes with the record although the user kept the book: only the book's own file
    // stays.
    EXPECT_FALSE(QFileInfo::exists(thumbnail));
    EXPECT_TRUE(QFileInfo::exists(book.path));
    EXPECT_EQ(w.snacks.currentText(),
              "Removed “Tide” from the list, the file stayed in the folder");
}

TEST_F(BookActionsTest, DeleteFileRemovesTheFileAndItsEmptyFolders) {
    const BookRecord book = store("Tide", "Ivo Brandt", QString("Waves"), 1.0);
    // Same author but no series, so this file keeps the author's folder in use while the series
    // folder of the deleted book becomes empty.
    const BookRecord other = store("Other", "Ivo Brandt");
    auto result = shelf_test::started(deleteBookFlow(screen(), book));
    ASSERT_TRUE(waitForTop(true));
    click("delete-with-file");
    ASSERT_TRUE(shelf_test::waitUntil([&] { return result->has_value(); }));
    EXPECT_TRUE(**result);
    EXPECT_FALSE(byId(book.id));
    EXPECT_FALSE(QFileInfo::exists(book.path));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(book.path).path()));  // the series folder
    EXPECT_TRUE(QFileInfo::exists(other.path));
    EXPECT_EQ(w.snacks.currentText(), "Deleted “Tide” together with the file");
}

TEST_F(BookActionsTest, ABookAlreadyGoneOrAFileAlreadyMissingStillCountsAsDeleted) {
    // The record is deleted but the local copy lives on, as it would for a screen that still shows
    // an outdated list. The second book is the reverse: its record is there and its file is not.
    const BookRecord gone = store("Gone");
    library_test::await(w.library.repo->deleteBook(gone.id));
    const BookRecord missing = store("Missing");
    QFile::remove(missing.path);
    for (const BookRecord& book : {gone, missing}) {
        auto result = shelf_test::started(deleteBookFlow(screen(), book));
        ASSERT_TRUE(waitForTop(true));
        click("delete-with-file");
        ASSERT_TRUE(shelf_test::waitUntil([&] { return result->has_value(); }));
        EXPECT_TRUE(**result) << book.title.toStdString();
        EXPECT_FALSE(byId(book.id));
        EXPECT_EQ(w.snacks.currentText(), "Deleted “" + book.title + "” together with the file");
    }
}

TEST_F(BookActionsTest, AFailedDeletionShowsItsMessageAloneAndKeepsTheBook) {
    const BookRecord book = store("Tide");
    auto failing = std::make_shared<file_layers::FailingFileOperations>();
    failing->code = std::errc::permission_denied;
    // Fails for this one path and lets other file operations through. The lambda holds the book by
    // reference, so the book has to outlive the service that uses it.
    failing->failWhen = [&](const char*, const QString& path) { return path == book.path; };
    ImportService locked(*w.library.repo, w.library.paths, resizeCoverImage, createCoverThumb,
                         failing);
    // The flow now gets this service from the context. It is a local object and the window
    // outlives it, so the usual service is put back at the end of the test.
    w.context.provide<ImportService>(&locked);
    auto result = shelf_test::started(deleteBookFlow(screen(), book));
    ASSERT_TRUE(waitForTop(true));
    click("delete-with-file");
    // Waiting for any layer wouldn't be enough, as the delete dialog may still be on top right
    // after the click; the object name tells the two apart.
    ASSERT_TRUE(
        shelf_test::waitUntil([&] { return top() && top()->objectName() == "problem-dialog"; }));
    auto* problem = qobject_cast<DialogLayer*>(top());
    ASSERT_NE(problem, nullptr);
    QStringList texts;
    for (ElidedLabel* label : problem->findChildren<ElidedLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("Couldn't delete")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(
        "Couldn't delete the file “Tide”: no access to the folder or file. The book is "
        "still in the library."))
        << texts.join('|').toStdString();
    // A refused access is explained in the message itself, so no error details are offered for
    // copying.
    EXPECT_EQ(problem->findChild<CopyDetailsButton*>(), nullptr);
    // The flow ends only after the problem dialog is closed, so its result can't be waited for
    // before this click.
    click("problem-got-it");
    ASSERT_TRUE(shelf_test::waitUntil([&] { return result->has_value(); }));
    EXPECT_FALSE(**result);
    EXPECT_TRUE(byId(book.id));
    EXPECT_TRUE(QFileInfo::exists(book.path));
    w.context.provide<ImportService>(&w.importService);
}

TEST_F(BookActionsTest, LeavingTheScreenBeforeTheDeletionEndsDeletesWithoutASnack) {
    const BookRecord book = store("Tide");
    // Stands in for the calling screen. The QPointer turns null when the widget is deleted, so
    // later calls of the hook delete a null pointer, which does nothing.
    QPointer<QWidget> leaving = new QWidget(&w.window);
    // The screen goes while the deletion is under way: when it looks at the book's file.
    auto watching = std::make_shared<file_layers::FailingFileOperations>();
    // Deleting the widget from within a file operation puts its end in the middle of the flow:
    // after the confirmation, but before the flow can report its outcome.
    watching->onCall = [&](const char*, const QString& path) {
        if (path == book.path) delete leaving.data();
    };
    ImportService watched(*w.library.repo, w.library.paths, resizeCoverImage, createCoverThumb,
                          watching);
    w.context.provide<ImportService>(&watched);
    auto result = shelf_test::started(deleteBookFlow(leaving, book));
    ASSERT_TRUE(waitForTop(true));
    QTest::mouseClick(inTop<QAbstractButton>("delete-with-file"), Qt::LeftButton);
    ASSERT_TRUE(shelf_test::waitUntil([&] { return result->has_value(); }));
    EXPECT_TRUE(leaving.isNull());
    // The deletion still runs to its end and reports true; only the snack is dropped, as the
    // widget it would be shown from no longer exists.
    EXPECT_TRUE(**result);
    EXPECT_FALSE(byId(book.id));
    EXPECT_FALSE(QFileInfo::exists(book.path));
    EXPECT_EQ(w.snacks.current(), nullptr);
    w.context.provide<ImportService>(&w.importService);
}

TEST_F(BookActionsTest, TheMoveDialogOffersNeitherSkipNorTheRestAndCancelChangesNothing) {
    const BookRecord book = store("Tide", "Ivo Brandt", QString("Waves"), 3.0);
    auto done = shelf_test::started(changeAuthorSeries(screen(), book));
    ASSERT_TRUE(waitForTop(true));
    auto* dialog = qobject_cast<AuthorSeriesDialog*>(top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->authorField()->text(), "Ivo Brandt");
    EXPECT_EQ(dialog->seriesField()->text(), "Waves");
    // The stored 3.0 is shown without a decimal part.
    EXPECT_EQ(dialog->numberField()->text(), "3");
    QStringList texts;
    // Hidden buttons are left out, since the dialog may own buttons it doesn't offer here.
    // isVisibleTo asks about the state within the dialog, whether or not the window itself is on
    // screen.
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->isVisibleTo(dialog)) texts << b->text();
    EXPECT_TRUE(texts.contains("Cancel"));
    EXPECT_TRUE(texts.contains("Move"));
    EXPECT_FALSE(texts.contains("Skip"));
    EXPECT_FALSE(texts.contains("Apply to the rest"));
    EXPECT_FALSE(texts.contains("Add"));
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Cancel") QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(shelf_test::waitUntil([&] { return *done; }));
    // Compares the whole record, so a change to any field it compares would show, not just one to
    // the author or series.
    EXPECT_EQ(byId(book.id), book);
    EXPECT_EQ(w.snacks.current(), nullptr);
}

TEST_F(BookActionsTest, AMoveTakesTheFileAndKeepsPositionTimeAndBookmarks) {
    BookRecord book = store("Tide", "Ivo Brandt", QString("Waves"), 3.0);
    // Position, progress, reading time and a bookmark are set first, so that a move which stored
    // the book anew instead of updating it would lose them and fail below.
    library_test::await(w.library.repo->markOpened(book.id));
    library_test::await(w.library.repo->savePosition(book.id, 0.4, ReadingPosition{3, 7}));
    library_test::await(w.library.repo->addReadingTime(book.id, 600));
    bookmark(book);
    book = *byId(book.id);
    // Kept apart because the checks need both places: the new file must exist, and the old one
    // must be gone.
    const QString oldPath = book.path;
    auto done = shelf_test::started(changeAuthorSeries(screen(), book));
    ASSERT_TRUE(waitForTop(true));
    auto* dialog = qobject_cast<AuthorSeriesDialog*>(top());
    ASSERT_NE(dialog, nullptr);
    shelf_test::retype(dialog->authorField()->lineEdit(), "Anna Berg");
    shelf_test::retype(dialog->seriesField()->lineEdit(), "Tides");
    // Typed with a comma, which the dialog has to read as a decimal separator: "2,5" is stored as
    // 2.5.
    shelf_test::retype(dialog->numberField()->lineEdit(), "2,5");
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Move") QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(shelf_test::waitUntil([&] { return *done; }));
    const BookRecord moved = *byId(book.id);
    EXPECT_EQ(moved.author, "Anna Berg");
    EXPECT_EQ(moved.series, "Tides");
    EXPECT_EQ(moved.seriesIndex, 2.5);
    EXPECT_NE(moved.path, oldPath);
    EXPECT_TRUE(moved.path.contains("/Anna Berg/Tides/"));
    EXPECT_TRUE(QFileInfo::exists(moved.path));
    EXPECT_FALSE(QFileInfo::exists(oldPath));  // no copy left behind
    // The old series folder held only this book, so it is removed once the file has left it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(oldPath).path()));
    EXPECT_EQ(moved.position, (ReadingPosition{3, 7}));
    EXPECT_EQ(moved.progress, 0.4);
    EXPECT_EQ(moved.readingSeconds, 600);
    EXPECT_EQ(library_test::await(w.library.repo->bookmarks(book.id)).size(), 1);
    EXPECT_EQ(w.snacks.currentText(), "Moved “Tide” to “Anna Berg / Tides”");
}

TEST_F(BookActionsTest, AFailedMoveShowsCouldntMoveAndLeavesTheBook) {
    const BookRecord book = store("Tide");
    // With the file gone there is nothing to move, which makes the flow fail after the dialog has
    // been confirmed.
    QFile::remove(book.path);
    auto done = shelf_test::started(changeAuthorSeries(screen(), book));
    ASSERT_TRUE(waitForTop(true));
    auto* dialog = qobject_cast<AuthorSeriesDialog*>(top());
    ASSERT_NE(dialog, nullptr);
    shelf_test::retype(dialog->authorField()->lineEdit(), "Anna Berg");
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Move") QTest::mouseClick(b, Qt::LeftButton);
    // The author dialog was on top before, so the wait is for the problem dialog by name.
    ASSERT_TRUE(
        shelf_test::waitUntil([&] { return top() && top()->objectName() == "problem-dialog"; }));
    QStringList texts;
    for (ElidedLabel* label : top()->findChildren<ElidedLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("Couldn't move")) << texts.join('|').toStdString();
    EXPECT_EQ(top()->findChild<CopyDetailsButton*>(), nullptr);
    click("problem-got-it");
    ASSERT_TRUE(shelf_test::waitUntil([&] { return *done; }));
    // Author and path are checked together: a record with the new author and the old path, or the
    // other way round, would no longer match the folders.
    EXPECT_EQ(byId(book.id)->author, "Ivo Brandt");
    EXPECT_EQ(byId(book.id)->path, book.path);
}

}  // namespace

/*
 * Drives the bookmarks sheet with mouse clicks and typed text, then compares what the panel shows
 * with what the repository holds. Bookmarks go in through store(), open() starts the sheet and
 * waits for its list, and the helpers after that work on the frame and panel that open() found.
 * Adding, deleting and editing finish later than the click that starts them, so the tests wait for
 * a message, a row or a list change before they check the result. Each test builds its own library
 * and window, and the last one replaces the repository with one that fails.
 */
#include "ui/reader/panels/bookmarks_handler.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "library/library_exception.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/snack_bar.h"
#include "ui/common/kit/snack_host.h"
#include "ui/reader/panels_test_support.h"
#include "ui/reader/reader_screen_support.h"
#include "ui/reader/reader_test_support.h"

namespace {

using namespace std::chrono_literals;
using library_test::await;
using panels_test::FakeReader;
using panels_test::para;
using reader_screen_test::Fixture;

QString u(const char* text) { return QString::fromUtf8(text); }

// Positions in the tests are a block index and an offset: blocks 0 and 1 are the paragraphs, 2 the
// picture, 3 the break. Changing a paragraph shifts the excerpts the tests expect.
BookDocument book() {
    return BookDocument({}, {para(u("The first paragraph of the book.")),
                             para(u("A second one, somewhat longer than the first.")),
                             makeImage(u("picture")), makeBreak()});
}

// The bookmarks sheet over a fake reader of a book stored in a real library, with the
// fixture's clock for the creation times.
struct Sheet {
    // Declaration order matters, since members are destroyed in reverse: running is released
    // before the window and the reader that openBookmarks was given, and the fixture goes last.
    Fixture fixture;
    FakeReader reader{book()};
    BookRecord record;
    reader_test::Window window{{700, 900}};
    std::shared_ptr<reader_test::Running> running;
    // Both stay null until open() has found the sheet, so the helpers that use them must not run
    // earlier.
    ReaderSheetFrame* frame = nullptr;
    BookmarksPanel* panel = nullptr;

    Sheet() {
        // The record comes first because its id ties the parts together: the reader gets it here,
        // and store() and stored() use it for the repository. The reader already has its document
        // from book().
        record = fixture.add(QStringLiteral("/nowhere/b.fb2"), BookFormat::fb2);
        reader.setBookId(record.id);
        fixture.provide(window.context);
    }

    // Bookmarks stored before the sheet opens.
    Bookmark store(const QString& excerpt, QDateTime created,
                   std::optional<QString> note = std::nullopt, ReadingPosition at = {1, 4}) {
        // Goes straight to the repository, past the panel. The id is not set here; tests use the
        // returned bookmark, whose id finds its row.
        Bookmark b;
        b.bookId = record.id;
        b.position = at;
        b.excerpt = excerpt;
        b.note = note;
        b.createdAt = created;
        return await(fixture.library.repo->addBookmark(b));
    }

    bool open() {
        BookmarksPanelOptions options;
        // The panel stamps new bookmarks with the fixture's clock, which lets a test compare
        // creation times exactly.
        options.clock = &fixture.time.clock();
        running = reader_test::start(openBookmarks(window.screen, reader, options));
        frame = panels_test::waitForSheet(window.root);
        panel = frame ? qobject_cast<BookmarksPanel*>(frame->content()) : nullptr;
        // The pointer is tested first because loaded() dereferences it. A missing sheet, content
        // of another type or a list that never arrives all give false.
        return panel && loaded();
    }
    // The list is an optional that stays empty until it has been read. shownIds() and the tests
    // dereference it, so they depend on this wait.
    testing::AssertionResult loaded() {
        return reader_test::waitFor([&] { return panel->bookmarks().has_value(); });
    }
    QList<std::int64_t> shownIds() const {
        QList<std::int64_t> ids;
        for (const Bookmark& b : *panel->bookmarks()) ids << b.id;
        return ids;
    }
    // Reads the repository afresh, so a check against it proves the write itself and not just the
    // panel's copy.
    QList<Bookmark> stored() { return await(fixture.library.repo->bookmarks(record.id)); }
    // Null when the panel has no row for the id, which is how a test sees that a row has gone.
    QAbstractButton* row(std::int64_t id) const {
        return qobject_cast<QAbstractButton*>(panel->row(id));
    }
    QString message() const { return frame->messages()->currentText(); }
    testing::AssertionResult messageIs(const QString& text) {
        return reader_test::waitFor([&] { return message() == text; });
    }
    // A fatal assertion leaves only this function: with a null button the test is marked failed
    // but the caller carries on.
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Opens the note dialog of a bookmark and answers it.
    void editNote(std::int64_t id, std::optional<QString> typed) {
        // The row must exist, as it is dereferenced before click() can check anything.
        click(row(id)->findChild<IconButton*>(QStringLiteral("bookmark-note")));
        DialogLayer* dialog = nullptr;
        ASSERT_TRUE(reader_test::waitFor([&] {
            dialog = panels_test::topLayer<DialogLayer>(window.root);
            return dialog != nullptr;
        }));
        auto* field = dialog->findChild<QPlainTextEdit*>(QStringLiteral("bookmark-note-field"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->placeholderText(), u("What matters here"));
        // The window's focus, whether or not the platform keeps the window active.
        EXPECT_TRUE(reader_test::waitFor([&] { return window.root.focusWidget() == field; }));
        // No value means cancel. A string is typed and saved, even if it is only spaces.
        if (!typed) {
            for (auto* b : dialog->findChildren<QPushButton*>())
                if (b->text() == u("Cancel")) click(b);
            return;
        }
        // Selecting everything makes the typed text replace the old note instead of being inserted
        // into it.
        field->selectAll();
        QTest::keyClicks(field, *typed);
        click(dialog->findChild<QPushButton*>(QStringLiteral("bookmark-note-save")));
    }
};

TEST(BookmarksPanelTest, ABookWithoutBookmarksSaysSoAndAddingShowsTheRowAndTheMessage) {
    Sheet s;
    // Offset 2 in block 1 lies just after "A ", so the excerpt below starts at "second".
    s.reader.setPosition({1, 2});
    ASSERT_TRUE(s.open());
    EXPECT_EQ(s.reader.menuHidden, 1);
    EXPECT_EQ(s.frame->titleLabel()->text(), u("Bookmarks"));
    EXPECT_EQ(s.panel->emptyText()->text(),
              u("No bookmarks yet. Tap “Add bookmark” — I'll remember this place."));
    EXPECT_EQ(s.panel->addButton()->text(), u("Add bookmark"));
    s.click(s.panel->addButton());
    ASSERT_TRUE(s.messageIs(u("Bookmark added")));
    ASSERT_EQ(s.panel->bookmarks()->size(), 1);
    const Bookmark added = s.stored().front();
    EXPECT_EQ(added.position, (ReadingPosition{1, 2}));
    EXPECT_EQ(added.excerpt, u("second one, somewhat longer than the first."));
    EXPECT_FALSE(added.note);
    EXPECT_FALSE(added.pdfPage);
    // Holds only while the fixture's clock stands still between the click and this line.
    EXPECT_EQ(added.createdAt, s.fixture.time.clock().localNow());
    ASSERT_NE(s.row(added.id), nullptr);
    EXPECT_EQ(s.row(added.id)->text(), added.excerpt);
}

TEST(BookmarksPanelTest, ABookmarkWithoutTextShowsNoText) {
    Sheet s;
    // After the last text only a picture and a break follow.
    s.reader.setPosition({2, 0});
    ASSERT_TRUE(s.open());
    s.click(s.panel->addButton());
    ASSERT_TRUE(s.messageIs(u("Bookmark added")));
    const Bookmark added = s.stored().front();
    // The stored excerpt stays empty; "(no text)" exists only in the row.
    EXPECT_TRUE(added.excerpt.isEmpty());
    EXPECT_EQ(s.row(added.id)->text(), u("(no text)"));
}

TEST(BookmarksPanelTest, UndoBringsADeletedBookmarkBackWithItsTextsAndDateInItsPlace) {
    Sheet s;
    const QDateTime day(QDate(2025, 1, 5), QTime(9, 5));
    // The times are 09:06, 09:05 and 09:04, stored in that order. Later bookmarks get higher ids,
    // so the order expected below can only come from the dates.
    const Bookmark newest = s.store(u("Newest"), day.addSecs(60));
    const Bookmark middle = s.store(u("Middle"), day, u("Remember this"), {1, 9});
    const Bookmark oldest = s.store(u("Oldest"), day.addSecs(-60));
    ASSERT_TRUE(s.open());
    EXPECT_EQ(s.shownIds(), (QList<std::int64_t>{newest.id, middle.id, oldest.id}));
    s.click(s.row(middle.id)->findChild<IconButton*>(QStringLiteral("bookmark-delete")));
    ASSERT_TRUE(s.messageIs(u("Bookmark removed")));
    EXPECT_EQ(s.shownIds(), (QList<std::int64_t>{newest.id, oldest.id}));
    EXPECT_EQ(s.panel->row(middle.id), nullptr);
    SnackBar* snack = s.frame->messages()->current();
    ASSERT_NE(snack->actionButton(), nullptr);
    EXPECT_EQ(snack->actionButton()->text(), u("Undo"));
    s.click(snack->actionButton());
    ASSERT_TRUE(reader_test::waitFor([&] { return s.panel->bookmarks()->size() == 3; }));
    // Undo stores a new bookmark, hence the different id. The kept creation time, 09:05, is what
    // puts it back at index 1, between the other two.
    const Bookmark back = (*s.panel->bookmarks())[1];
    EXPECT_NE(back.id, middle.id);
    EXPECT_EQ(back.excerpt, middle.excerpt);
    EXPECT_EQ(back.note, middle.note);
    EXPECT_EQ(back.createdAt, middle.createdAt);
    EXPECT_EQ(back.position, middle.position);
    EXPECT_EQ(s.stored().size(), 3);
}

TEST(BookmarksPanelTest, ASecondDeletionReplacesTheFirstMessageSoOnlyItCanBeTakenBack) {
    Sheet s;
    const QDateTime day(QDate(2025, 1, 5), QTime(9, 5));
    const Bookmark a = s.store(u("A"), day);
    const Bookmark b = s.store(u("B"), day.addSecs(5));
    ASSERT_TRUE(s.open());
    s.click(s.row(a.id)->findChild<IconButton*>(QStringLiteral("bookmark-delete")));
    ASSERT_TRUE(s.messageIs(u("Bookmark removed")));
    SnackBar* first = s.frame->messages()->current();
    s.click(s.row(b.id)->findChild<IconButton*>(QStringLiteral("bookmark-delete")));
    // Both messages have the same text, so only the change of snack bar object shows that the
    // second one has arrived.
    ASSERT_TRUE(reader_test::waitFor([&] { return s.frame->messages()->current() != first; }));
    EXPECT_EQ(s.message(), u("Bookmark removed"));
    s.click(s.frame->messages()->current()->actionButton());
    // Both rows were gone, so a size of 1 means that one undo brought back one bookmark: B, the
    // last deleted.
    ASSERT_TRUE(reader_test::waitFor([&] { return s.panel->bookmarks()->size() == 1; }));
    EXPECT_EQ(s.panel->bookmarks()->front().excerpt, u("B"));
}

TEST(BookmarksPanelTest, ANoteOfSpacesRemovesTheNoteAndCancelKeepsIt) {
    Sheet s;
    const Bookmark b = s.store(u("Text"), QDateTime(QDate(2025, 2, 1), QTime(8, 0)), u("Old note"));
    ASSERT_TRUE(s.open());
    // One fixed width makes the row heights comparable: losing the note must make the row lower.
    const int width = 600;
    const int withNote = s.row(b.id)->heightForWidth(width);
    EXPECT_EQ(s.row(b.id)->findChild<IconButton*>(QStringLiteral("bookmark-note"))->glyph(),
              KitIcon::note);

    s.editNote(b.id, std::nullopt);
    // A cancel gives nothing to wait for, so pending work is allowed to finish first; a wrong
    // write would then show in the repository.
    reader_test::settle();
    EXPECT_EQ(s.stored().front().note, u("Old note"));

    s.editNote(b.id, u("   "));
    ASSERT_TRUE(reader_test::waitFor([&] { return !s.panel->bookmarks()->front().note; }));
    EXPECT_FALSE(s.stored().front().note);
    // The row is looked up again after the change instead of relying on a pointer from before it.
    QAbstractButton* row = s.row(b.id);
    ASSERT_NE(row, nullptr);
    EXPECT_LT(row->heightForWidth(width), withNote);
    EXPECT_EQ(row->findChild<IconButton*>(QStringLiteral("bookmark-note"))->glyph(),
              KitIcon::editNote);

    // The spaces around the text are dropped before storing, while those inside it stay.
    s.editNote(b.id, u("  A new note  "));
    ASSERT_TRUE(
        reader_test::waitFor([&] { return s.panel->bookmarks()->front().note.has_value(); }));
    EXPECT_EQ(s.stored().front().note, u("A new note"));
}

TEST(BookmarksPanelTest, OpeningABookmarkClosesTheSheetAndGoesThereRemembered) {
    Sheet s;
    const Bookmark b = s.store(u("Text"), QDateTime(QDate(2025, 2, 1), QTime(8, 0)), {}, {1, 9});
    // Starts away from the bookmark, so that reaching {1, 9} is a real jump and there is a place
    // to return to.
    s.reader.setPosition({0, 3});
    ASSERT_TRUE(s.open());
    s.click(s.row(b.id));
    EXPECT_TRUE(reader_test::waitFor([&] { return s.running->done; }));
    EXPECT_EQ(s.reader.position(), (ReadingPosition{1, 9}));
    EXPECT_TRUE(s.reader.canReturn());
}

TEST(BookmarksPanelTest, BookmarksOfTheSameMillisecondShowTheHigherIdFirst) {
    Sheet s;
    // Equal down to the millisecond, so the dates cannot decide the order and the id has to.
    const QDateTime same(QDate(2025, 3, 1), QTime(12, 0, 0, 250));
    const Bookmark first = s.store(u("First"), same);
    const Bookmark second = s.store(u("Second"), same);
    ASSERT_TRUE(s.open());
    EXPECT_EQ(s.shownIds(), (QList<std::int64_t>{second.id, first.id}));
}

// The writes succeed but the list cannot be read again (its table lost a column that only the
// list reads): the panel shows what is stored now, and the failure stays said instead of the
// success message.
TEST(BookmarksPanelTest, AFailedReadAfterAWriteShowsTheWriteAndSaysTheFailure) {
    Sheet s;
    const QDateTime t0 = s.fixture.time.clock().localNow();
    const Bookmark older = s.store(u("Older"), t0.addSecs(-60));
    const Bookmark newer = s.store(u("Newer"), t0);
    ASSERT_TRUE(s.open());
    ASSERT_EQ(s.shownIds(), (QList<std::int64_t>{newer.id, older.id}));
    const QString db = s.fixture.library.databaseFile();
    library_test::runSql(db, "ALTER TABLE bookmarks RENAME COLUMN pdf_page TO pdf_page_gone");

    s.click(s.row(newer.id)->findChild<IconButton*>(QStringLiteral("bookmark-delete")));
    // Waits for the row and not for a message, because the usual "Bookmark removed" must not
    // appear here.
    ASSERT_TRUE(reader_test::waitFor([&] { return s.row(newer.id) == nullptr; }));
    EXPECT_EQ(s.shownIds(), QList<std::int64_t>{older.id});
    ASSERT_TRUE(reader_test::waitFor(
        [&] { return s.message().startsWith(u("I couldn't read the bookmarks")); }));
    // Gives a late success message the chance to replace the failure before the text is checked
    // again.
    reader_test::settle();
    EXPECT_TRUE(s.message().startsWith(u("I couldn't read the bookmarks")));
    EXPECT_NE(s.message(), u("Bookmark removed"));

    // A note written meanwhile shows too.
    s.editNote(older.id, u("  Mind this  "));
    ASSERT_TRUE(reader_test::waitFor([&] {
        // value(0) gives a default bookmark if the list is empty, so the wait goes on instead of
        // reading out of range.
        return s.panel->bookmarks()->value(0).note == std::optional<QString>(u("Mind this"));
    }));
    EXPECT_TRUE(s.message().startsWith(u("I couldn't read the bookmarks")));

    // The database holds what the panel shows.
    library_test::runSql(db, "ALTER TABLE bookmarks RENAME COLUMN pdf_page_gone TO pdf_page");
    const QList<Bookmark> stored = s.stored();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].id, older.id);
    EXPECT_EQ(stored[0].note, std::optional<QString>(u("Mind this")));
    s.frame->close();
}

TEST(BookmarksPanelTest, AFailedCallSaysWhyAndShowsNothingAsDone) {
    // Set up by hand instead of with Sheet, whose constructor would provide the fixture's working
    // services to the window.
    Fixture fixture;
    FakeReader reader(book());
    reader_test::Window window({700, 900});
    // A database that cannot be opened: every call fails.
    LibraryRepository broken(
        []() -> QCoro::Task<QString> {
            co_return QStringLiteral("/proc/lunoka-nowhere/library.db");
        },
        fixture.library.paths);
    window.context.provide<LibraryRepository>(&broken);
    auto running = reader_test::start(openBookmarks(window.screen, reader));
    ReaderSheetFrame* frame = panels_test::waitForSheet(window.root);
    ASSERT_NE(frame, nullptr);
    auto* panel = qobject_cast<BookmarksPanel*>(frame->content());
    ASSERT_TRUE(reader_test::waitFor(
        [&] { return panel->emptyText()->text().startsWith(u("I couldn't read the bookmarks")); }));
    // The optional stays empty after a failed read, which keeps "not known" apart from a list that
    // was read and has no bookmarks.
    EXPECT_FALSE(panel->bookmarks());
    QTest::mouseClick(panel->addButton(), Qt::LeftButton);
    ASSERT_TRUE(reader_test::waitFor([&] {
        return frame->messages()->currentText().startsWith(u("I couldn't add the bookmark: "));
    }));
    EXPECT_NE(frame->messages()->currentText(), u("Bookmark added"));
    EXPECT_FALSE(panel->bookmarks());
    frame->close();
}

}  // namespace

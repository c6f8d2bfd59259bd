/*
 * Checks how a book's details are worded and how the reader's book dialogs behave against a real
 * library. Plain tests compare formatted sizes, percentages and rows. Fixture tests start an
 * action as a coroutine, keep its state in running, wait in dialog() for the layer it opens,
 * answer with a click, a key or close(), and let finish() wait for the end and rethrow an error.
 * The fixture's stored record goes stale once the database changes, which shows that an action
 * reads the book again. The event count is zeroed after setup, so it tells what was written since.
 */
#include "ui/reader/actions/book_actions.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QWindow>
#include <cmath>

#include "library/library_test_support.h"
#include "test_support.h"
#include "ui/common/kit/choice_list.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/reader/reader_test_support.h"

namespace {

using library_test::await;
using reader_test::Running;
using reader_test::settle;
using reader_test::waitFor;

TEST(BookInfoSizeTest, KilobytesRoundUpAndMegabytesHaveOneDecimalWithAPoint) {
    struct Row {
        std::int64_t bytes;
        const char* en;
        const char* ru;
    };
    // Below 1048576 bytes the size is in whole KB, rounded up: 1025 / 1024 is just over 1 and
    // gives 2, and 1048575 still gives 1024 KB. From there on it is in MB with one decimal:
    // 5500000 / 1048576 = 5.245 gives 5.2. The largest 64-bit value, 2^63 - 1, over 2^20 gives
    // 2^43 = 8796093022208.0, so adding to the byte count before dividing would overflow here. A
    // negative size counts as zero.
    const Row rows[] = {
        {0, "0 KB", "0 КБ"},
        {1, "1 KB", "1 КБ"},
        {1024, "1 KB", "1 КБ"},
        {1025, "2 KB", "2 КБ"},
        {1048575, "1024 KB", "1024 КБ"},
        {1048576, "1.0 MB", "1.0 МБ"},
        {5500000, "5.2 MB", "5.2 МБ"},
        // 1.05 MiB exactly is a half: up.
        {1048576 + 52429, "1.1 MB", "1.1 МБ"},
        {1048576 * 10 - 1, "10.0 MB", "10.0 МБ"},
        {1048576LL * 1536, "1536.0 MB", "1536.0 МБ"},
        {std::numeric_limits<std::int64_t>::max(), "8796093022208.0 MB", "8796093022208.0 МБ"},
        {-5, "0 KB", "0 КБ"},
    };
    for (const Row& r : rows) {
        // bookInfoSize takes no language, so its unit has to follow the one set last; each pass
        // sets all three in turn.
        testing_support::useLanguage(Language::en);
        EXPECT_EQ(bookInfoSize(r.bytes), QString::fromUtf8(r.en)) << r.bytes;
        testing_support::useLanguage(Language::ru);
        EXPECT_EQ(bookInfoSize(r.bytes), QString::fromUtf8(r.ru)) << r.bytes;
        // The number keeps its point in German.
        testing_support::useLanguage(Language::de);
        EXPECT_EQ(bookInfoSize(r.bytes), QString::fromUtf8(r.en)) << r.bytes;
    }
}

// In doubles 0.57 * 100 comes out as 56.99999999999999, and plainly cutting off the fraction would
// show 56%. The loop over k / 100.0 catches each whole percent that falls short in this way.
TEST(BookInfoPercentTest, RoundsDownWithoutFloatingError) {
    for (const reader_test::PercentCase& c : reader_test::percentCases())
        EXPECT_EQ(bookInfoPercent(c.progress), QString::fromLatin1(c.text)) << c.progress;
    // Every whole percent written as a fraction reads as itself.
    for (int k = 0; k <= 100; ++k) EXPECT_EQ(bookInfoPercent(k / 100.0), QString::number(k) + "%");
    // No space in Russian either.
    testing_support::useLanguage(Language::ru);
    EXPECT_EQ(bookInfoPercent(0.57), QStringLiteral("57%"));
}

// An unsaved record for tests that need no library. Its 2048 bytes read as 2 KB and its progress
// as 42%; series and annotation stay unset, so a test adds them when it wants their output. Dialog
// tests replace the id with 9999 so that the lookup finds nothing.
BookRecord record(QString title = QStringLiteral("Dune")) {
    BookRecord b;
    b.id = 1;
    b.title = std::move(title);
    b.author = QStringLiteral("Frank Herbert");
    b.format = BookFormat::epub;
    b.sizeBytes = 2048;
    b.status = BookStatus::reading;
    b.progress = 0.42;
    return b;
}

// The row order is fixed, but the series row exists only for a book with a series, so later rows
// move: six rows with it, five without. The author row stays and shows a placeholder when the
// author is empty.
TEST(BookInfoRowsTest, RowsInOrder) {
    BookRecord b = record();
    b.series = QStringLiteral("Dune Chronicles");
    b.seriesIndex = 4.0;
    EXPECT_EQ(bookInfoRows(b), (QList<BookInfoRow>{{"Author:", "Frank Herbert"},
                                                   {"Series:", "Dune Chronicles, book 4"},
                                                   {"Format:", "EPUB"},
                                                   {"Size:", "2 KB"},
                                                   {"Status:", "Reading"},
                                                   {"Read:", "42%"}}));
    struct Row {
        std::optional<double> index;
        const char* series;
    };
    // The book number drops a zero fraction (4.0 reads as 4) and keeps a real one (1.5). An index
    // of 0 is a number like the others; only a missing index leaves the series name alone.
    for (const Row& r :
         {Row{1.5, "Dune Chronicles, book 1.5"}, Row{std::nullopt, "Dune Chronicles"},
          Row{0.0, "Dune Chronicles, book 0"}}) {
        b.seriesIndex = r.index;
        EXPECT_EQ(bookInfoRows(b)[1].value, QString::fromLatin1(r.series));
    }
    // No author, no series, zipped FB2.
    b.author.clear();
    b.series.reset();
    b.format = BookFormat::fb2zip;
    // With the series gone, the format moves up from index 2 to index 1.
    const auto rows = bookInfoRows(b);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], (BookInfoRow{"Author:", "not specified"}));
    EXPECT_EQ(rows[1], (BookInfoRow{"Format:", "FB2ZIP"}));

    testing_support::useLanguage(Language::ru);
    // The author is still empty from above, so row 0 shows the Russian placeholder, while the
    // series takes row 1 again. The number keeps its point in Russian too.
    b.series = QStringLiteral("Дюна");
    b.seriesIndex = 2.5;
    EXPECT_EQ(bookInfoRows(b)[1], (BookInfoRow{"Серия:", "Дюна, книга 2.5"}));
    EXPECT_EQ(bookInfoRows(b)[0], (BookInfoRow{"Автор:", "не указан"}));
}

// A window over a real library with one stored book.
class BookActionsTest : public ::testing::Test {
protected:
    // The repository has to be in the window's context before a test starts an action. Adding the
    // book is a write as well, so the count is cleared after it.
    BookActionsTest() {
        window.context.provide<LibraryRepository>(library.repo.get());
        stored = library.add(QStringLiteral("Dune"), QStringLiteral("Frank Herbert"));
        library.events = 0;
    }

    // Reads what the database holds now, as stored is never refreshed. The result is dereferenced
    // unchecked, so the book must exist.
    BookRecord reload() { return *await(library.repo->byId(stored.id)); }
    // Changes the database but leaves the stored member as it was, still unread. Tests pass that
    // old copy to an action to see whether it trusts the copy or reads again.
    void setStored(BookStatus status) {
        await(library.repo->setStatus(stored.id, status));
        library.events = 0;
    }
    // Waits for the dialog the action shows.
    DialogLayer* dialog() {
        // Also stops waiting when the action ends, so one that shows no dialog does not use up the
        // whole wait. The result is then null, and callers check it before use. Set running first.
        EXPECT_TRUE(
            waitFor([&] { return window.overlays->topLayer() != nullptr || running->done; }));
        return qobject_cast<DialogLayer*>(window.overlays->topLayer());
    }
    // A failed ASSERT here leaves only this helper and the test carries on. An error from the
    // action is thrown again, so a test that expects one must wait for done itself.
    void finish() {
        ASSERT_TRUE(waitFor([&] { return running->done; }));
        if (running->error) std::rethrow_exception(running->error);
        settle();
    }
    // Reads the accessible names because the label texts hold markup and escapes; the names give
    // the plain "Author: Frank Herbert".
    QStringList rowTexts(DialogLayer* d) {
        QStringList texts;
        for (QLabel* label : d->findChildren<QLabel*>(QStringLiteral("book-info-row")))
            texts << label->accessibleName();
        return texts;
    }

    // Members are destroyed in reverse order, so the library outlives the window, whose context
    // was given a bare pointer to the repository. Keep it declared first.
    library_test::Library library;
    reader_test::Window window;
    BookRecord stored;
    std::shared_ptr<Running> running;
};

TEST_F(BookActionsTest, BookCardShowsTheStoredRecordAndCloses) {
    // Both writes happen behind the back of the stored copy. A card built from the passed record
    // would read unread and 0%, not Finished and 57%.
    await(library.repo->setStatus(stored.id, BookStatus::finished));
    await(library.repo->savePosition(stored.id, 0.57));
    BookRecord old = stored;  // what the screen still holds: unread, 0 %
    running = reader_test::start(showBookInfo(window.screen, old));
    DialogLayer* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectName(), QStringLiteral("book-info"));
    // The title is one of possibly several elided labels, so it is searched for by its text.
    const auto titles = d->findChildren<ElidedLabel*>();
    EXPECT_TRUE(std::any_of(titles.begin(), titles.end(),
                            [](ElidedLabel* l) { return l->text() == QStringLiteral("Dune"); }));
    EXPECT_EQ(rowTexts(d), (QStringList{"Author: Frank Herbert", "Format: FB2", "Size: 1 KB",
                                        "Status: Finished", "Read: 57%"}));
    // Label in semibold, value plain.
    QLabel* first = d->findChild<QLabel*>(QStringLiteral("book-info-row"));
    EXPECT_TRUE(
        first->text().startsWith(QStringLiteral("<span style=\"font-weight:600\">Author:</span>")));
    EXPECT_EQ(d->findChild<ElidedLabel*>(QStringLiteral("book-info-annotation")), nullptr);
    EXPECT_FALSE(running->done);
    // The action is still pending just before this click, so it ends with the dialog and not when
    // the dialog opens.
    d->findChild<QAbstractButton*>(QStringLiteral("book-info-close"))->click();
    finish();
    EXPECT_EQ(window.overlays->topLayer(), nullptr);
    EXPECT_EQ(library.events, 2);  // only the test's own writes
}

TEST_F(BookActionsTest, BookCardOfAMissingBookUsesThePassedRecordAndEscapesMarkup) {
    BookRecord gone = record(QStringLiteral("<b>Gone</b>"));
    // No stored book has this id, so the card has to fall back on the record passed in.
    gone.id = 9999;
    gone.author = QStringLiteral("A & <B>");
    running = reader_test::start(showBookInfo(window.screen, gone));
    DialogLayer* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(rowTexts(d).value(0), QStringLiteral("Author: A & <B>"));
    QLabel* first = d->findChild<QLabel*>(QStringLiteral("book-info-row"));
    // The name must be escaped once in the rich text: & becomes &amp; and <B> becomes &lt;B&gt;.
    // Without that, <B> would be taken as a tag and vanish from the card, while the accessible
    // name above stays unescaped.
    EXPECT_TRUE(first->text().endsWith(QStringLiteral("A &amp; &lt;B&gt;")));
    QTest::keyClick(d, Qt::Key_Escape);
    finish();
}

TEST_F(BookActionsTest, AnnotationIsTrimmedAndABlankOneShowsNothing) {
    struct Row {
        std::optional<QString> annotation;
        const char* shown;  // null: no annotation
    };
    // The first row ends in a no-break space, which has to count as blank like the tab and line
    // breaks. A blank annotation then behaves like a missing one: no label is made at all.
    for (const Row& r : {Row{QStringLiteral("  \n\t\u00A0 "), nullptr}, Row{std::nullopt, nullptr},
                         Row{QStringLiteral("\n  A desert planet.\n\n"), "A desert planet."}}) {
        BookRecord b = record();
        b.id = 9999;  // not stored: the passed record is shown
        b.annotation = r.annotation;
        running = reader_test::start(showBookInfo(window.screen, b));
        DialogLayer* d = dialog();
        ASSERT_NE(d, nullptr);
        auto* annotation = d->findChild<ElidedLabel*>(QStringLiteral("book-info-annotation"));
        if (r.shown) {
            ASSERT_NE(annotation, nullptr);
            EXPECT_EQ(annotation->text(), QString::fromLatin1(r.shown));
        } else {
            EXPECT_EQ(annotation, nullptr);
        }
        d->close();
        finish();
    }
    // Paragraphs stand apart, each trimmed, blank lines dropped.
    {
        BookRecord b = record();
        b.id = 9999;
        // The text mixes the separators: \r\n followed by an empty line, then U+2029. Three
        // paragraphs must come out, with no empty label for the blank line.
        b.annotation = QStringLiteral(" A desert planet.\r\n\n  Spice.\u2029The end. ");
        running = reader_test::start(showBookInfo(window.screen, b));
        DialogLayer* d = dialog();
        ASSERT_NE(d, nullptr);
        // Positions are compared below, so the dialog gets a size and the pending layout work runs
        // before they are read.
        d->resize(600, 600);
        QCoreApplication::processEvents();
        const auto shown = d->findChildren<ElidedLabel*>(QStringLiteral("book-info-annotation"));
        QStringList texts;
        for (ElidedLabel* label : shown) texts << label->text();
        EXPECT_EQ(texts, (QStringList{"A desert planet.", "Spice.", "The end."}));
        // QRect::bottom() is the last row inside the rectangle, so a difference of 6 means five
        // free rows: a label ending at row 19 and the next starting at 25 leave rows 20 to 24.
        for (qsizetype i = 1; i < shown.size(); ++i) {
            const QRect above = shown[i - 1]->geometry();
            EXPECT_GE(shown[i]->geometry().top() - above.bottom(), 6) << i;
        }
        d->close();
        finish();
    }
    // A stored annotation too.
    NewBook book;
    book.path = library.dir.path() + "/books/annotated.epub";
    book.format = BookFormat::epub;
    book.title = QStringLiteral("Annotated");
    book.hash = QString(40, u'a');
    book.annotation = QStringLiteral(" Spice. ");
    const BookRecord annotated = await(library.repo->insertBook(book));
    BookRecord passed = annotated;
    // The passed copy loses its annotation, so the text shown can come only from the database.
    passed.annotation.reset();
    running = reader_test::start(showBookInfo(window.screen, passed));
    DialogLayer* d = dialog();
    ASSERT_NE(d, nullptr);
    auto* annotation = d->findChild<ElidedLabel*>(QStringLiteral("book-info-annotation"));
    ASSERT_NE(annotation, nullptr);
    EXPECT_EQ(annotation->text(), QStringLiteral("Spice."));
    d->close();
    finish();
}

TEST_F(BookActionsTest, StatusDialogWritesAChangeAndConfirmsIt) {
    // The database says planned while the passed copy says unread. The dialog must mark index 1,
    // Planned; index 0 would mean it used the copy.
    setStored(BookStatus::planned);
    BookRecord old = stored;  // still unread here
    running = reader_test::start(showStatusDialog(window.screen, old));
    DialogLayer* d = dialog();
    ASSERT_NE(d, nullptr);
    auto* choices = d->findChild<ChoiceList*>();
    ASSERT_NE(choices, nullptr);
    // The stored status is the current one; the four in order.
    EXPECT_EQ(choices->current(), 1);
    QStringList labels;
    for (int i = 0; i < choices->count(); ++i) labels << choices->row(i)->text();
    EXPECT_EQ(labels, (QStringList{"Unread", "Planned", "Reading", "Finished"}));
    // With a message already up, the check at the end shows that the confirmation takes its place
    // and does not wait behind it.
    window.snacks->show(QStringLiteral("An older message"));
    d->findChild<QAbstractButton*>(QStringLiteral("status-finished"))->click();
    finish();
    EXPECT_EQ(reload().status, BookStatus::finished);
    EXPECT_EQ(library.events, 1);
    EXPECT_EQ(window.snacks->currentText(), QStringLiteral("Status: Finished"));
}

TEST_F(BookActionsTest, ChoosingTheCurrentStatusOrDismissingWritesNothing) {
    setStored(BookStatus::reading);
    // The database holds reading, but the passed copy is still unread. Picking Reading must
    // therefore be compared with the stored status; compared with the copy it would count as a
    // change and be written. The second pass clicks near the window's corner, outside the dialog,
    // to dismiss it.
    for (bool choose : {true, false}) {
        running = reader_test::start(showStatusDialog(window.screen, stored));
        DialogLayer* d = dialog();
        ASSERT_NE(d, nullptr);
        if (choose)
            d->findChild<QAbstractButton*>(QStringLiteral("status-reading"))->click();
        else
            QTest::mouseClick(window.root.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
        finish();
        EXPECT_EQ(library.events, 0) << choose;
        EXPECT_EQ(window.snacks->current(), nullptr) << choose;
        EXPECT_EQ(reload().status, BookStatus::reading);
    }
}

// The copy is current here, since nothing was written after setup. Going from unread to planned is
// a real change, so it is saved and confirmed in the language in use.
TEST_F(BookActionsTest, StatusDialogInRussian) {
    testing_support::useLanguage(Language::ru);
    running = reader_test::start(showStatusDialog(window.screen, stored));
    DialogLayer* d = dialog();
    ASSERT_NE(d, nullptr);
    d->findChild<QAbstractButton*>(QStringLiteral("status-planned"))->click();
    finish();
    EXPECT_EQ(window.snacks->currentText(), QStringLiteral("Статус: В планах"));
    EXPECT_EQ(reload().status, BookStatus::planned);
}

TEST_F(BookActionsTest, FinishedOfferMarksOnYesOnly) {
    setStored(BookStatus::reading);
    struct Row {
        const char* answer;  // button, or null to dismiss
        BookStatus after;
    };
    // The accepting row has to come last: once the book is finished, no further offer is shown and
    // dialog() would return null. The single event checked after the loop covers all three passes,
    // so the two refusals wrote nothing.
    for (const Row& r :
         {Row{"finished-not-now", BookStatus::reading}, Row{nullptr, BookStatus::reading},
          Row{"finished-mark", BookStatus::finished}}) {
        running = reader_test::start(offerFinished(window.screen, stored));
        DialogLayer* d = dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->objectName(), QStringLiteral("book-finished"));
        if (r.answer)
            d->findChild<QAbstractButton*>(QString::fromLatin1(r.answer))->click();
        else
            QTest::keyClick(d, Qt::Key_Escape);
        finish();
        EXPECT_EQ(reload().status, r.after);
    }
    EXPECT_EQ(library.events, 1);
    EXPECT_EQ(window.snacks->currentText(), QStringLiteral("Status: Finished"));
}

TEST_F(BookActionsTest, FinishedOfferForAStoredFinishedBookShowsNothing) {
    setStored(BookStatus::finished);
    BookRecord old = stored;
    // The copy claims the book is still being read, so only a fresh read of the database can hold
    // the offer back. There is nothing to answer, and finish() follows at once.
    old.status = BookStatus::reading;
    running = reader_test::start(offerFinished(window.screen, old));
    finish();
    EXPECT_EQ(window.overlays->topLayer(), nullptr);
    EXPECT_EQ(library.events, 0);
}

TEST_F(BookActionsTest, AClosedScreenGetsNoDialogAndADialogGoesWithItsScreen) {
    // Closed while the book is read again.
    running = reader_test::start(offerFinished(window.screen, stored));
    delete window.screen;
    // The second half needs a living screen again. The root window is its parent.
    window.screen = new QWidget(&window.root);
    finish();
    EXPECT_EQ(window.overlays->topLayer(), nullptr);

    // Closed while the dialog is open: it is dismissed and nothing is written.
    running = reader_test::start(showStatusDialog(window.screen, stored));
    DialogLayer* d = dialog();
    ASSERT_NE(d, nullptr);
    delete window.screen;
    // Clears the pointer so that it does not dangle. finish() rethrows errors, so losing the
    // screen must end the action quietly in both halves.
    window.screen = nullptr;
    finish();
    EXPECT_EQ(window.overlays->topLayer(), nullptr);
    EXPECT_EQ(library.events, 0);
    EXPECT_EQ(reload().status, BookStatus::unread);
}

TEST_F(BookActionsTest, AFailedReadEndsWithItsErrorAndShowsNothing) {
    // The path lies under /proc, where no directory can be created, so the database cannot be
    // opened. The lambda captures nothing, so its coroutine does not depend on a closure that may
    // be gone.
    auto failing = std::make_unique<LibraryRepository>(
        []() -> QCoro::Task<QString> { co_return QStringLiteral("/proc/no/such/dir/library.db"); },
        library.paths);
    window.context.provide<LibraryRepository>(failing.get());
    running = reader_test::start(showBookInfo(window.screen, stored));
    // Waits here instead of calling finish(), which would rethrow the very error the test expects.
    ASSERT_TRUE(waitFor([&] { return running->done; }));
    EXPECT_TRUE(running->error);
    EXPECT_EQ(window.overlays->topLayer(), nullptr);
    // The failing repository dies at the end of this test, before the fixture's window does, so
    // the context is pointed back at the library's own.
    window.context.provide<LibraryRepository>(library.repo.get());
}

}  // namespace

/*
 * Runs the book card in a test window with a library, a page stack, overlays and snacks, and
 * checks what the card shows and writes. The fixture writes a book file, inserts its record
 * through the repository and opens the card, then the tests poll until the stack, the record or
 * the genres reach the state they need. The record and the genres arrive apart: the card counts as
 * loaded by its record, while the genres are read later from the file on disk. Changes are made
 * through the repository or the card's own controls, and the tests then look at the record the
 * card has loaded again.
 */
#include "ui/shelf/library/book_card_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "base/detached_task.h"
#include "formats/io/book_io.h"
#include "l10n/l10n.h"
#include "test_support.h"
#include "ui/common/book_cover.h"
#include "ui/common/kit/chip.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/progress.h"
#include "ui/common/kit/segmented_control.h"
#include "ui/common/kit/selectable_text.h"
#include "ui/common/kit/text_field.h"
#include "ui/common/kit/top_bar.h"
#include "ui/common/mascot_message.h"
#include "ui/common/text_formatters.h"
#include "ui/shelf/common/author_series_dialog.h"
#include "ui/shelf/shelf_test_support.h"

namespace {

using shelf_test::settle;
using shelf_test::ShelfWindow;
using shelf_test::waitUntil;

// Gives the bytes of a small FB2 book with two genres for the card to read. Both texts go in
// through one arg call, so a "%2" inside a title is not replaced in turn. They are not escaped for
// XML, so a title with "&" or "<" would break the document.
QByteArray genreBook(const QString& title, const QString& annotation = "A tale of the sea.") {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
               "<FictionBook xmlns=\"http://www.gribuse.com/FictionBook/2.0\"><description>"
               "<title-info><genre>sf</genre><genre>adventure</genre><author><first-name>Ivo"
               "</first-name><last-name>Brandt</last-name></author><book-title>%1</book-title>"
               "<annotation><p>%2</p></annotation></title-info></description><body><section>"
               "<p>Text.</p></section></body></FictionBook>")
        .arg(title, annotation)
        .toUtf8();
}

// The language is state shared by the whole process, so the test ends by setting English, which
// the expected texts of the card tests rely on.
TEST(BookCardTextsTest, TheSeriesLineWritesItsNumberWithAPointInEveryLanguage) {
    BookRecord book;
    book.series = QStringLiteral("Dune");
    struct Case {
        Language language;
        std::optional<double> index;
        const char* line;
    };
    // A whole number loses its decimals (3.0 gives "3"), and a fraction keeps the point even in
    // German and Russian, where a comma is usual. Without an index the line is the bare series
    // name.
    const Case cases[] = {
        {Language::en, std::nullopt, "Dune"},  {Language::en, 3.0, "Dune · #3"},
        {Language::en, 2.5, "Dune · #2.5"},    {Language::de, 2.5, "Dune · Nr. 2.5"},
        {Language::ru, 2.5, "Dune · №2.5"},    {Language::ru, 3.0, "Dune · №3"},
        {Language::zh, 3.0, "Dune · 第 3 册"},
    };
    for (const Case& c : cases) {
        testing_support::useLanguage(c.language);
        book.seriesIndex = c.index;
        EXPECT_EQ(cardSeriesLine(book), QString::fromUtf8(c.line)) << c.line;
    }
    // The index is still 3.0 from the last case, so this also shows that a number without a series
    // gives an empty line.
    book.series.reset();
    EXPECT_EQ(cardSeriesLine(book), QString());
    // The separator belongs to the language: a full-width comma without a space in Chinese, a
    // comma and a space in English.
    testing_support::useLanguage(Language::zh);
    EXPECT_EQ(genresText({"科幻", "冒险"}), QString::fromUtf8("科幻，冒险"));
    testing_support::useLanguage(Language::en);
    EXPECT_EQ(genresText({"sf", "adventure"}), "sf, adventure");
}

class BookCardTest : public ::testing::Test {
protected:
    // 1100 is above the 560 at which the layout changes, so a test gets the wide card unless it
    // resizes the window.
    BookCardTest() { w.open({1100, 900}); }

    // A book file written by the test and its record, with the size the record gives it.
    BookRecord add(const QString& title, BookFormat format = BookFormat::fb2,
                   std::optional<std::int64_t> recordedSize = std::nullopt,
                   const QByteArray& bytes = {},
                   const QString& annotation = QStringLiteral("A tale of the sea.")) {
        // Empty bytes stand for the default book, so a file of no length cannot be asked for here.
        // The annotation parameter goes to the record alone; the default file keeps its own.
        const QByteArray content = bytes.isEmpty() ? genreBook(title) : bytes;
        QDir().mkpath(w.library.dir.filePath("books"));
        // The title is the file name, so adding one title twice writes over the first file. The
        // suffix stays .fb2 whatever the format; the record's format field is what says pdf.
        const QString path = w.library.dir.filePath("books/" + title + ".fb2");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        file.close();
        NewBook book;
        book.path = path;
        book.format = format;
        book.title = title;
        book.author = "Ivo Brandt";
        // A size passed in replaces the real one, so a test can have a book of 30 MiB by its
        // record without writing such a file.
        book.sizeBytes = recordedSize.value_or(content.size());
        // Pads the title's hash in hexadecimal with zeros on the left to 40 characters, so "ff"
        // would become 38 zeros and "ff". Different titles thereby get different hashes, short of
        // a collision.
        book.hash = QString::number(qHash(title), 16).rightJustified(40, u'0');
        book.annotation = annotation;
        return library_test::await(w.library.repo->insertBook(book));
    }
    // Returns the card once it is on top and loaded. When the wait fails the test is marked as
    // failed but goes on, and the result is null if the top page is not a card, so callers check
    // it before use.
    BookCardScreen* open(std::int64_t id) {
        // Taken before the start, since the routine may push its page at once.
        const int depth = w.stack->depth();
        startDetached(openBookCard(w.screen, id), "card");
        // The depth is part of the condition because a card may already be on top when another is
        // opened over it. That older card is loaded, so without the depth the wait would end on
        // the wrong page.
        const bool shown = waitUntil([&] {
            auto* card = qobject_cast<BookCardScreen*>(w.stack->top());
            return w.stack->depth() == depth + 1 && card && card->isLoaded();
        });
        EXPECT_TRUE(shown);
        return qobject_cast<BookCardScreen*>(w.stack->top());
    }
    // Keeps the order of the rows, so a comparison with a list checks their order as well.
    static QStringList labels(const BookCardScreen* card) {
        QStringList result;
        for (const auto& [label, value] : card->detailRows()) result << label;
        return result;
    }
    // A missing row and a row with an empty value both give an empty string, so tests for the
    // absence of a row look at labels instead.
    static QString value(const BookCardScreen* card, const QString& label) {
        for (const auto& [l, v] : card->detailRows())
            if (l == label) return v;
        return {};
    }

    // GoogleTest makes a new fixture object for each test, so the library, the stack and the
    // snacks start afresh.
    ShelfWindow w;
};

TEST_F(BookCardTest, ShowsTheBookAndFillsTheGenresInLater) {
    const BookRecord book = add("Tide");
    BookCardScreen* card = open(book.id);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->topBar()->title(), "Book card");
    EXPECT_EQ(card->titleLabel()->text(), "Tide");
    EXPECT_EQ(card->authorLabel()->text(), "Ivo Brandt");
    // isVisibleTo asks whether the label would show if the card did, so the answer does not hang
    // on the state of the window.
    EXPECT_FALSE(card->seriesLabel()->isVisibleTo(card));
    EXPECT_EQ(card->cover()->coverSize(), QSizeF(150, 225));
    EXPECT_EQ(card->readButton()->text(), "Read");
    EXPECT_EQ(card->readButton()->property("kind"), "filled");
    EXPECT_TRUE(card->descriptionBlock()->isVisibleTo(card));
    EXPECT_EQ(card->descriptionText()->text(), "A tale of the sea.");
    // Never opened, nothing read: no "Opened" row and no progress.
    EXPECT_FALSE(card->progressBar()->isVisibleTo(card));
    // The "Genres" row appears when the file has been read, so the rows can be compared only after
    // this wait.
    ASSERT_TRUE(waitUntil([&] { return !card->genres().isEmpty(); }));
    // The expected genres come from the same bytes through readMeta, so the test does not fix how
    // a genre code is turned into text.
    const BookMeta meta =
        awaitTask(readMeta(genreBook("Tide"), BookFormat::fb2, QStringLiteral("Tide.fb2")));
    EXPECT_EQ(card->genres(), meta.genres);
    EXPECT_EQ(labels(card), QStringList({"Genres", "Format", "Size", "File", "Added"}));
    EXPECT_EQ(value(card, "Genres"), genresText(meta.genres));
    EXPECT_EQ(value(card, "Format"), "FB2");
    EXPECT_EQ(value(card, "Size"), formatSize(book.sizeBytes));
    EXPECT_EQ(value(card, "File"), book.path);
    // The stored time is turned into local time first; near midnight the day could otherwise
    // differ from the one the card shows.
    EXPECT_EQ(value(card, "Added"), dateText(book.addedAt.toLocalTime()));
    EXPECT_EQ(card->moveButton()->text(), "Change author and series");
    EXPECT_EQ(card->deleteButton()->text(), "Delete");
    EXPECT_EQ(card->deleteButton()->property("tone"), "error");
}

TEST_F(BookCardTest, ProgressOpeningAndABlankDescription) {
    BookRecord book = add("Tide");
    library_test::await(w.library.repo->markOpened(book.id));
    // The bar keeps the exact fraction while the label rounds: 0.426 is 42.6 percent, shown as 43,
    // where cutting off the decimals would give 42.
    library_test::await(w.library.repo->savePosition(book.id, 0.426));
    BookCardScreen* card = open(book.id);
    EXPECT_TRUE(card->progressBar()->isVisibleTo(card));
    EXPECT_DOUBLE_EQ(card->progressBar()->value(), 0.426);
    EXPECT_EQ(card->percentLabel()->text(), "Read 43%");
    // The optional time can be read here because markOpened has set it above.
    EXPECT_EQ(value(card, "Opened"), dateText(card->record()->lastOpenedAt->toLocalTime()));

    // No file is written for this record, so there is nothing to read genres from.
    NewBook blank;
    blank.path = w.library.dir.filePath("blank.fb2");
    blank.title = "Blank";
    blank.author = "Ivo Brandt";
    // Forty times "b" cannot equal a hash made by add, which begins with zeros.
    blank.hash = QString(40, u'b');
    // Spaces and line breaks alone count as no description, so the whole block is hidden.
    blank.annotation = "   \n  ";
    const BookRecord stored = library_test::await(w.library.repo->insertBook(blank));
    BookCardScreen* other = open(stored.id);
    EXPECT_FALSE(other->descriptionBlock()->isVisibleTo(other));
    EXPECT_FALSE(labels(other).contains("Genres"));  // the file is missing
}

// The description is read-only: a click shows no text caret in it, and it stays a text that
// can be selected and copied.
TEST_F(BookCardTest, AClickOnTheDescriptionShowsNoCaretAndItCanStillBeCopied) {
    const BookRecord book = add("Tide");
    BookCardScreen* card = open(book.id);
    ASSERT_NE(card, nullptr);
    // A widget gets the keyboard focus only in the active window; without this the hasFocus check
    // below would fail.
    QApplication::setActiveWindow(&w.window);
    SelectableText* text = card->descriptionText();
    ASSERT_TRUE(waitUntil([&] { return text->isVisible() && text->height() > 0; }));
    settle();
    // The picture is taken after the layout has settled, so that a caret is the difference the
    // later comparison would find.
    const QImage before = text->grab().toImage();
    // Past the end of the text's one line, where a caret would stand.
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {},
                      QPoint(text->viewport()->width() - 8, text->viewport()->height() / 2));
    // Without the focus no caret would be drawn in any case, and equal pictures would prove
    // nothing.
    ASSERT_TRUE(text->hasFocus());
    EXPECT_EQ(text->grab().toImage(), before);
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "A tale of the sea.");
}

TEST_F(BookCardTest, GenresAreNeverReadForPdfOrFilesOverThirtyMebibytes) {
    struct Case {
        const char* title;
        BookFormat format;
        std::int64_t size;
        bool read;
    };
    // 30 times 1024 times 1024 is 31'457'280, so the limit itself is still read and one byte more
    // is not. The recorded size decides, as the files written are tiny. The PDF is far below the
    // limit, so its format is what rules it out.
    const Case cases[] = {
        {"Pdf", BookFormat::pdf, 1000, false},
        {"Over", BookFormat::fb2, 31'457'281, false},
        {"Limit", BookFormat::fb2, 31'457'280, true},
    };
    for (const Case& c : cases) {
        const BookRecord book = add(c.title, c.format, c.size);
        BookCardScreen* card = open(book.id);
        // The spy begins after the card has loaded and can miss an early signal, which is why the
        // case that reads waits for the genres themselves.
        QSignalSpy shown(card, &BookCardScreen::genresShown);
        // The path is noted even for a book whose genres are not read.
        EXPECT_EQ(card->genresPath(), book.path) << c.title;
        if (c.read) {
            ASSERT_TRUE(waitUntil([&] { return !card->genres().isEmpty(); })) << c.title;
            EXPECT_TRUE(labels(card).contains("Genres")) << c.title;
        } else {
            // Nothing tells of a read that does not happen, so events are given time to run before
            // the checks.
            settle(20);
            EXPECT_TRUE(shown.isEmpty()) << c.title;
            EXPECT_TRUE(card->genres().isEmpty()) << c.title;
            EXPECT_FALSE(labels(card).contains("Genres")) << c.title;
        }
        // Closes the card so that the next case opens over the shelf again; the pointer to it is
        // not used after this.
        w.stack->pop();
        settle();
    }
}

TEST_F(BookCardTest, TheSamePathIsReadOnceAcrossChanges) {
    const BookRecord book = add("Tide");
    BookCardScreen* card = open(book.id);
    QSignalSpy shown(card, &BookCardScreen::genresShown);
    QSignalSpy loaded(card, &BookCardScreen::loaded);
    ASSERT_TRUE(waitUntil([&] { return !card->genres().isEmpty(); }));
    // Nought or one, depending on whether the read ended before the spy was attached. The count is
    // kept as the base for the comparison at the end.
    const qsizetype reads = shown.size();
    EXPECT_LE(reads, 1);
    for (BookStatus status : {BookStatus::planned, BookStatus::finished})
        library_test::await(w.library.repo->setStatus(book.id, status));
    ASSERT_TRUE(waitUntil([&] { return card->record()->status == BookStatus::finished; }));
    settle(20);
    // Two status changes make the card load at least twice, yet the count of genre signals stays
    // where it was: a load with the same path does not read the file again.
    EXPECT_GE(loaded.size(), 2);
    EXPECT_EQ(shown.size(), reads);
    EXPECT_EQ(card->genresPath(), book.path);
}

TEST_F(BookCardTest, ItsLayoutFollowsTheWindowWidthAt560) {
    const BookRecord book = add("Tide");
    // The two widths lie on either side of the limit, and 560 itself is already wide. The window
    // is resized before the card opens, so the card is laid out at that width from the start.
    for (const int width : {559, 560}) {
        w.window.resize(width, 900);
        settle();
        BookCardScreen* card = open(book.id);
        settle();
        const bool wide = width >= 560;
        EXPECT_EQ(card->isWide(), wide) << width;
        // geometry is relative to the parent, so the comparisons hold as long as the cover and the
        // title have the same parent.
        const QRect cover = card->cover()->geometry();
        const QRect title = card->titleLabel()->geometry();
        if (wide) {
            EXPECT_GT(title.left(), cover.right()) << width;
            EXPECT_EQ(title.top(), cover.top()) << width;
        } else {
            EXPECT_GT(title.top(), cover.bottom()) << width;
            const int centre = card->cover()->parentWidget()->width() / 2;
            // The centre of a QRect with an even width lies half a pixel to the left, and halving
            // the parent's width rounds too, hence the tolerance of 2.
            EXPECT_NEAR(cover.center().x(), centre, 2) << width;
        }
        // One of the two status controls shows at a time: the segments when wide, the chips when
        // narrow.
        EXPECT_EQ(card->statusSegments()->isVisibleTo(card), wide) << width;
        EXPECT_EQ(card->statusChips().value(0)->isVisibleTo(card), !wide) << width;
        w.stack->pop();
        settle();
    }
}

TEST_F(BookCardTest, TheStatusControlsWriteTheStatus) {
    const BookRecord book = add("Tide");
    BookCardScreen* card = open(book.id);
    SegmentedControl* segments = card->statusSegments();
    // Segments and chips use the same order, so index 0 is the unread state of a new book and
    // index 3 is finished.
    EXPECT_EQ(segments->currentIndex(), 0);
    QStringList labels;
    for (int i = 0; i < segments->count(); ++i) labels << segments->segment(i)->text();
    EXPECT_EQ(labels, QStringList({"Unread", "Planned", "Reading", "Finished"}));
    QTest::mouseClick(segments->segment(3), Qt::LeftButton);
    // The click writes to the library and the card loads the record again, so the wait is on the
    // record and not on the control.
    ASSERT_TRUE(waitUntil([&] { return card->record()->status == BookStatus::finished; }));
    EXPECT_EQ(segments->currentIndex(), 3);

    // A chip writes its status even when it is the selected one.
    w.window.resize(500, 900);
    settle();
    ASSERT_FALSE(card->isWide());
    Chip* finished = card->statusChips().value(3);
    ASSERT_TRUE(finished->isChecked());
    // The status stays the same, so the record cannot show that it was written. The count of
    // library events does, and it must rise by exactly one.
    const int events = w.library.events;
    QTest::mouseClick(finished, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return w.library.events == events + 1; }));
    EXPECT_TRUE(finished->isChecked());
    QTest::mouseClick(card->statusChips().value(1), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return card->record()->status == BookStatus::planned; }));
    EXPECT_TRUE(card->statusChips().value(1)->isChecked());
    EXPECT_FALSE(finished->isChecked());
}

TEST_F(BookCardTest, AMoveFromTheCardShowsTheNewPlaceAndReadsTheGenresAgain) {
    const BookRecord book = add("Tide");
    BookCardScreen* card = open(book.id);
    // Waits for the first read to end, so that the later change of path can only come from a
    // second one.
    ASSERT_TRUE(
        waitUntil([&] { return card->genresPath() == book.path && !card->genres().isEmpty(); }));
    QTest::mouseClick(card->moveButton(), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return qobject_cast<AuthorSeriesDialog*>(w.overlays.topLayer()); }));
    auto* dialog = qobject_cast<AuthorSeriesDialog*>(w.overlays.topLayer());
    shelf_test::retype(dialog->authorField()->lineEdit(), "Anna Berg");
    shelf_test::retype(dialog->seriesField()->lineEdit(), "Tides");
    // The button is found by its English text, so the test needs the English language.
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Move") QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return card->record()->author == "Anna Berg"; }));
    // The file is moved and not copied: the new path exists and the old one is gone.
    const QString moved = card->record()->path;
    EXPECT_NE(moved, book.path);
    EXPECT_TRUE(QFileInfo::exists(moved));
    EXPECT_FALSE(QFileInfo::exists(book.path));
    EXPECT_EQ(card->authorLabel()->text(), "Anna Berg");
    EXPECT_EQ(card->seriesLabel()->text(), "Tides");
    EXPECT_EQ(value(card, "File"), moved);
    // Waited for apart from the record, as the genres follow the record's load.
    ASSERT_TRUE(waitUntil([&] { return card->genresPath() == moved; }));
    EXPECT_EQ(w.snacks.currentText(), "Moved “Tide” to “Anna Berg / Tides”");
}

TEST_F(BookCardTest, AReloadKeepsThePlaceTheUserScrolledTo) {
    // 24 characters repeated 120 times make 2880, enough for the description to scroll past 300 in
    // a small window.
    const BookRecord book = add("Tide", BookFormat::fb2, std::nullopt, {},
                                QString("A long tale of the sea. ").repeated(120));
    w.window.resize(700, 500);
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    BookCardScreen* card = open(book.id);
    auto* scroll = card->findChild<QScrollArea*>("book-card-scroll");
    ASSERT_NE(scroll, nullptr);
    // A scroll bar cuts a value down to its maximum, so the layout must be tall enough before 300
    // is set.
    ASSERT_TRUE(waitUntil([&] { return scroll->verticalScrollBar()->maximum() > 300; }));
    scroll->verticalScrollBar()->setValue(300);
    library_test::await(w.library.repo->setStatus(book.id, BookStatus::planned));
    ASSERT_TRUE(waitUntil([&] { return card->record()->status == BookStatus::planned; }));
    // The record changes before the card has finished laying itself out, so a jump of the scroll
    // position could still come after the wait.
    settle(10);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 300);
    // A move through the dialog: the dialog goes, the card reloads with the new place.
    QTest::mouseClick(card->moveButton(), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return qobject_cast<AuthorSeriesDialog*>(w.overlays.topLayer()); }));
    auto* dialog = qobject_cast<AuthorSeriesDialog*>(w.overlays.topLayer());
    shelf_test::retype(dialog->seriesField()->lineEdit(), "Tides");
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Move") QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return card->record()->series == "Tides"; }));
    settle(10);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 300);
}

TEST_F(BookCardTest, ABookDeletedElsewhereLeavesTheCardOpenWithItsMessage) {
    const BookRecord book = add("Tide");
    BookCardScreen* card = open(book.id);
    library_test::await(w.library.repo->deleteBook(book.id));
    // The card stays on the stack and changes to its empty view, which has a title but no further
    // message.
    ASSERT_TRUE(waitUntil([&] { return card->view() == LibraryPage::View::empty; }));
    EXPECT_EQ(card->emptyView()->titleLabel()->text(), "This book is no longer in the library");
    EXPECT_TRUE(card->emptyView()->messageLabel()->text().isEmpty());
    EXPECT_EQ(w.stack->top(), card);
}

TEST_F(BookCardTest, DeletingFromTheCardClosesItAndTheSnackStaysBelow) {
    const BookRecord book = add("Tide");
    for (const char* choice : {"delete-list-only", "delete-with-file"}) {
        // The first pass takes the book out of the library, so the second needs one of its own;
        // add runs in that pass alone. The std::string makes this a comparison of texts and not of
        // pointers.
        const BookRecord current = choice == std::string("delete-list-only") ? book : add("Ash");
        // The QPointer becomes null when the card is destroyed, which shows that the page was
        // really deleted and not just taken off the stack.
        QPointer<BookCardScreen> card = open(current.id);
        QTest::mouseClick(card->deleteButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil(
            [&] { return shelf_test::named<QAbstractButton>(w.overlays.topLayer(), choice); }));
        QTest::mouseClick(shelf_test::named<QAbstractButton>(w.overlays.topLayer(), choice),
                          Qt::LeftButton);
        // Depth 1 is the shelf alone, so the card has closed itself.
        ASSERT_TRUE(waitUntil([&] { return w.stack->depth() == 1; })) << choice;
        settle();
        EXPECT_TRUE(card.isNull());
        EXPECT_NE(w.snacks.current(), nullptr) << choice;
        EXPECT_TRUE(w.snacks.currentText().contains(current.title)) << choice;
        EXPECT_FALSE(library_test::await(w.library.repo->byId(current.id)));
    }
}

}  // namespace

/*
 * Checks the menu that a long press on a paragraph opens, with one row to copy the text and one to
 * bookmark it. Press joins a library with one stored book, a FakeReader holding a small document
 * and a window. Its start runs the handler for a block, menu waits for the rows, and choose clicks
 * one and waits for the handler to end, so results are read only when they are final. They are
 * looked for in the clipboard, the message shown and the repository.
 */
#include "ui/reader/panels/paragraph_handler.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/choice_list.h"
#include "ui/common/kit/snack_host.h"
#include "ui/reader/panels_test_support.h"
#include "ui/reader/reader_screen_support.h"
#include "ui/reader/reader_test_support.h"

namespace {

using library_test::await;
using panels_test::FakeReader;
using panels_test::heading;
using panels_test::para;
using reader_screen_test::Fixture;

QString u(const char* text) { return QString::fromUtf8(text); }

// Exactly 100 characters, the longest text an excerpt keeps whole; the "!" at the end shows
// whether the last one survived.
const QString kHundred = QString(99, QLatin1Char('h')) + QLatin1Char('!');
const QString kLong = QString(150, QLatin1Char('l'));
// 96 letters and 4 spaces make the first 100 characters, so the cut falls right behind the spaces,
// with 50 letters still to come.
const QString kSpaced =
    QString(96, QLatin1Char('s')) + QStringLiteral("    ") + QString(50, QLatin1Char('m'));

BookDocument book() {
    // The tests name blocks by their index here: 0 the heading, 1 only spaces, 2 the break, 3 to 5
    // the long texts, 6 the picture. A block put in between shifts them all.
    return BookDocument({}, {heading(u("  The Heading  ")), para(u("    ")), makeBreak(),
                             para(kHundred), para(kLong), para(kSpaced), makeImage(u("pic"))});
}

struct Press {
    Fixture fixture;
    FakeReader reader{book(), false};
    BookRecord record;
    reader_test::Window window{{800, 900}};
    std::shared_ptr<reader_test::Running> running;

    Press() {
        // The text comes from the FakeReader, so the path need not lead to a file. The reader
        // takes the record's id, under which stored() looks for the bookmarks.
        record = fixture.add(QStringLiteral("/nowhere/p.fb2"), BookFormat::fb2);
        reader.setBookId(record.id);
        fixture.provide(window.context);
    }
    // The handler gets the fixture's clock, which lets a test compare a bookmark's time exactly.
    void start(int block) {
        running = reader_test::start(
            onParagraphLongPress(window.screen, reader, block, &fixture.time.clock()));
    }
    ChoiceList* menu() {
        ChoiceList* rows = nullptr;
        EXPECT_TRUE(reader_test::waitFor(
            [&] {
                auto* sheet = panels_test::topLayer<BottomSheet>(window.root);
                rows = sheet ? sheet->findChild<ChoiceList*>() : nullptr;
                return rows != nullptr;
            },
            "the paragraph menu"));
        return rows;
    }
    // Waits for the menu itself, so it may follow start directly. A missing menu comes back as a
    // failure instead of a null pointer being used.
    testing::AssertionResult choose(int row) {
        ChoiceList* rows = menu();
        if (!rows) return testing::AssertionFailure() << "no paragraph menu";
        QTest::mouseClick(rows->row(row), Qt::LeftButton);
        return reader_test::waitFor([&] { return running->done; });
    }
    QList<Bookmark> stored() { return await(fixture.library.repo->bookmarks(record.id)); }
};

TEST(ParagraphMenuTest, ABlockWithoutTextOrOutsideTheBookOpensNothing) {
    // Blocks 1, 2 and 6 have no text to offer; -1, 7 and 100 lie outside the seven blocks, 7 being
    // the first index past the end.
    for (int block : {1, 2, 6, -1, 7, 100}) {
        Press p;
        p.start(block);
        EXPECT_TRUE(reader_test::waitFor([&] { return p.running->done; })) << block;
        EXPECT_EQ(panels_test::topLayer(p.window.root), nullptr) << block;
    }
}

TEST(ParagraphMenuTest, AHeadingOffersBothRowsAndCopiesItsTrimmedText) {
    Press p;
    // Known text goes in first, as the clipboard outlives a single test.
    QGuiApplication::clipboard()->setText(u("before"));
    p.start(0);
    ChoiceList* rows = p.menu();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->count(), 2);
    EXPECT_EQ(rows->row(0)->text(), u("Copy paragraph"));
    EXPECT_EQ(rows->row(1)->text(), u("Bookmark this paragraph"));
    ASSERT_TRUE(p.choose(0));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u("The Heading"));
    EXPECT_EQ(p.window.snacks->currentText(), u("Copied"));
    EXPECT_TRUE(p.stored().isEmpty());
}

TEST(ParagraphMenuTest, CopyingTakesTheWholeParagraphHoweverLong) {
    Press p;
    p.start(4);
    ASSERT_TRUE(p.choose(0));
    // All 150 characters arrive: the limit of 100 is for a bookmark's excerpt only.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kLong);
}

TEST(ParagraphMenuTest, ABookmarkStartsAtTheParagraphWithItsTextCutToAHundred) {
    const struct {
        int block;
        QString excerpt;
    } cases[] = {
        {3, kHundred},
        {4, QString(100, QLatin1Char('l')) + QChar(0x2026)},
        // The first 100 units end in spaces: they go before the "…".
        {5, QString(96, QLatin1Char('s')) + QChar(0x2026)},
    };
    // 100 characters stay as they are without "…"; 150 become 100 and "…"; the spaced text becomes
    // 96 and "…", since the 4 spaces before the cut are dropped.
    for (const auto& c : cases) {
        Press p;
        // The reader stands at offset 40, yet the bookmark must be at offset 0: its place comes
        // from the block pressed, not from the reader.
        p.reader.setPosition({c.block, 40});
        p.start(c.block);
        ASSERT_TRUE(p.choose(1));
        EXPECT_EQ(p.window.snacks->currentText(), u("Bookmark added"));
        const QList<Bookmark> stored = p.stored();
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0].position, (ReadingPosition{c.block, 0}));
        EXPECT_EQ(stored[0].excerpt, c.excerpt);
        EXPECT_FALSE(stored[0].note);
        // The clock is not moved in this test, so the time now is still the time of the bookmark.
        EXPECT_EQ(stored[0].createdAt, p.fixture.time.clock().localNow());
    }
}

TEST(ParagraphMenuTest, ADismissedMenuDoesNothing) {
    Press p;
    // A message already on show has to stay, which proves that the dismissed menu brought none of
    // its own.
    p.window.snacks->show(u("Earlier"));
    p.start(3);
    ASSERT_NE(p.menu(), nullptr);
    panels_test::topLayer(p.window.root)->close();
    EXPECT_TRUE(reader_test::waitFor([&] { return p.running->done; }));
    EXPECT_EQ(p.window.snacks->currentText(), u("Earlier"));
    EXPECT_TRUE(p.stored().isEmpty());
}

}  // namespace

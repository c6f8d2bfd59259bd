/*
 * Checks where a link in a book leads: a note opens in a bottom sheet, an anchor moves the reader,
 * and any other target brings a message. Link puts a small document into a FakeReader, starts
 * openLink in a window and keeps the running task, so a test sees both the screen and whether the
 * task has ended. With a note the task runs until its sheet is closed; with an anchor or an
 * outside link it ends by itself, so those tests wait for that before they look. The text of a
 * note is also checked alone, without a window.
 */
#include "ui/reader/panels/link_handler.h"

#include <gtest/gtest.h>

#include <QTest>

#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/snack_host.h"
#include "ui/reader/panels_test_support.h"
#include "ui/reader/reader_test_support.h"

namespace {

using panels_test::FakeReader;
using panels_test::para;

QString u(const char* text) { return QString::fromUtf8(text); }

BookDocument book() {
    NoteMap notes;
    // One note with each kind of block that matters: padded text, a picture, a paragraph of spaces
    // and plain text. Only the first and the last leave text behind.
    notes.insert(u("n1"), {para(u("  First paragraph of the note. ")), makeImage(u("pic")),
                           para(u("   ")), para(u("Second paragraph."))});
    notes.insert(u("pictures"), {makeImage(u("pic")), makeBreak()});
    notes.insert(u("both"), {para(u("The note wins."))});
    AnchorMap anchors;
    // An anchor's value is a block index counted from 0, so this one leads to "Three".
    anchors.insert(u("chapter2"), 2);
    anchors.insert(u("both"), 1);
    return BookDocument({}, {para(u("One")), para(u("Two")), para(u("Three"))}, {}, notes, anchors);
}

TEST(FootnoteTextTest, BlocksTrimmedEmptyOnesLeftOutJoinedByABlankLine) {
    const BookDocument document = book();
    EXPECT_EQ(footnoteText(document, u("n1")),
              u("First paragraph of the note.\n\nSecond paragraph."));
    // A note without text gives an empty string, while an id that is no note gives no value at
    // all. Ids are case-sensitive, and an anchor does not count as a note.
    EXPECT_EQ(footnoteText(document, u("pictures")), QString());
    EXPECT_FALSE(footnoteText(document, u("N1")));
    EXPECT_FALSE(footnoteText(document, u("chapter2")));
}

struct Link {
    reader_test::Window window;
    FakeReader reader;
    std::shared_ptr<reader_test::Running> running;

    explicit Link(BookDocument document = book(), QSize size = {800, 900})
        : window(size), reader(std::move(document), false) {}

    void open(const char* target) {
        running = reader_test::start(openLink(window.screen, reader, u(target)));
    }
    // Waits for the sheet and returns its content, or null after recording a failure, so callers
    // check the pointer. The view belongs to the sheet and must not be used once that is closed.
    FootnoteView* footnote() {
        FootnoteView* view = nullptr;
        EXPECT_TRUE(reader_test::waitFor(
            [&] {
                auto* sheet = panels_test::topLayer<BottomSheet>(window.root);
                view = sheet ? qobject_cast<FootnoteView*>(sheet->content()) : nullptr;
                return view != nullptr;
            },
            "the footnote"));
        return view;
    }
};

TEST(OpenLinkTest, ANoteOpensInASheetOverThePageThatStaysWhereItWas) {
    Link l;
    l.reader.setPosition({1, 2});
    l.open("n1");
    FootnoteView* view = l.footnote();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), u("footnote-sheet"));
    EXPECT_EQ(view->text(), u("First paragraph of the note.\n\nSecond paragraph."));
    // Two paragraphs with a blank line between them.
    EXPECT_EQ(view->label()->layoutText().lineTexts(),
              (QStringList{u("First paragraph of the note."), QString(), u("Second paragraph.")}));
    EXPECT_EQ(l.reader.position(), (ReadingPosition{1, 2}));
    EXPECT_EQ(l.reader.jumps, 0);
    // The task ends with the sheet, not when the sheet appears.
    EXPECT_FALSE(l.running->done);
    panels_test::topLayer(l.window.root)->close();
    EXPECT_TRUE(reader_test::waitFor([&] { return l.running->done; }));
}

TEST(OpenLinkTest, ANoteOfPicturesOnlyShowsThatItIsEmpty) {
    Link l;
    l.open("pictures");
    FootnoteView* view = l.footnote();
    ASSERT_NE(view, nullptr);
    // The note exists, so its sheet opens, with this sentence standing in for the missing text.
    EXPECT_EQ(view->text(), u("The footnote is empty."));
}

TEST(OpenLinkTest, ALongNoteTakesAtMostSixTenthsOfTheWindowAndScrolls) {
    NoteMap notes;
    QList<BlockPtr> paragraphs;
    for (int i = 0; i < 80; ++i)
        paragraphs << para(u("A paragraph of a long note, line after line."));
    notes.insert(u("long"), paragraphs);
    Link l(BookDocument({}, {para(u("Text"))}, {}, notes), {800, 1000});
    l.open("long");
    FootnoteView* view = l.footnote();
    ASSERT_NE(view, nullptr);
    // Lets the sheet be laid out before its heights are read.
    QCoreApplication::processEvents();
    // Six tenths of 1000 is 600. The lower bound shows that the note uses the room it may take,
    // and the label being taller than the view shows that there is something to scroll.
    EXPECT_LE(view->height(), 600);
    EXPECT_GE(view->height(), 590);
    EXPECT_GT(view->label()->height(), view->height());
}

TEST(OpenLinkTest, AnAnchorGoesToTheStartOfItsBlockRemembered) {
    Link l;
    l.reader.setPosition({0, 1});
    l.open("chapter2");
    EXPECT_TRUE(reader_test::waitFor([&] { return l.running->done; }));
    // The reader goes from {0, 1} to offset 0 of block 2, the value of the anchor.
    EXPECT_EQ(l.reader.position(), (ReadingPosition{2, 0}));
    EXPECT_TRUE(l.reader.canReturn());
    EXPECT_EQ(panels_test::topLayer(l.window.root), nullptr);
}

TEST(OpenLinkTest, ANoteLinkBeatsAnAnchorOfTheSameName) {
    Link l;
    l.open("both");
    FootnoteView* view = l.footnote();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(), u("The note wins."));
    EXPECT_EQ(l.reader.jumps, 0);
}

TEST(OpenLinkTest, ALinkOutsideTheBookIsNeverOpenedAndSaysSo) {
    // A web address, an unknown id, and an anchor's name with "#" in front, which is not the key
    // "chapter2" and so is not found.
    for (const char* target : {"https://example.org/page", "missing-note", "#chapter2"}) {
        Link l;
        // The new message must replace one already on show rather than wait behind it.
        l.window.snacks->show(u("An older message"));
        l.open(target);
        EXPECT_TRUE(reader_test::waitFor([&] { return l.running->done; })) << target;
        EXPECT_EQ(l.window.snacks->currentText(),
                  u("This link leads outside the book, it can't be opened."))
            << target;
        EXPECT_EQ(l.reader.jumps, 0);
        EXPECT_EQ(panels_test::topLayer(l.window.root), nullptr);
    }
}

}  // namespace

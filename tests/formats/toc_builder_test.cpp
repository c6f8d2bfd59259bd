/*
 * Checks how a book gets its contents and headings: nesting a flat run of titles by level, reading
 * titles from heading blocks, and promoting paragraphs to headings by a contents entry or by their
 * own wording. The documents are built in memory from small helpers, and expected contents are
 * written as nested entry() calls. Where promotion must change nothing, the tests compare the
 * address of the block list, not its contents. The last tests cover the title helpers on tables of
 * strings.
 */
#include "formats/toc_builder.h"

#include <gtest/gtest.h>

namespace {

BlockPtr para(const QString& text, ParaKind kind = ParaKind::normal) {
    return makeParagraph({Inline{text}}, kind);
}

// Children come by value and are moved in, so a whole expected tree can be written as one nested
// expression.
TocEntry entry(const QString& title, int level, int blockIndex, QList<TocEntry> children = {}) {
    TocEntry e;
    e.title = title;
    e.level = level;
    e.blockIndex = blockIndex;
    e.children = std::move(children);
    return e;
}

// Gives 0 for a block that is not a heading, so a single comparison checks both the kind of block
// and its level.
int headingLevel(const BookDocument& doc, int index) {
    const auto* h = blockAs<HeadingBlock>(doc.blocks().at(index));
    return h ? h->level() : 0;
}

// Promotion may only turn paragraphs into headings: same count, same texts.
void expectSameTexts(const BookDocument& before, const BookDocument& after) {
    // Stops this helper when the counts differ, before the loop could index past the shorter list.
    // It does not stop the calling test.
    ASSERT_EQ(before.blocks().size(), after.blocks().size());
    for (qsizetype i = 0; i < before.blocks().size(); ++i)
        EXPECT_EQ(before.blocks()[i]->text(), after.blocks()[i]->text()) << i;
}

}  // namespace

TEST(TocCollectorTest, NestsByLevelAndKeepsSkippedLevels) {
    TocCollector toc;
    toc.add(QStringLiteral("A"), 1, 0);
    toc.add(QStringLiteral("B"), 2, 1);
    toc.add(QStringLiteral("C"), 2, 2);
    toc.add(QStringLiteral("D"), 1, 3);
    // E skips level 2. It still goes under D and keeps level 3, and no filler entry is made
    // between them.
    toc.add(QStringLiteral("E"), 3, 4);
    const QList<TocEntry> expected = {
        entry("A", 1, 0, {entry("B", 2, 1), entry("C", 2, 2)}),
        entry("D", 1, 3, {entry("E", 3, 4)}),
    };
    EXPECT_EQ(toc.build(), expected);
}

TEST(TocCollectorTest, EqualOrHigherLevelClosesTheOpenEntries) {
    TocCollector toc;
    // With nothing open yet, a level 4 title is a root. The level 1 title then closes it, and
    // later y (2) closes x (3) but stays under top (1), so z (3) lands in y.
    toc.add(QStringLiteral("deep"), 4, 0);
    toc.add(QStringLiteral("top"), 1, 1);
    toc.add(QStringLiteral("x"), 3, 2);
    toc.add(QStringLiteral("y"), 2, 3);
    toc.add(QStringLiteral("z"), 3, 4);
    const QList<TocEntry> expected = {
        entry("deep", 4, 0),
        entry("top", 1, 1, {entry("x", 3, 2), entry("y", 2, 3, {entry("z", 3, 4)})}),
    };
    EXPECT_EQ(toc.build(), expected);
}

TEST(TocCollectorTest, TrimsTitlesAndSkipsEmptyOnes) {
    TocCollector toc;
    // This title trims to nothing and adds no entry. The next one becomes a root although its
    // level is 2, and keeps its block index 5.
    toc.add(QStringLiteral(" \u00A0\t"), 1, 0);
    toc.add(QStringLiteral("\u3000Title\n"), 2, 5);
    EXPECT_EQ(toc.build(), (QList<TocEntry>{entry("Title", 2, 5)}));
    EXPECT_TRUE(TocCollector().build().isEmpty());
}

TEST(TocCollectorTest, DeepLevelsBuildWithoutRecursion) {
    TocCollector toc;
    // Each title is one level deeper than the one before, so every entry becomes the only child of
    // the previous one.
    for (int i = 1; i <= 20000; ++i) toc.add(QStringLiteral("t"), i, i);
    QList<TocEntry> roots = toc.build();
    ASSERT_EQ(roots.size(), 1);
    int depth = 1;
    const TocEntry* e = &roots[0];
    while (!e->children.isEmpty()) {
        e = &e->children[0];
        ++depth;
    }
    EXPECT_EQ(depth, 20000);
    // Free the chain bottom-up: destroying it from the top would recurse 20000 times.
    QList<QList<TocEntry>> chain;
    // The children are moved out before their parent's list is stored, so each stored list holds
    // one entry without children and its destruction goes no deeper.
    while (!roots.isEmpty()) {
        QList<TocEntry> next = std::move(roots[0].children);
        chain.append(std::move(roots));
        roots = std::move(next);
    }
    while (!chain.isEmpty()) chain.removeLast();
}

TEST(TocFromHeadingsTest, HeadingsNestByLevelWithOneLineTitles) {
    // The blocks are numbered 0 to 7 with paragraphs and the image counted, and the entries must
    // carry those numbers. The heading at 5 is blank and gets no entry, so Scene at 6 nests under
    // the chapter at 3. The last title is joined from two inlines.
    const QList<BlockPtr> blocks{
        para(QStringLiteral("Foreword")),
        makeHeading(1, {Inline{QStringLiteral(" Part\nOne ")}}),
        para(QStringLiteral("Text")),
        makeHeading(2, {Inline{QStringLiteral("Chapter\u00A0 1")}}),
        makeImage(QStringLiteral("p.png")),
        makeHeading(2, {Inline{QStringLiteral("  ")}}),
        makeHeading(3, {Inline{QStringLiteral("Scene")}}),
        makeHeading(1, {Inline{QStringLiteral("Part ")}, Inline{QStringLiteral("Two")}})};
    const QList<TocEntry> expected{
        entry(QStringLiteral("Part One"), 1, 1,
              {entry(QStringLiteral("Chapter 1"), 2, 3, {entry(QStringLiteral("Scene"), 3, 6)})}),
        entry(QStringLiteral("Part Two"), 1, 7)};
    EXPECT_EQ(tocFromHeadings(blocks), expected);
    EXPECT_TRUE(tocFromHeadings({para(QStringLiteral("No heading"))}).isEmpty());
}

TEST(PromoteChapterTitlesTest, NothingPromotableReturnsTheSameDocument) {
    // None of the four blocks qualifies: plain text, a break, a chapter title inside a poem, and a
    // chapter title that is a heading already.
    const BookDocument doc(BookMeta{},
                           {para("Just text."), makeBreak(), para("Глава 1", ParaKind::poem),
                            makeHeading(1, {Inline{"Глава 2"}})});
    const BookDocument result = promoteChapterTitles(doc);
    // Equal addresses mean the result shares the input's list. A rebuilt list with equal blocks
    // would fail here.
    EXPECT_EQ(result.blocks().constData(), doc.blocks().constData());
    const BookDocument empty;
    EXPECT_EQ(promoteChapterTitles(empty).blocks().constData(), empty.blocks().constData());
}

TEST(PromoteChapterTitlesTest, TocEntryNamesAParagraphAfterAnImage) {
    QList<BlockPtr> blocks;
    // Fills blocks 0 to 9, which puts the image at 10 and the title at 11. The entry points at the
    // image, so the search has to move on by one block.
    for (int i = 0; i < 10; ++i)
        blocks.append(para(QStringLiteral("Body text number %1 here.").arg(i)));
    blocks.append(makeImage("pic"));
    blocks.append(para("CHAPTER ONE"));
    blocks.append(para("It began."));
    ImageMap images{{"pic", QByteArray("png")}};
    AnchorMap anchors{{"a", 11}};
    // The note's text would pass as a chapter title, so it shows whether promotion reaches into
    // the notes.
    NoteMap notes{{"n", {para("Chapter 9")}}};
    BookMeta meta;
    meta.title = "T";
    for (int level : {1, 2, 3, 9}) {
        const BookDocument doc(meta, blocks, {entry("Chapter One", level, 10)}, notes, anchors,
                               images);
        const BookDocument result = promoteChapterTitles(doc);
        // The heading takes the entry's level, with 1 lowered to 2 and anything above 6 cut to 6:
        // levels 1, 2, 3 and 9 give 2, 2, 3 and 6. The match also ignores case, as the text is
        // "CHAPTER ONE" and the entry "Chapter One".
        EXPECT_EQ(headingLevel(result, 11), level == 1 ? 2 : std::min(level, 6)) << level;
        expectSameTexts(doc, result);
        const auto* h = blockAs<HeadingBlock>(result.blocks()[11]);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->inlines(), blockAs<ParagraphBlock>(blocks[11])->inlines());
        EXPECT_EQ(result.meta(), meta);
        // Only the block changes level. The entry itself keeps its own, even 9.
        EXPECT_EQ(result.toc(), doc.toc());
        EXPECT_EQ(result.anchors(), anchors);
        EXPECT_EQ(result.images(), images);
        // Notes are never promoted.
        EXPECT_NE(blockAs<ParagraphBlock>(result.notes()["n"][0]), nullptr);
        // The input is untouched.
        EXPECT_NE(blockAs<ParagraphBlock>(doc.blocks()[11]), nullptr);
    }
}

TEST(PromoteChapterTitlesTest, TocEntryStopsAtHeadingsLongOrUnrelatedParagraphs) {
    // Put before "The Storm" this makes a paragraph of 170 characters that does contain the title,
    // so only its length can rule it out.
    const QString longText(161, u'x');
    const QList<QList<BlockPtr>> cases = {
        {makeHeading(1, {Inline{"Other"}}), para("The Storm")},
        {para(longText + "The Storm"), para("The Storm")},
        {para("Something else"), para("The Storm")},
        {makeBreak(), makeImage("i"), para(""), para("The Storm")},  // beyond three blocks
    };
    // Every case ends with a paragraph that equals the title, so a search that went one block too
    // far would promote it and return a new list.
    for (const QList<BlockPtr>& blocks : cases) {
        const BookDocument doc(BookMeta{}, blocks, {entry("The Storm", 1, 0)});
        EXPECT_EQ(promoteChapterTitles(doc).blocks().constData(), doc.blocks().constData());
    }
    // Within three blocks, past empty paragraphs; containment either way; ё as е.
    const BookDocument doc(BookMeta{}, {makeBreak(), para(" — "), para("Ёлка: глава первая")},
                           {entry("ёлка", 2, 0), entry("  ", 2, 1)});
    // The search starts at block 0, passes the break and the paragraph holding only a dash, and
    // matches block 2, which is longer than the title "ёлка".
    EXPECT_EQ(headingLevel(promoteChapterTitles(doc), 2), 2);
    // The reverse containment: the paragraph "Storm" is only a part of the entry's title.
    const BookDocument inside(BookMeta{}, {para("Storm")}, {entry("The Storm (part 1)", 4, 0)});
    EXPECT_EQ(headingLevel(promoteChapterTitles(inside), 0), 4);
}

TEST(PromoteChapterTitlesTest, LaterEntryNamingTheSameBlockWins) {
    // Three entries name block 0 with levels 3, 5 and 4, in reading order with the nested one
    // second. The result 4 shows that the last one counts, not the deepest or the first.
    const BookDocument doc(BookMeta{}, {para("Intro")},
                           {entry("Intro", 3, 0, {entry("Intro", 5, 0)}), entry("Intro", 4, 0)});
    EXPECT_EQ(headingLevel(promoteChapterTitles(doc), 0), 4);
}

TEST(PromoteChapterTitlesTest, OnlyNormalParagraphsArePromoted) {
    // The poem line is left alone even though an entry points straight at it with the same text.
    // The last paragraph has no entry and is promoted for its wording.
    const BookDocument doc(BookMeta{},
                           {para("Глава 1", ParaKind::poem), para("Chapter 2", ParaKind::cite),
                            para("Глава 3", ParaKind::subtitle), para("Глава 4")},
                           {entry("Глава 1", 1, 0)});
    const BookDocument result = promoteChapterTitles(doc);
    expectSameTexts(doc, result);
    EXPECT_EQ(headingLevel(result, 0), 0);
    EXPECT_EQ(headingLevel(result, 1), 0);
    EXPECT_EQ(headingLevel(result, 2), 0);
    EXPECT_EQ(headingLevel(result, 3), 2);
}

TEST(PromoteChapterTitlesTest, ChapterLikeParagraphsBecomeLevelTwoHeadings) {
    // There are no contents entries here, so the paragraph's own text decides alone.
    const BookDocument doc(
        BookMeta{}, {para("Глава 5"), para("Chapter XII. The Storm"), para("Глава 3 — Начало"),
                     para("Глава 5, в которой герой уходит"), para("text")});
    const BookDocument result = promoteChapterTitles(doc);
    expectSameTexts(doc, result);
    EXPECT_EQ(headingLevel(result, 0), 2);
    EXPECT_EQ(headingLevel(result, 1), 2);
    EXPECT_EQ(headingLevel(result, 2), 2);
    EXPECT_EQ(headingLevel(result, 3), 0);
    EXPECT_EQ(headingLevel(result, 4), 0);
}

TEST(LooksLikeChapterTitleTest, Cases) {
    struct Case {
        const char* text;
        bool expected;
    };
    // After the keyword and number, a title may follow a dash, colon, comma or full stop, or stand
    // directly if it starts with a capital. Number words such as "one" are refused, and the
    // keyword must open the text as a whole word. In the row of 13 words the dash counts as one.
    const Case cases[] = {
        {"Глава 5", true},
        {"Chapter XII. The Storm", true},
        {"Глава 3 — Начало", true},
        {"  ГЛАВА iv  ", true},
        {"chapter 7:", true},
        {"Chapter 1 - the beginning", true},  // a dash marks the title off
        {"Глава 2, Начало", true},
        {"Chapter 10 The End", true},
        {"Глава 5, в которой герой уходит", false},
        {"Глава 5 в которой", false},
        {"Chapter 3 was the longest of the book and it ended badly.", false},
        {"Chapter 3 is here and it is short", false},  // "is" is a lower-case word
        {"Chapter one", false},
        {"Chapter 12abc", false},
        {"Chapters 1", false},
        {"Глава", false},
        {"In Глава 1", false},
        {"Глава 1 — a b c d e f g h i j", false},  // 13 words
        {"Chapter 2 — 1812", true},
        {"CHAPTER 4", true},
        {"глава 9", true},
        {"\t Chapter 6", true},
        {"", false},
        {"Сhapter 8", false},  // a Cyrillic "С"
    };
    for (const Case& c : cases)
        EXPECT_EQ(looksLikeChapterTitle(QString::fromUtf8(c.text)), c.expected) << c.text;
    // With the ten characters in front, 80 more are accepted and 81 are not. The dash lets the
    // lower-case tail through, so only length decides.
    EXPECT_FALSE(looksLikeChapterTitle(QStringLiteral("Глава 1 — ") + QString(81, u'x')));
    EXPECT_TRUE(looksLikeChapterTitle(QStringLiteral("Глава 1 — ") + QString(80, u'x')));
}

TEST(TitleFromFileNameTest, Cases) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Known extensions are removed repeatedly, so ".fb2.zip" goes entirely, while "archive.tar.gz"
    // ends in an unknown one and stays whole. Both kinds of slash end the folder part. A name that
    // would become empty is returned as it came.
    const Case cases[] = {
        {"C:\\Books\\War and Peace.fb2.zip", "War and Peace"},
        {"/home/u/books/Anna.EPUB", "Anna"},
        {"archive.tar.gz", "archive.tar.gz"},
        {".fb2", ".fb2"},
        {"   ", "   "},
        {"dir/ Name.txt ", "Name"},
        {"a.html.htm.xhtml.docx.rtf.pdf.fbz.txt", "a"},
        {"Vol. 2.pdf", "Vol. 2"},
        {"notes.md", "notes.md"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titleFromFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(OneLineTitleTest, LinesOfAHeadingJoinReadably) {
    // A line break becomes a full stop and a space, unless the line is a single word, ends in
    // punctuation or is followed by a lower-case letter; then it becomes a space. Blank lines
    // vanish, and U+2028 counts as a line break.
    const struct {
        const char* text;
        const char* title;
    } cases[] = {
        {"Chapter One\nThe Lamp", "Chapter One. The Lamp"},
        {"  Chapter\u00A0One \n\n  The   Lamp \n", "Chapter One. The Lamp"},
        {"BOOK ONE: 1805\u2028CHAPTER I", "BOOK ONE: 1805. CHAPTER I"},
        {"Part\nOne", "Part One"},                                // a word alone goes on
        {"Глава первая,\nв которой", "Глава первая, в которой"},  // punctuation
        {"The lamp that burned\nfor ninety years", "The lamp that burned for ninety years"},
        {"Epilogue:\nFirst Part", "Epilogue: First Part"},
        {"One line", "One line"},
        {" \n ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oneLineTitle(QString::fromUtf8(c.text)), QString::fromUtf8(c.title)) << c.text;
    // The break sits in an inline of its own, so the inlines have to be joined before the text is
    // split into lines.
    EXPECT_EQ(
        oneLineTitle(*makeHeading(1, {Inline{QStringLiteral("A b")}, Inline{QStringLiteral("\n")},
                                      Inline{QStringLiteral("C")}})),
        QStringLiteral("A b. C"));
    EXPECT_EQ(oneLineTitle(*makeImage(QStringLiteral("p"))), QString());
    EXPECT_EQ(oneLineTitle(TocEntry{QStringLiteral("X y\nZ"), 1, 0, {}}), QStringLiteral("X y. Z"));
}

/*
 * Checks how text of the scrolling reader is marked and laid out. The first tests build small span
 * trees by hand, pass them through markSpan and read the coloured ranges back from the flattened
 * runs, so they need no layout. The last one lays a list item out with layScrollBlock and compares
 * its lines with those SectionLayout puts on a page. Offsets count characters of the display text,
 * where a placeholder takes one place, and range ends are exclusive.
 */
#include "ui/reader/scroll/scroll_block.h"

#include <gtest/gtest.h>

#include "reader/layout/block_layout.h"
#include "reader/layout/block_styler.h"
#include "reader/layout/block_text.h"
#include "reader/layout/page_lines.h"
#include "reader/layout/section_layout.h"
#include "test_support.h"

namespace {

// With an empty string and some children this makes a pure container, which adds no characters of
// its own to the display text.
TextSpan text(QString s, TextStyle style = {}, QList<TextSpan> children = {}) {
    TextSpan span;
    span.text = std::move(s);
    span.style = std::move(style);
    span.children = std::move(children);
    return span;
}

const TextStyle kBold{.fontWeight = 700};
const QColor kMark(0x46, 0xE0, 0xCC);

// The display ranges that end up on the marking colour.
QList<std::pair<int, int>> marked(const TextSpan& span) {
    // Neighbouring runs are not merged, so one mark that crosses a span boundary comes back as two
    // touching pairs, such as 3..12 and 12..13.
    QList<std::pair<int, int>> out;
    for (const StyledRun& run : span.runs())
        if (run.style.background == kMark) out.append({run.start, run.start + run.length});
    return out;
}

}  // namespace

TEST(MarkSpanTest, MarksTheDisplayedCharactersInTheRange) {
    // Display text: the placeholder (0), "Hello world" (1 .. 11), "!" (12).
    const TextSpan span =
        text({}, TextStyle{.fontSize = 18},
             {TextSpan::placeholder(QSizeF(27, 0)), text(QStringLiteral("Hello world"), kBold),
              text(QStringLiteral("!"))});
    struct Case {
        int start, end;
        QList<std::pair<int, int>> marked;
    };
    const Case cases[] = {
        {7, 12, {{7, 12}}},            // one word inside a run
        {3, 13, {{3, 12}, {12, 13}}},  // across two runs
        {0, 1, {}},                    // the placeholder alone: never coloured
        {5, 5, {}},                    // empty range
        {9, 3, {}},                    // reversed range
        {12, 40, {{12, 13}}},          // past the end
        {-5, 2, {{1, 2}}},             // before the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        const TextSpan out = markSpan(span, c.start, c.end, kMark);
        // Marking may split a text but must not add or drop characters, or every later offset
        // would shift.
        EXPECT_EQ(out.toPlainText(), span.toPlainText());
        EXPECT_EQ(marked(out), c.marked);
        EXPECT_EQ(out.style, span.style);
        ASSERT_EQ(out.children.size(), 3);
        EXPECT_EQ(out.children[0], span.children[0]);  // the placeholder, unchanged
    }
}

TEST(MarkSpanTest, PiecesInheritTheirSpansStyle) {
    const TextSpan span = text(
        {}, {}, {TextSpan::placeholder(QSizeF(27, 0)), text(QStringLiteral("Hello world"), kBold)});
    // The placeholder takes 0 and "Hello " takes 1 to 6, so 7..12 is exactly "world".
    const TextSpan out = markSpan(span, 7, 12, kMark);
    const TextSpan& run = out.children[1];
    EXPECT_EQ(run.style, kBold);
    // The text has moved into the child pieces; left here as well, it would be displayed twice.
    EXPECT_TRUE(run.text.isEmpty());
    ASSERT_EQ(run.children.size(), 2);
    EXPECT_EQ(run.children[0].text, QStringLiteral("Hello "));
    EXPECT_EQ(run.children[0].style, TextStyle{});
    EXPECT_EQ(run.children[1].text, QStringLiteral("world"));
    EXPECT_EQ(run.children[1].style, TextStyle{.background = kMark});
    // The pieces set no weight themselves; runs() resolves the inherited style, which is where the
    // 700 must show up again.
    for (const StyledRun& r : out.runs()) {
        if (!r.placeholder) {
            EXPECT_EQ(r.style.fontWeight, 700);
        }
    }
}

TEST(MarkSpanTest, ASpansOwnTextComesBeforeItsChildrenAndEmptyTextsCountNothing) {
    // "ab" of the root, then an empty span holding "cd", then "ef".
    const TextSpan span =
        text(QStringLiteral("ab"), {},
             {text({}, kBold, {text(QStringLiteral("cd"))}), text(QStringLiteral("ef"))});
    // "ab" is 0..2, "cd" 2..4 and "ef" 4..6, so 1..5 takes "b", "cd" and "e".
    const TextSpan out = markSpan(span, 1, 5, kMark);
    EXPECT_EQ(out.toPlainText(), QStringLiteral("abcdef"));
    EXPECT_EQ(marked(out), (QList<std::pair<int, int>>{{1, 2}, {2, 4}, {4, 5}}));
    // The root's text became two pieces in front of its walked children.
    ASSERT_EQ(out.children.size(), 4);
    EXPECT_EQ(out.children[0].text, QStringLiteral("a"));
    EXPECT_EQ(out.children[1].text, QStringLiteral("b"));
    EXPECT_EQ(out.children[2].style, kBold);
    // Nothing to mark: each text stays one plain piece.
    const TextSpan plain = markSpan(span, 6, 9, kMark);
    EXPECT_TRUE(marked(plain).isEmpty());
    // Even unmarked, the root's own text becomes a child, giving three children where the source
    // had two.
    ASSERT_EQ(plain.children.size(), 3);
    EXPECT_EQ(plain.children[0].text, QStringLiteral("ab"));
}

TEST(ScrollBlockTest, ABlockInTheScrollBreaksItsLinesAndHangsItsMarkerAsOnPages) {
    // A marked list item with a line break: the scroll shows the same lines as a page.
    const BlockPtr item = makeParagraph({Inline{QStringLiteral("\u2022 free,\nTo feel that in this "
                                                               "world there is one who still")}},
                                        ParaKind::normal, ListPlace{1, 2});
    const BookDocument doc(BookMeta{}, {item});
    const ReaderSettings settings = ReaderSettings().copyWith(
        {.fontFamily = testing_support::testSerifFamily(), .marginH = 0, .marginV = 0});
    const BlockStyler styler(doc, settings, 1);
    // The six highlighted characters from offset 4 are "ee,", the line break and "To", so the mark
    // crosses two lines and must not change how they break.
    const ScrollBlock block = layScrollBlock(doc, styler, 0, 300, TextHighlight{{0, 4}, 6}, kMark);
    ASSERT_TRUE(block.layout);
    QStringList lines;
    for (const ShownLine& line : shownLines(0, *block.layout, *block.text)) lines.append(line.text);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.first(), QStringLiteral("\u2022 free,"));
    EXPECT_TRUE(lines[1].startsWith(u"To feel"));
    EXPECT_EQ(block.text->marker(), 2);
    // The marker is the bullet and its space, so character 2, the "f", shows where the item's text
    // begins.
    const double hang = block.layout->boxesFor(2, 3).value(0).left();
    EXPECT_GE(hang, block.style.hang - 1e-6);
    EXPECT_NEAR(block.layout->boxesFor(8, 9).value(0).left(), hang, 1e-6);  // "To"

    // With zero margins the page's column is the same 300 px as the scroll's, and 800 px of height
    // leaves room for the whole item on the first page.
    SectionLayout pages(doc, PageSpec::fromSettings(QSizeF(300, 800), settings, 1));
    const QList<PagePtr> laid = pages.paginate(0, 0, 1);
    QStringList onPage;
    for (const ShownLine& line : shownLines(*laid.first())) onPage.append(line.text);
    EXPECT_EQ(onPage, lines);
}

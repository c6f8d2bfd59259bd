/*
 * Checks how BlockStyler turns a book's blocks into styles and displayed text. styleOf() gives the
 * font, alignment and spacing of a block for a column width, and textOf() builds the spans to
 * show, with an indent placeholder, soft hyphens, tabs after list markers and line separators
 * added. Because of these additions displayed offsets differ from the offsets of the block's own
 * text, so many tests map model offsets to the display and back and expect to land where they
 * started. Expected lengths are mostly written as multiples of the em, 18 by default.
 */
#include "reader/layout/block_styler.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "reader/layout/hyphenation/hyphenator.h"

namespace {

// The soft hyphen marks a possible break. It exists only in the displayed text, so it has to be
// taken out before a comparison with the model.
constexpr char16_t kShy = u'\u00AD';

// The literals hold Cyrillic text, so they are decoded as UTF-8.
Inline run(const char* text) { return Inline{QString::fromUtf8(text)}; }

BlockPtr para(const char* text, ParaKind kind = ParaKind::normal) {
    return makeParagraph({run(text)}, kind);
}

// The document has no blocks, as the tests hand theirs to the styler directly. Its one note
// decides which links count as note links: "n1" does, any other target does not.
BookDocument docWithNotes() {
    NoteMap notes;
    notes.insert(QStringLiteral("n1"), {para("A note.")});
    return BookDocument(BookMeta{}, {}, {}, notes);
}

// Changes are laid over the default settings, so a test names only what it depends on.
BlockStyler styler(ReaderSettingsChanges changes = {}, double textScale = 1) {
    return BlockStyler(docWithNotes(), ReaderSettings().copyWith(changes), textScale);
}

// A block of a kind the styler does not know.
class OtherBlock final : public Block {
public:
    QString text() const override { return QStringLiteral("other"); }
};

// Displayed text without the placeholder and the soft hyphens.
QString stripped(const BlockText& t) {
    // The plain text has one character for the indent placeholder, present only when prefix() is
    // 1. What is left should equal the block's own text.
    QString s = t.span().toPlainText();
    if (t.prefix() == 1) s.remove(0, 1);
    s.remove(QChar(kShy));
    return s;
}

}  // namespace

TEST(BlockStylerTest, BaseStyleFollowsSettingsMetricsAndTheme) {
    // Size and line height are out of range on purpose: 100 is held at 72 and 0.2 at 1. The text
    // scale of 2 must not show in the font size, which would otherwise be 144.
    const BlockStyler s = styler({.themeId = QStringLiteral("night"),
                                  .fontFamily = QStringLiteral("Cambria"),
                                  .fontSize = 100,
                                  .lineHeight = 0.2,
                                  .weight = QFont::Medium},
                                 2);
    const TextStyle b = s.baseStyle();
    EXPECT_EQ(b.fontFamily, QStringLiteral("Cambria"));
    EXPECT_EQ(b.fontSize, 72);  // clamped, not scaled
    EXPECT_EQ(b.fontWeight, 500);
    EXPECT_EQ(b.lineHeight, 1);
    EXPECT_EQ(b.italic, false);
    EXPECT_EQ(b.color, readingThemeById(QStringLiteral("night")).textColor);
    EXPECT_FALSE(b.script.has_value());
}

TEST(BlockStylerTest, StylesByBlock) {
    // Defaults: em 18, spacing 5.4, indent 27, justified with hyphenation.
    const double em = 18, sp = 5.4;
    // The initializers below are positional, so their order must follow these fields. Spacing is
    // built on the body em even for larger type: heading 1 is 27 px, yet the space before it is
    // 1.2 * 18 = 21.6 and after it 0.6 * 18 + 5.4 = 16.2.
    const struct {
        const char* name;
        BlockPtr block;
        double size;
        int weight;
        bool italic;
        double lineHeight;
        TextAlign align;
        double left, right, firstIndent, before, after;
        bool hyphenate, keepWithNext;
    } cases[] = {
        {"break", makeBreak(), 18, 400, false, 1.4, TextAlign::center, 0, 0, 0, 0.3 * em,
         sp + 0.3 * em, false, false},
        {"image", makeImage(QStringLiteral("i")), 18, 400, false, 1.4, TextAlign::center, 0, 0, 0,
         0.4 * em, sp + 0.4 * em, false, false},
        {"heading 1", makeHeading(1, {run("H")}), 27, 700, false, 1.3, TextAlign::center, 0, 0, 0,
         1.2 * em, 0.6 * em + sp, false, true},
        {"heading 2", makeHeading(2, {run("H")}), 18 * 1.3, 700, false, 1.3, TextAlign::center, 0,
         0, 0, 1.2 * em, 0.6 * em + sp, false, true},
        {"heading 3", makeHeading(3, {run("H")}), 18 * 1.15, 700, false, 1.3, TextAlign::center, 0,
         0, 0, 0.8 * em, 0.6 * em + sp, false, true},
        {"heading 4", makeHeading(4, {run("H")}), 18 * 1.05, 700, false, 1.3, TextAlign::center, 0,
         0, 0, 0.8 * em, 0.6 * em + sp, false, true},
        {"heading 6", makeHeading(6, {run("H")}), 18 * 1.05, 700, false, 1.3, TextAlign::center, 0,
         0, 0, 0.8 * em, 0.6 * em + sp, false, true},
        {"normal", para("p"), 18, 400, false, 1.4, TextAlign::justify, 0, 0, 27, 0, sp, true,
         false},
        {"poem", para("p", ParaKind::poem), 18, 400, false, 1.4, TextAlign::left, 2 * em, 0, 0, 0,
         0.3 * sp, false, false},
        {"cite", para("p", ParaKind::cite), 18, 400, true, 1.4, TextAlign::justify, 1.5 * em, em, 0,
         0, sp, true, false},
        {"epigraph", para("p", ParaKind::epigraph), 18 * 0.92, 400, true, 1.4, TextAlign::left, 180,
         0, 0, 0, sp, false, false},
        {"subtitle", para("p", ParaKind::subtitle), 18, 700, false, 1.4, TextAlign::center, 0, 0, 0,
         0.5 * em, sp + 0.4 * em, false, true},
        {"text author", para("p", ParaKind::textAuthor), 18, 400, true, 1.4, TextAlign::right,
         2 * em, 0, 0, 0, sp + 0.4 * em, false, false},
    };
    const BlockStyler s = styler();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The epigraph's left margin of 180 is 0.3 of this width, so that row changes with it.
        const std::optional<BlockStyle> st = s.styleOf(*c.block, 600);
        // Stops the test here, as the lines below dereference the optional.
        ASSERT_TRUE(st.has_value());
        EXPECT_DOUBLE_EQ(*st->textStyle.fontSize, c.size);
        EXPECT_EQ(*st->textStyle.fontWeight, c.weight);
        EXPECT_EQ(*st->textStyle.italic, c.italic);
        EXPECT_DOUBLE_EQ(*st->textStyle.lineHeight, c.lineHeight);
        EXPECT_EQ(st->textStyle.fontFamily, QStringLiteral("Georgia"));
        EXPECT_EQ(st->align, c.align);
        EXPECT_DOUBLE_EQ(st->left, c.left);
        EXPECT_DOUBLE_EQ(st->right, c.right);
        EXPECT_DOUBLE_EQ(st->firstIndent, c.firstIndent);
        EXPECT_DOUBLE_EQ(st->before, c.before);
        EXPECT_DOUBLE_EQ(st->after, c.after);
        EXPECT_EQ(st->hyphenate, c.hyphenate);
        EXPECT_EQ(st->keepWithNext, c.keepWithNext);
    }
}

TEST(BlockStylerTest, HeadingLineHeightIsClampedAndEpigraphFollowsTheWidth) {
    const BlockPtr h = makeHeading(1, {run("H")});
    // A heading takes the reader's line height up to 1.3: 1.1 stays, 2.5 becomes 1.3, and so does
    // the default of 1.4 in the table above.
    EXPECT_DOUBLE_EQ(*styler({.lineHeight = 1.1}).styleOf(*h, 600)->textStyle.lineHeight, 1.1);
    EXPECT_DOUBLE_EQ(*styler({.lineHeight = 2.5}).styleOf(*h, 600)->textStyle.lineHeight, 1.3);
    const BlockPtr e = para("e", ParaKind::epigraph);
    EXPECT_DOUBLE_EQ(styler().styleOf(*e, 600)->left, 180);
    // 0.3 of the column: 250 gives 75, where 600 gave 180.
    EXPECT_DOUBLE_EQ(styler().styleOf(*e, 250)->left, 75);
}

TEST(BlockStylerTest, HyphenationNeedsJustifiedTextAndTheSwitch) {
    const BlockPtr normal = para("p"), cite = para("p", ParaKind::cite);
    // Of these combinations only justified text with the switch on is hyphenated. Start alignment
    // counts as unjustified, just as left does.
    const struct {
        TextAlign align;
        bool hyphenation;
        bool expected;
    } cases[] = {
        {TextAlign::justify, true, true}, {TextAlign::justify, false, false},
        {TextAlign::left, true, false},   {TextAlign::center, true, false},
        {TextAlign::start, true, false},  {TextAlign::right, true, false},
    };
    // Normal and cite paragraphs take the reader's alignment, so both must answer the same way;
    // poems and headings have their own and would not show the rule.
    for (const auto& c : cases) {
        const BlockStyler s = styler({.align = c.align, .hyphenation = c.hyphenation});
        EXPECT_EQ(s.styleOf(*normal, 600)->hyphenate, c.expected) << int(c.align);
        EXPECT_EQ(s.styleOf(*cite, 600)->hyphenate, c.expected) << int(c.align);
        EXPECT_EQ(s.styleOf(*normal, 600)->align, c.align);
    }
}

TEST(BlockStylerTest, LengthsScaleThroughEmButFontSizesDoNot) {
    const BlockPtr poem = para("p", ParaKind::poem);
    // The scale doubles the em used for lengths to 36: the poem's margin is 2 * 36 = 72 and the
    // indent 1.5 * 36 = 54. The font size stays at 18.
    const BlockStyler twice = styler({}, 2);
    EXPECT_DOUBLE_EQ(twice.styleOf(*poem, 600)->left, 72);
    EXPECT_DOUBLE_EQ(*twice.styleOf(*poem, 600)->textStyle.fontSize, 18);
    EXPECT_DOUBLE_EQ(twice.styleOf(*para("p"), 600)->firstIndent, 54);
    // A scale that is not usable counts as 1, as for the metrics: no NaN indents.
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        // With the scale counted as 1 the poem's margin is 2 * 18 = 36 and the space before a
        // break 0.3 * 18 = 5.4. Zero, negative and NaN must all end there.
        const BlockStyler s = styler({}, bad);
        EXPECT_DOUBLE_EQ(s.styleOf(*poem, 600)->left, 36) << bad;
        EXPECT_DOUBLE_EQ(s.styleOf(*makeBreak(), 600)->before, 5.4) << bad;
    }
}

TEST(BlockStylerTest, UnknownBlockKind) {
    const OtherBlock other;
    // The two methods report an unknown block differently: styleOf() returns nothing, textOf()
    // throws. A caller that may meet such a block has to ask styleOf() first.
    EXPECT_FALSE(styler().styleOf(other, 600).has_value());
    EXPECT_THROW(styler().textOf(other, 600), std::invalid_argument);
}

TEST(BlockStylerTest, InlineRunStyles) {
    const QColor link = *readingThemeById(QStringLiteral("paper")).linkColor;
    const QColor text = readingThemeById(QStringLiteral("paper")).textColor;
    Inline plain = run("plain");
    Inline bold = run("bold");
    bold.bold = true;
    Inline italic = run("italic");
    italic.italic = true;
    Inline codeSup = run("code");
    codeSup.code = true;
    codeSup.sup = true;
    Inline code = run("code");
    code.code = true;
    Inline sub = run("sub");
    sub.sub = true;
    Inline supSub = run("both");
    supSub.sup = true;
    supSub.sub = true;
    Inline note = run("1");
    note.link = QStringLiteral("n1");
    Inline anchor = run("there");
    anchor.link = QStringLiteral("chapter-2");

    // A poem has no first-line indent and no hyphenation, so there is no placeholder and child k
    // is exactly run k.
    const BlockPtr block = makeParagraph(
        {plain, bold, italic, codeSup, code, sub, supSub, note, anchor}, ParaKind::poem);
    const BlockText t = styler().textOf(*block, 600);
    const QList<TextSpan>& c = t.span().children;
    ASSERT_EQ(c.size(), 9);
    EXPECT_EQ(c[0].style, TextStyle());  // inherits everything
    EXPECT_EQ(c[1].style.fontWeight, 700);
    // A run sets only what it changes. Italic stays unset rather than false, so a bold run inside
    // an italic paragraph keeps the paragraph's italics.
    EXPECT_FALSE(c[1].style.italic.has_value());
    EXPECT_EQ(c[2].style.italic, true);
    // Code and superscript: monospace at 0.7 of the font size.
    EXPECT_EQ(c[3].style.fontFamily, QStringLiteral("monospace"));
    // The script size replaces the code size instead of multiplying it: 0.7 * 18 = 12.6, not 0.9 *
    // 0.7 * 18 = 11.34.
    EXPECT_DOUBLE_EQ(*c[3].style.fontSize, 0.7 * 18);
    EXPECT_EQ(c[3].style.script, ScriptPosition::superscript);
    EXPECT_DOUBLE_EQ(*c[4].style.fontSize, 0.9 * 18);
    EXPECT_FALSE(c[4].style.script.has_value());
    EXPECT_EQ(c[5].style.script, ScriptPosition::subscript);
    EXPECT_DOUBLE_EQ(*c[5].style.fontSize, 0.7 * 18);
    EXPECT_EQ(c[6].style.script, ScriptPosition::superscript);  // superscript wins
    // A note link is a superscript in the link colour; another link only takes the colour.
    EXPECT_EQ(c[7].style.script, ScriptPosition::superscript);
    EXPECT_DOUBLE_EQ(*c[7].style.fontSize, 0.7 * 18);
    EXPECT_EQ(c[7].style.color, link);
    EXPECT_FALSE(c[8].style.script.has_value());
    EXPECT_FALSE(c[8].style.fontSize.has_value());
    EXPECT_EQ(c[8].style.color, link);
    EXPECT_NE(link, text);

    // Whether a link is a note is decided by looking its target up in the document's notes, not by
    // how the link is written.
    EXPECT_TRUE(styler().isNoteLink(note));
    EXPECT_FALSE(styler().isNoteLink(anchor));
    EXPECT_FALSE(styler().isNoteLink(plain));

    // A theme without a link colour gives links the text colour.
    const BlockStyler custom = styler({.themeId = QStringLiteral("custom"),
                                       .customBg = QColor(Qt::white),
                                       .customText = QColor(Qt::darkGreen)});
    // A normal paragraph this time, so the indent placeholder is child 0 and the run child 1.
    const BlockText ct = custom.textOf(*makeParagraph({anchor}), 600);
    ASSERT_EQ(ct.span().children.size(), 2);  // placeholder, run
    EXPECT_EQ(ct.span().children[1].style.color, QColor(Qt::darkGreen));

    // Inline sizes follow the base size, also inside a heading.
    const BlockText ht = styler().textOf(*makeHeading(1, {code}), 600);
    // Code in a heading is 0.9 * 18 = 16.2, although the heading around it is 27; 0.9 of that
    // would be 24.3.
    EXPECT_DOUBLE_EQ(*ht.span().children[0].style.fontSize, 0.9 * 18);
    EXPECT_DOUBLE_EQ(*ht.span().style.fontSize, 27);
}

TEST(BlockStylerTest, SyntheticTexts) {
    const BlockStyler s = styler();
    const BlockText br = s.textOf(*makeBreak(), 600);
    EXPECT_EQ(br.span().toPlainText(), QStringLiteral("* * *"));
    EXPECT_TRUE(br.synthetic());
    // The asterisks are shown but do not belong to the book's text, so the length in model offsets
    // is 0.
    EXPECT_EQ(br.length(), 0);
    EXPECT_EQ(br.span().style, s.styleOf(*makeBreak(), 600)->textStyle);
    EXPECT_TRUE(br.span().children.isEmpty());

    // Four ways to have no text: a picture, a paragraph without runs, and a paragraph and a
    // heading whose runs are all empty.
    const BlockPtr empties[] = {makeImage(QStringLiteral("i")), makeParagraph({}),
                                makeParagraph({run(""), run("")}), makeHeading(2, {run("")})};
    for (const BlockPtr& b : empties) {
        const BlockText t = s.textOf(*b, 600);
        EXPECT_TRUE(t.synthetic());
        EXPECT_EQ(t.span().toPlainText(), QString());
        EXPECT_EQ(t.prefix(), 0);
        EXPECT_TRUE(t.softHyphens().isEmpty());
        // Offsets on both sides of the empty range, negative ones included, are held at 0 in both
        // directions.
        for (int k = -3; k <= 10; ++k) {
            EXPECT_EQ(t.toDisplay(k), 0);
            EXPECT_EQ(t.toModel(k), 0);
        }
    }
}

TEST(BlockStylerTest, NormalParagraphGetsIndentAndSoftHyphensInRussianWords) {
    const char* text =
        "Переносить слова нужно аккуратно: English words stay whole, а короткие — тоже. "
        "ПРОПИСНЫЕ СЛОВА переносятся.";
    const BlockPtr block = para(text);
    const BlockText t = styler().textOf(*block, 600);
    const QString model = block->text();
    EXPECT_EQ(t.prefix(), 1);
    EXPECT_FALSE(t.synthetic());
    // The length counts model characters, without the placeholder and the soft hyphens.
    EXPECT_EQ(t.length(), model.size());
    ASSERT_FALSE(t.softHyphens().isEmpty());
    // The indent is a placeholder 1.5 * 18 = 27 wide. It has no height, so it cannot make the
    // first line taller.
    ASSERT_TRUE(t.span().children[0].isPlaceholder());
    EXPECT_DOUBLE_EQ(t.span().children[0].placeholderSize.width(), 27);
    EXPECT_DOUBLE_EQ(t.span().children[0].placeholderSize.height(), 0);

    const QString shown = t.span().toPlainText();
    EXPECT_EQ(stripped(t), model);
    EXPECT_EQ(shown.count(QChar(kShy)), t.softHyphens().size());
    // Each soft hyphen stands at its recorded place, in front of the character at the
    // hyphenator's point, inside a Cyrillic word of five letters or more.
    const QList<int> points = Hyphenator::russian().softHyphenPositions(model);
    // Equal sizes are required before the loop, which indexes both lists together.
    ASSERT_EQ(points.size(), t.softHyphens().size());
    for (int k = 0; k < points.size(); ++k) {
        const int d = t.softHyphens()[k];
        EXPECT_EQ(shown[d], QChar(kShy));
        // Takes off the placeholder and the k soft hyphens inserted earlier. With prefix 1, the
        // third one (k = 2) at displayed offset 20 belongs to model offset 17.
        EXPECT_EQ(d - t.prefix() - k, points[k]);
        // A point is the index of the character after the break, so the one before it is at the
        // point minus one.
        const QChar before = model[points[k] - 1], after = model[points[k]];
        EXPECT_TRUE(before.script() == QChar::Script_Cyrillic &&
                    after.script() == QChar::Script_Cyrillic);
    }
    const int english = int(model.indexOf(QStringLiteral("English")));
    // The English words take 24 characters, so this window spans them and the comma that follows.
    for (int p : points) EXPECT_TRUE(p < english || p > english + 25) << p;

    // Includes t.length() itself, the position after the last character, where a cursor or a
    // selection may end.
    for (int m = 0; m <= t.length(); ++m) EXPECT_EQ(t.toModel(t.toDisplay(m)), m) << m;

    // Left alignment: no soft hyphens, even with the switch on.
    const BlockText left = styler({.align = TextAlign::left}).textOf(*block, 600);
    EXPECT_TRUE(left.softHyphens().isEmpty());
    EXPECT_EQ(left.span().toPlainText().count(QChar(kShy)), 0);
    // The indent does not depend on the alignment; only the soft hyphens go.
    EXPECT_EQ(left.prefix(), 1);
}

TEST(BlockStylerTest, OnlyNormalAndCiteParagraphsAreHyphenated) {
    const char* text = "Переносить аккуратно";
    const BlockStyler s = styler();
    // The same text in every row, so the kind of block alone decides. Alignment is justified by
    // default, which leaves normal and cite paragraphs as the hyphenated ones.
    const struct {
        BlockPtr block;
        bool hyphenated;
    } cases[] = {
        {para(text), true},
        {para(text, ParaKind::cite), true},
        {para(text, ParaKind::poem), false},
        {para(text, ParaKind::epigraph), false},
        {para(text, ParaKind::subtitle), false},
        {para(text, ParaKind::textAuthor), false},
        {makeHeading(1, {run(text)}), false},
        {makeHeading(3, {run(text)}), false},
    };
    for (const auto& c : cases) {
        const BlockText t = s.textOf(*c.block, 600);
        // The recorded list and the displayed text are checked separately, because the offset
        // mapping relies on them agreeing.
        EXPECT_EQ(!t.softHyphens().isEmpty(), c.hyphenated);
        EXPECT_EQ(t.span().toPlainText().contains(QChar(kShy)), c.hyphenated);
    }
}

TEST(BlockStylerTest, SoftHyphensFollowRunBoundaries) {
    // One word over three runs, with an empty run between; the breaks land in the right runs.
    Inline a = run("Пере"), empty = run(""), b = run("носи"), c = run("тельный");
    b.bold = true;
    const BlockPtr block = makeParagraph({a, empty, b, c});
    // Without an indent there is no placeholder, so the children are the runs alone.
    const BlockStyler noIndent = styler({.firstLineIndent = 0});
    const BlockText t = noIndent.textOf(*block, 600);
    EXPECT_EQ(t.prefix(), 0);
    // Four runs give three children: the empty run leaves no span.
    ASSERT_EQ(t.span().children.size(), 3);
    EXPECT_EQ(t.span().children[1].style.fontWeight, 700);
    EXPECT_EQ(stripped(t), QStringLiteral("Переносительный"));

    // The points are taken from the whole word, as hyphenating each run by itself would find other
    // breaks.
    const QList<int> points =
        Hyphenator::russian().softHyphenPositions(QStringLiteral("Переносительный"));
    ASSERT_FALSE(points.isEmpty());
    // Rebuild the expected pieces from the points.
    const int bounds[] = {0, 4, 8, 15};
    int inserted = 0;
    for (int r = 0; r < 3; ++r) {
        QString expected;
        for (int m = bounds[r]; m < bounds[r + 1]; ++m) {
            // A hyphen goes before the character at its point and into that character's run. A
            // break at 4 would therefore open the second run rather than close the first.
            if (points.contains(m)) {
                expected += QChar(kShy);
                ++inserted;
            }
            expected += QStringLiteral("Переносительный")[m];
        }
        EXPECT_EQ(t.span().children[r].text, expected) << r;
    }
    // Shows that every point fell inside one of the runs, so none was lost at a boundary.
    EXPECT_EQ(inserted, points.size());
    // Indent 0: displayed 0 is model 0.
    EXPECT_EQ(t.toModel(0), 0);
    EXPECT_EQ(t.toDisplay(0), 0);
    for (int m = 0; m <= t.length(); ++m) EXPECT_EQ(t.toModel(t.toDisplay(m)), m);
}

TEST(BlockStylerTest, ListItemsHangTheirMarkerOneStepPerLevel) {
    const BlockStyler s = styler();  // 18 px, first-line indent 1.5 em
    // The width of one list level, equal to the first-line indent: 27.
    const double step = 1.5 * 18;
    EXPECT_DOUBLE_EQ(s.listStep(), step);
    const auto item = [](ParaKind kind, int level, int marker) {
        return makeParagraph({run("\u2022 Pierre")}, kind, ListPlace{level, marker});
    };
    // An item starts at (level - 1) * 27 and hangs its marker over a further 27. A paragraph
    // without a marker starts where the item's text does, at 27 + 27 = 54 on level 2. Level 40 is
    // held at 6, so 5 * 27 = 135. A quoted item adds the cite margin of 1.5 em.
    const struct {
        const char* name;
        BlockPtr block;
        double left, hang;
        TextAlign align;
    } cases[] = {
        {"top-level item", item(ParaKind::normal, 1, 2), 0, step, TextAlign::justify},
        {"nested item", item(ParaKind::normal, 2, 2), step, step, TextAlign::justify},
        {"further paragraph of an item", item(ParaKind::normal, 2, 0), 2 * step, 0,
         TextAlign::justify},
        {"quoted item", item(ParaKind::cite, 1, 2), 1.5 * 18, step, TextAlign::justify},
        {"nested past six levels", item(ParaKind::normal, 40, 2), 5 * step, step,
         TextAlign::justify},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BlockStyle> st = s.styleOf(*c.block, 600);
        ASSERT_TRUE(st);
        // Inside a list the first-line indent is dropped although the setting is on, so there is
        // no placeholder either.
        EXPECT_DOUBLE_EQ(st->firstIndent, 0);
        EXPECT_DOUBLE_EQ(st->left, c.left);
        EXPECT_DOUBLE_EQ(st->hang, c.hang);
        EXPECT_EQ(st->align, c.align);
        EXPECT_EQ(s.textOf(*c.block, 600).prefix(), 0);
    }
    // Outside a list nothing hangs.
    EXPECT_DOUBLE_EQ(s.styleOf(*para("p"), 600)->hang, 0);
}

TEST(BlockStylerTest, AMarkersSpaceIsShownAsATabOnlyInTheFirstPiece) {
    const BlockStyler s = styler();
    // The marker length of 4 covers "12. " with its space. That space is the character shown as a
    // tab.
    const BlockPtr numbered =
        makeParagraph({run("12. "), run("Items"), run(" follow")}, ParaKind::normal, {1, 4});
    const BlockText t = s.textOf(*numbered, 600);
    EXPECT_EQ(t.span().toPlainText(), QStringLiteral("12.\tItems follow"));
    EXPECT_EQ(t.marker(), 4);
    // The tab replaces one character with one, so the offsets stay as they are.
    for (int m = 0; m <= t.length(); ++m) EXPECT_EQ(t.toModel(t.toDisplay(m)), m);
    // A marker without its space (an empty item), a marker in a piece that starts later and a
    // paragraph that only says it is in a list keep their spaces.
    EXPECT_EQ(s.textOf(*makeParagraph({run("\u2022")}, ParaKind::normal, {1, 2}), 600).marker(), 0);
    // Model range 4 to 16 is "Items follow", which starts after the marker.
    const BlockText later = s.textOf(*numbered, 600, 4, 16);
    EXPECT_EQ(later.marker(), 0);
    EXPECT_EQ(later.span().toPlainText(), QStringLiteral("Items follow"));
    EXPECT_EQ(s.textOf(*makeParagraph({run("a b")}, ParaKind::normal, {1, 0}), 600).marker(), 0);
}

TEST(BlockStylerTest, LineBreaksAreShownAsLineSeparatorsOneForOne) {
    // No indent and, in a poem, no soft hyphens, so any shift of offsets would come from the line
    // breaks.
    const BlockStyler s = styler({.firstLineIndent = 0});
    Inline bold = run("bold\nline");
    bold.bold = true;
    const BlockPtr poem =
        makeParagraph({run("glow\nHow sweet,\n"), bold, run("\n\nfree")}, ParaKind::poem);
    const BlockText t = s.textOf(*poem, 600);
    // Each newline becomes one U+2028, which breaks the line without ending the paragraph. Two in
    // a row stay two, so the blank line survives.
    EXPECT_EQ(t.span().toPlainText(),
              QStringLiteral("glow\u2028How sweet,\u2028bold\u2028line\u2028\u2028free"));
    EXPECT_EQ(t.length(), poem->text().size());
    // Stricter than a round trip: displayed and model offsets must be the same number.
    for (int m = 0; m <= t.length(); ++m) EXPECT_EQ(t.toDisplay(m), m);
}

TEST(BlockStylerTest, APieceShowsItsRangeWithOffsetsOfTheWholeBlock) {
    // Hyphenated Russian text cut into pieces: each maps the block's model offsets in its
    // range, only the first has the indent, and the words of each piece are hyphenated.
    const BlockStyler s = styler();
    const QString text =
        QString::fromUtf8("Электрификация всей страны продвигалась медленно,\nно неуклонно. ");
    // The runs meet after the second word, before the cut, so the first piece spans a run
    // boundary.
    const BlockPtr block = makeParagraph({Inline{text.left(20)}, Inline{text.mid(20)}});
    const BlockText whole = s.textOf(*block, 600);
    // One past the newline, so the line break belongs to the first piece and the second starts
    // with a word.
    const int cut = int(text.indexOf(u'\n')) + 1;
    const BlockText first = s.textOf(*block, 600, 0, cut);
    const BlockText second = s.textOf(*block, 600, cut, int(text.size()));
    EXPECT_EQ(first.prefix(), 1);
    EXPECT_EQ(second.prefix(), 0);
    // base() and end() are offsets in the whole block. The end of one piece is the base of the
    // next, with no gap or overlap.
    EXPECT_EQ(first.base(), 0);
    EXPECT_EQ(second.base(), cut);
    EXPECT_EQ(first.end(), cut);
    EXPECT_EQ(second.end(), text.size());
    EXPECT_FALSE(first.softHyphens().isEmpty());
    EXPECT_FALSE(second.softHyphens().isEmpty());
    // The cut lies between words, so the pieces together have exactly the breaks of the uncut
    // block.
    EXPECT_EQ(first.softHyphens().size() + second.softHyphens().size(), whole.softHyphens().size());
    // The line break at the end of a piece ends its text without an empty line after it.
    EXPECT_FALSE(first.span().toPlainText().contains(u'\u2028'));
    // The final newline is shown as a space rather than dropped, so the piece still has one
    // displayed character for it.
    EXPECT_TRUE(first.span().toPlainText().endsWith(u' '));
    // Both loops include the cut: it is the end of the first piece and the start of the second,
    // and each must map it back to itself.
    for (int m = 0; m <= cut; ++m) EXPECT_EQ(first.toModel(first.toDisplay(m)), m) << m;
    for (int m = cut; m <= text.size(); ++m) EXPECT_EQ(second.toModel(second.toDisplay(m)), m) << m;
    // Offsets outside a piece are held at its ends.
    EXPECT_EQ(second.toDisplay(0), 0);
    // Displayed offsets begin at 0 in each piece while model offsets count from the block's start,
    // so 0 here stands for the cut.
    EXPECT_EQ(second.toModel(0), cut);
    EXPECT_EQ(first.toModel(10000), cut);
}

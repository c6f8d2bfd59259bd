/*
 * Checks the in-memory book: blocks built from styled runs, the document that holds them with its
 * notes, pictures, contents and anchors, and the names of its enumerations. Blocks are made by
 * factory functions, handed around as shared pointers and told apart with blockAs. Several tests
 * compare addresses rather than values, because equal contents would not show whether a buffer was
 * shared or copied.
 */
#include "core/model/book_document.h"

#include <gtest/gtest.h>

#include "formats/book_format.h"
#include "formats/book_parse_exception.h"

namespace {
Inline run(const char* text) { return Inline{QString::fromUtf8(text)}; }
}  // namespace

TEST(BookModelTest, BlockTextJoinsRuns) {
    const auto para = makeParagraph({run("Hel"), run("lo")});
    EXPECT_EQ(para->text(), QStringLiteral("Hello"));
    EXPECT_EQ(para->text().at(3), QLatin1Char('l'));  // offset 3 lies in the second run
    EXPECT_EQ(makeHeading(2, {run("Part"), run(" One")})->text(), QStringLiteral("Part One"));
    // A null QString equals any empty one, so these lines check only that there is no text.
    EXPECT_EQ(makeImage(QStringLiteral("cover.jpg"))->text(), QString());
    EXPECT_EQ(makeBreak()->text(), QString());
    // Every break is the same shared object, so a block's address does not identify its place in a
    // book.
    EXPECT_EQ(makeBreak().get(), makeBreak().get());
    EXPECT_EQ(inlinesText({}), QString());
}

// A block keeps its runs without the spare room that building them left (appends, UTF-8
// decoding), and with the same texts; runs that are tight are not copied.
TEST(BookModelTest, BlocksHoldTheirRunsAtTheirSize) {
    QString grown = QStringLiteral("Prince Andrew");
    grown.reserve(4000);
    QString decoded = QString::fromUtf8("Война и мир, том первый");  // room for one unit a byte
    // Guards the test's own premise: the text takes 41 bytes in UTF-8 but only 23 code units, so
    // room for one unit a byte leaves 18 spare. Without that slack the capacity check below would
    // prove nothing.
    ASSERT_GT(decoded.capacity(), decoded.size() + 16);
    const QString tight(40, QChar(u't'));  // made at its size
    QList<Inline> runs{Inline{grown}, Inline{decoded}, Inline{tight}};
    runs[1].italic = true;
    runs.reserve(64);
    grown.clear();  // the runs are the only holders of their texts now
    decoded.clear();
    const QString text = inlinesText(runs);
    // Taken before the list is moved away below, to recognise the same buffer inside the blocks
    // later.
    const QChar* tightData = runs[2].text.constData();

    // Braced initialisers are evaluated left to right, so the paragraph gets its copy of the list
    // before the heading takes it over by move.
    const BlockPtr blocks[] = {makeParagraph(runs, ParaKind::cite),
                               makeHeading(2, std::move(runs))};
    for (const BlockPtr& block : blocks) {
        // blockAs gives null for a block of another type, so exactly one of the two pointers is
        // set in each round.
        const auto* paragraph = blockAs<ParagraphBlock>(block);
        const auto* heading = blockAs<HeadingBlock>(block);
        const QList<Inline>& kept = paragraph ? paragraph->inlines() : heading->inlines();
        EXPECT_EQ(block->text(), text);
        ASSERT_EQ(kept.size(), 3);
        // The list had room for 64 runs, and the block keeps room for just its 3.
        EXPECT_EQ(kept.capacity(), 3);
        EXPECT_TRUE(kept[1].italic);
        // A little slack is accepted, since an allocation may be rounded up. The 4000 units
        // reserved above would fail here.
        for (const Inline& run : kept) EXPECT_LE(run.text.capacity(), run.text.size() + 16);
        EXPECT_EQ(kept[2].text.constData(), tightData);
    }
    EXPECT_EQ(blockAs<ParagraphBlock>(blocks[0])->kind(), ParaKind::cite);
    EXPECT_EQ(blockAs<HeadingBlock>(blocks[1])->level(), 2);

    // A one-run block's text is its run's text, not a copy.
    const auto single = makeParagraph({Inline{QString::fromUtf8("Москва")}});
    EXPECT_EQ(single->text().constData(),
              blockAs<ParagraphBlock>(single)->inlines().front().text.constData());
}

TEST(BookModelTest, KindsAreToldApartByType) {
    const BlockPtr blocks[] = {makeParagraph({run("a")}, ParaKind::poem), makeHeading(1, {}),
                               makeImage(QStringLiteral("i")), makeBreak()};
    ASSERT_NE(blockAs<ParagraphBlock>(blocks[0]), nullptr);
    EXPECT_EQ(blockAs<ParagraphBlock>(blocks[0])->kind(), ParaKind::poem);
    EXPECT_EQ(blockAs<ParagraphBlock>(blocks[1]), nullptr);
    EXPECT_EQ(blockAs<HeadingBlock>(blocks[1])->level(), 1);
    EXPECT_EQ(blockAs<ImageBlock>(blocks[2])->imageKey(), QStringLiteral("i"));
    EXPECT_NE(blockAs<BreakBlock>(blocks[3]), nullptr);
}

TEST(BookModelTest, InlineTextForm) {
    Inline i{QStringLiteral("note")};
    i.bold = true;
    i.italic = true;
    i.link = QStringLiteral("n1");
    // Flags and link follow the quoted text in a fixed order, and those not set leave no trace, as
    // the next check shows.
    EXPECT_EQ(i.toString(), QStringLiteral("Inline(\"note\" b i ->n1)"));
    EXPECT_EQ(run("x").toString(), QStringLiteral("Inline(\"x\")"));
}

TEST(BookModelTest, CopyWithBlocksSharesTheRest) {
    BookMeta meta;
    meta.title = QStringLiteral("War and Peace");
    ImageMap images{{QStringLiteral("img"), QByteArray(1000, 'x')}};
    NoteMap notes{{QStringLiteral("n1"), {makeParagraph({run("note")})}}};
    const BookDocument doc(meta, {makeParagraph({run("a")})},
                           {TocEntry{QStringLiteral("I"), 1, 0, {}}}, notes,
                           {{QStringLiteral("a1"), 0}}, images);
    // Only the blocks differ in the copy, and the source document keeps its own single block.
    const BookDocument copy = doc.withBlocks({makeBreak(), makeBreak()});
    EXPECT_EQ(copy.blocks().size(), 2);
    EXPECT_EQ(doc.blocks().size(), 1);
    EXPECT_EQ(copy.meta(), doc.meta());
    // Implicit sharing: the picture bytes are the same buffer, not a copy.
    EXPECT_EQ(copy.images().value(QStringLiteral("img")).constData(),
              doc.images().value(QStringLiteral("img")).constData());
    // The same pointer on both sides: the note's block is shared, not rebuilt.
    EXPECT_EQ(copy.notes().value(QStringLiteral("n1")).front().get(),
              doc.notes().value(QStringLiteral("n1")).front().get());
    EXPECT_EQ(copy.toc(), doc.toc());
    EXPECT_EQ(copy.anchors(), doc.anchors());
}

TEST(BookModelTest, EnumerationNamesAndTextForms) {
    EXPECT_EQ(toString(BookFormat::fb2), QStringLiteral("BookFormat.fb2"));
    EXPECT_EQ(bookFormatName(BookFormat::fb2zip), QStringLiteral("fb2zip"));
    int index = 0;
    for (BookFormat f : kAllBookFormats) {
        // Ties each format's number to its place in the list, so reordering or renumbering either
        // one alone fails here.
        EXPECT_EQ(static_cast<int>(f), index++);
        EXPECT_EQ(bookFormatFromName(bookFormatName(f)), f);
    }
    // The list holds eight formats, numbered 0 to 7, so adding one means changing this count.
    EXPECT_EQ(index, 8);
    EXPECT_EQ(bookFormatFromName(QStringLiteral("mobi")), std::nullopt);
    EXPECT_EQ(toString(ParaKind::textAuthor), QStringLiteral("ParaKind.textAuthor"));
    EXPECT_EQ(paraKindFromName(QStringLiteral("epigraph")), ParaKind::epigraph);
    EXPECT_EQ(static_cast<int>(ParaKind::textAuthor), 5);
    // Names are matched by case, and an unknown one gives no value rather than a default kind.
    EXPECT_EQ(paraKindFromName(QStringLiteral("Normal")), std::nullopt);
    const BookParseException e(QStringLiteral("The EPUB has no text to read"));
    EXPECT_EQ(e.toString(), QStringLiteral("BookParseException: The EPUB has no text to read"));
    EXPECT_STREQ(e.what(), "The EPUB has no text to read");
}

TEST(BookModelTest, SameStyleComparesFlagsAndLinkNotText) {
    Inline a{QStringLiteral("one")};
    Inline b{QStringLiteral("two")};
    EXPECT_TRUE(sameStyle(a, b));
    // One flag or a link on one side alone is enough to make the styles differ, while the texts
    // differ throughout without effect.
    b.sup = true;
    EXPECT_FALSE(sameStyle(a, b));
    b.sup = false;
    b.link = QStringLiteral("n1");
    EXPECT_FALSE(sameStyle(a, b));
    a.link = QStringLiteral("n1");
    EXPECT_TRUE(sameStyle(a, b));
}

TEST(BookModelTest, AListPlaceKeepsItsMarkerInsideTheText) {
    const auto place = [](ListPlace list, const char* text) {
        // The block is a temporary, but the lambda returns its list place by value, so the result
        // outlives it.
        return ParagraphBlock({Inline{QString::fromUtf8(text)}}, ParaKind::normal, list).list();
    };
    // The second number is held between 0 and the length of the text: 2 fits "• item", but "•" is
    // one code unit, so 2 becomes 1. A first number below 1 resets both to 0.
    EXPECT_EQ(place({2, 2}, "• item"), (ListPlace{2, 2}));
    EXPECT_EQ(place({1, 2}, "•"), (ListPlace{1, 1}));  // the trimmed space
    EXPECT_EQ(place({0, 2}, "• item"), (ListPlace{0, 0}));
    EXPECT_EQ(place({-3, 2}, "• item"), (ListPlace{0, 0}));
    EXPECT_EQ(place({1, -1}, "• item"), (ListPlace{1, 0}));
    EXPECT_EQ(ParagraphBlock({}).list(), (ListPlace{}));
}

/*
 * Checks the two-way mapping between offsets in a block's model text and positions in its
 * displayed text, which may also hold a leading placeholder and soft hyphens. Small hand-built
 * BlockText objects pin down exact numbers, clamping and the search helper. Paragraphs styled by
 * BlockStyler then go through expectRoundTrip, which walks their offsets one by one: first the
 * Russian fixture under three settings, then a whole novel when the corpus is present.
 */
#include "reader/layout/block_text.h"

#include <gtest/gtest.h>

#include <QFile>

#include "base/await_task.h"
#include "formats/io/book_io.h"
#include "reader/layout/block_styler.h"
#include "test_support.h"

namespace {

// Every model offset maps to the displayed place of its own character and back. A line break
// is shown as U+2028 and the space after a list item's marker as a tab; every other character
// as itself.
void expectRoundTrip(const BlockText& t, const QString& model, const char* where) {
    const QString shown = t.span().toPlainText();
    // marker() counts displayed characters up to and including the space, so marker() 4 with
    // prefix() 1 puts the space at model offset 2. Without a marker, -1 matches no m.
    const int markerSpace = t.marker() > 0 ? t.marker() - 1 - t.prefix() : -1;
    int previous = -1;
    // The end offset is a valid position too, but has no character to compare. A failed ASSERT
    // leaves only this helper, so the calling loop goes on to its next block.
    for (int m = 0; m <= t.length(); ++m) {
        const int d = t.toDisplay(m);
        ASSERT_EQ(t.toModel(d), m) << where << " offset " << m;
        // Two model offsets may not share a display position; soft hyphens only leave gaps between
        // them.
        ASSERT_GT(d, previous) << where << " offset " << m;
        if (m < t.length()) {
            const QChar expected = m == markerSpace    ? QChar(u'\t')
                                   : model[m] == u'\n' ? QChar(u'\u2028')
                                                       : model[m];
            ASSERT_EQ(shown[d], expected) << where << " offset " << m;
            if (m == markerSpace) {
                ASSERT_EQ(model[m], u' ') << where;
            }
        }
        previous = d;
    }
    ASSERT_EQ(t.toDisplay(t.length()), shown.size()) << where;
}

// Russian paragraphs with runs of several styles, capitals, ё, Latin words, digits and
// Ukrainian letters.
QList<BlockPtr> russianBlocks() {
    auto r = [](const char* text) { return Inline{QString::fromUtf8(text)}; };
    Inline bold = r("Электрификация");
    bold.bold = true;
    Inline link = r("примечание");
    link.link = QStringLiteral("n1");
    Inline italic = r("всё-таки ");
    italic.italic = true;
    // The empty runs at the start, middle and end of one paragraph add no characters, so offsets
    // must run on unbroken across them.
    return {
        makeParagraph({r("Вечером мы долго разговаривали о путешествиях, "),
                       r("о дальних странах и о том, как непросто "),
                       r("возвращаться домой после долгой дороги.")}),
        makeParagraph({bold, r(" всей страны шла медленно, но "), italic, r("неуклонно; см. "),
                       link, r(".")}),
        makeParagraph({r("ПРОПИСНЫЕ БУКВЫ ПЕРЕНОСЯТСЯ ТАК ЖЕ, КАК СТРОЧНЫЕ.")}, ParaKind::cite),
        makeParagraph({r("Смешанный текст: Москва-river, Wi-Fi роутер и 2024 год, "
                         "а ещё ёлочные игрушки.")}),
        makeParagraph({r("Українською: перевірка, їжак, ґанок і Європа — чужие буквы "
                         "обрывают русские слова.")}),
        makeParagraph({r(""), r("Начало"), r(""), r("продолжение"), r("")}),
        makeParagraph({r("Кот")}),
        makeHeading(2, {r("Глава вторая, в которой ничего не переносится")}),
    };
}

}  // namespace

TEST(BlockTextTest, OffsetsMapBothWays) {
    // Model "абвгдеж" shown as [placeholder] а б [shy] в г [shy] д е ж.
    const BlockText t(TextSpan(), BlockStyle(), 1, {3, 6}, 7, false);
    const int toDisplay[][2] = {{-1, 1}, {0, 1}, {1, 2}, {2, 4},  {3, 5},
                                {4, 7},  {5, 8}, {6, 9}, {7, 10}, {99, 10}};
    for (const auto& c : toDisplay) EXPECT_EQ(t.toDisplay(c[0]), c[1]) << c[0];
    // On the way back a soft hyphen resolves to the letter after it: 3 and 4 both give 2.
    const int toModel[][2] = {{-3, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2},  {4, 2},  {5, 3},
                              {6, 4},  {7, 4}, {8, 5}, {9, 6}, {10, 7}, {11, 7}, {50, 7}};
    for (const auto& c : toModel) EXPECT_EQ(t.toModel(c[0]), c[1]) << c[0];
}

TEST(BlockTextTest, WithoutPrefixOrSoftHyphens) {
    const BlockText plain(TextSpan(), BlockStyle(), 0, {}, 5, false);
    for (int m = 0; m <= 5; ++m) {
        EXPECT_EQ(plain.toDisplay(m), m);
        EXPECT_EQ(plain.toModel(m), m);
    }
    EXPECT_EQ(plain.toModel(6), 5);
    EXPECT_EQ(plain.toDisplay(-2), 0);

    // The last argument makes the block synthetic, and both directions then give 0 despite the
    // prefix, hyphen and length passed here.
    const BlockText synthetic(TextSpan(), BlockStyle(), 1, {2}, 4, true);
    for (int k = -1; k < 8; ++k) {
        EXPECT_EQ(synthetic.toDisplay(k), 0);
        EXPECT_EQ(synthetic.toModel(k), 0);
    }
}

// The result is the index of the first element not below the value: 4 finds the earlier of its two
// entries, 1, and 10 gives the list's size, 4.
TEST(BlockTextTest, LowerBound) {
    const QList<int> list{2, 4, 4, 9};
    const int cases[][2] = {{0, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 3}, {9, 3}, {10, 4}};
    for (const auto& c : cases) EXPECT_EQ(BlockText::_lowerBound(list, c[0]), c[1]) << c[0];
    EXPECT_EQ(BlockText::_lowerBound({}, 5), 0);
}

TEST(BlockTextTest, RoundTripOverRussianParagraphs) {
    const QList<BlockPtr> blocks = russianBlocks();
    NoteMap notes;
    notes.insert(QStringLiteral("n1"), {});
    const BookDocument doc(BookMeta{}, blocks, {}, notes);
    int hyphens = 0;
    for (const ReaderSettingsChanges& changes :
         {ReaderSettingsChanges{}, ReaderSettingsChanges{.firstLineIndent = 0},
          ReaderSettingsChanges{.align = TextAlign::left}}) {
        const BlockStyler styler(doc, ReaderSettings().copyWith(changes), 1);
        for (int i = 0; i < blocks.size(); ++i) {
            const BlockText t = styler.textOf(*blocks[i], 500);
            hyphens += t.softHyphens().size();
            // The qPrintable pointer lives only until the end of this statement, so the label is
            // built inside the call.
            expectRoundTrip(t, blocks[i]->text(), qPrintable(QStringLiteral("block %1").arg(i)));
        }
    }
    EXPECT_GT(hyphens, 20);  // the fixture exercises soft hyphens, not only plain offsets
}

TEST(BlockTextTest, RoundTripOverEveryParagraphOfWarAndPeace) {
    const QString path =
        testing_support::corpusDir() + QStringLiteral("/war-and-peace/war-and-peace.se.epub");
    // An empty corpus directory would turn the path into one at the filesystem root, hence the
    // separate check.
    if (testing_support::corpusDir().isEmpty() || !QFile::exists(path))
        GTEST_SKIP() << "corpus absent";
    const BookDocument doc =
        awaitTask(parseBook(testing_support::readFileBytes(path), BookFormat::epub, path));
    ASSERT_GT(doc.blocks().size(), 1000);
    const BlockStyler styler(doc, ReaderSettings(), 1);
    qint64 offsets = 0;
    for (int i = 0; i < doc.blocks().size(); ++i) {
        const Block& block = *doc.blocks()[i];
        const BlockText t = styler.textOf(block, 560);
        // Synthetic blocks map everything to 0, so they cannot round-trip.
        if (t.synthetic()) continue;
        expectRoundTrip(t, block.text(), qPrintable(QStringLiteral("block %1").arg(i)));
        offsets += t.length() + 1;
    }
    // Fails if so many blocks were skipped that the loop proved little.
    EXPECT_GT(offsets, 3'000'000);
}

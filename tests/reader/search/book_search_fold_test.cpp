#include "reader/search/book_search_fold.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

TEST(FoldForSearchTest, FoldsCaseAccentsSpacesAndInvisibleCharacters) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        // Case and ё.
        {"Ёлка ёж", "елка еж"},
        {"ПРИВЕТ, Мир", "привет, мир"},
        {"ABC xyz", "abc xyz"},
        // Letters that fold to more or fewer code units, also beyond the first plane.
        {"İstanbul", "istanbul"},
        {"Straße STRAẞE", "strasse strasse"},
        {"ﬁne ﬀ", "fine ff"},
        {"Ǆemal", "dzemal"},
        {"𐐀x", "𐐨x"},
        {"ΆΣΟΣ ς", "ασοσ σ"},
        {"Ｗａｒ", "war"},
        // Accents, precomposed or written after the letter; a mark with no letter before it.
        {"Natásha", "natasha"},
        {"Nata\u0301sha Rostóv", "natasha rostov"},
        {"\u0301a", "a"},
        {"❤\uFE0F", "❤"},
        // Cyrillic letters of their own stay, in either spelling; ѝ and ѐ are и and е.
        {"йод Й и\u0306", "йод й й"},
        {"ї і\u0308 Ў", "ї ї ў"},
        {"ѝ ѐ е\u0308", "и е е"},
        // Every run of white space is one space; joiners and soft hyphens are left out.
        {"a\u00A0b\u2009\u200Ac", "a b c"},
        {"a \n\t b", "a b"},
        {"Ros\u2060tov\u200B\u00AD\u200D", "rostov"},
    };
    for (const auto& c : cases) {
        const QString text = u(c.text);
        EXPECT_EQ(foldForSearch(text), u(c.folded)) << c.text;
        EXPECT_EQ(foldForSearchWithMap(text).text, u(c.folded)) << c.text;
    }
}

// Each folded unit leads back to the characters it came from: a mark to its letter, a run of
// spaces to its one space, both halves of a pair to the pair, a letter that became two to
// itself twice; left-out joiners to nothing.
TEST(FoldForSearchTest, EveryUnitLeadsBackToTheCharactersItCameFrom) {
    const QString text = u("Nata\u0301ß\u2060\u00A0\u2009𐐀b");
    const SearchFold fold = foldForSearchWithMap(text);
    EXPECT_EQ(fold.text, u("natass 𐐨b"));
    EXPECT_EQ(fold.from, (std::vector<int>{0, 1, 2, 3, 5, 5, 7, 9, 9, 11}));
    EXPECT_EQ(fold.to, (std::vector<int>{1, 2, 3, 5, 6, 6, 9, 11, 11, 12}));
}

// Texts made at random of the characters that fold in special ways: the fold with its map is
// the plain fold, never longer than kSearchFoldGrowth units a unit, and its ranges go forward
// inside the text.
TEST(FoldForSearchTest, TheMapAndThePlainFoldAgreeOnAnyText) {
    const char16_t pool[] = {u'a',   u'B',   u' ',   0x00A0, 0x2009, 0x2060, 0x0301, 0x0308, 0x0306,
                             0x0438, 0x0418, 0x00DF, 0xFB03, 0x0130, 0xD801, 0xDC00, 0xD83D, 0xDE00,
                             0x200D, u'\n',  0x0451, 0x0456, 0xAC00, 0xFE0F, 0x0000};
    QRandomGenerator random(7);
    for (int round = 0; round < 20'000; ++round) {
        QString text;
        for (int i = random.bounded(12); i > 0; --i)
            text += QChar(pool[random.bounded(int(std::size(pool)))]);
        const SearchFold fold = foldForSearchWithMap(text);
        ASSERT_EQ(fold.text, foldForSearch(text)) << round;
        ASSERT_LE(fold.text.size(), text.size() * kSearchFoldGrowth);
        ASSERT_EQ(fold.from.size(), size_t(fold.text.size()));
        ASSERT_EQ(fold.to.size(), size_t(fold.text.size()));
        for (size_t i = 0; i < fold.from.size(); ++i) {
            ASSERT_LT(fold.from[i], fold.to[i]) << round;
            ASSERT_LE(fold.to[i], text.size()) << round;
            if (i > 0) {
                ASSERT_LE(fold.from[i - 1], fold.from[i]) << round;
            }
        }
    }
}

}  // namespace

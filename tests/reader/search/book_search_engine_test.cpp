#include "reader/search/book_search_engine.h"

#include <gtest/gtest.h>

#include "base/await_task.h"
#include "core/model/block.h"
#include "core/model/book_document.h"
#include "reader/search/search_hit_support.h"

namespace {

using search_test::hitAt;

QString u(const char* text) { return QString::fromUtf8(text); }

BlockPtr para(const QString& text) { return makeParagraph({Inline{text}}); }
BlockPtr heading(const QString& text) { return makeHeading(1, {Inline{text}}); }

QList<int> offsetsOf(const SearchResult& result) {
    QList<int> offsets;
    for (const SearchHit& hit : result.hits) offsets << hit.offset;
    return offsets;
}

TEST(FindMatchesTest, YoAndYeMatchEachOtherBothWays) {
    const QStringList texts{u("еж и Еж"), u("Ёж"), u("ёжик"), u("уж")};
    const SearchResult yo = findMatches(texts, u("ёж"));
    ASSERT_EQ(yo.hits.size(), 4);
    EXPECT_EQ(yo.hits[0].match, u("еж"));
    EXPECT_EQ(yo.hits[1].match, u("Еж"));
    EXPECT_EQ(yo.hits[2].match, u("Ёж"));
    EXPECT_EQ(yo.hits[3].match, u("ёж"));
    const SearchResult ye = findMatches(texts, u("Еж"));
    EXPECT_EQ(ye, yo);
}

TEST(FindMatchesTest, MatchesNeverOverlapAndStayInsideOneBlock) {
    const SearchResult two = findMatches({u("аааа")}, u("аа"));
    EXPECT_EQ(offsetsOf(two), (QList<int>{0, 2}));
    for (const SearchHit& hit : two.hits) EXPECT_EQ(hit.length, 2);
    // A phrase across two blocks is not found.
    EXPECT_TRUE(findMatches({u("the end of"), u("the line")}, u("of the")).hits.isEmpty());
    // Blocks shorter than the query are passed over; the block index counts them.
    const SearchResult later = findMatches({u("a"), QString(), u("xx war and peace")}, u("war"));
    ASSERT_EQ(later.hits.size(), 1);
    EXPECT_EQ(later.hits[0].block, 2);
    EXPECT_EQ(later.hits[0].offset, 3);
}

TEST(FindMatchesTest, AnEmptyQueryFindsNothing) {
    EXPECT_EQ(findMatches({u("text")}, QString()), SearchResult{});
    EXPECT_EQ(findMatches({u("text   ")}, u("   ")), SearchResult{});
    // The query is trimmed.
    EXPECT_EQ(findMatches({u("a text")}, u("  text\n")).hits.size(), 1);
}

TEST(FindMatchesTest, FiveHundredMatchesAreAllShownOneMoreIsTruncated) {
    const struct {
        int matches;
        int hits;
        bool truncated;
    } cases[] = {{499, 499, false}, {500, 500, false}, {501, 500, true}, {2000, 500, true}};
    for (const auto& c : cases) {
        QStringList texts;
        for (int i = 0; i < c.matches; ++i) texts << u("a cat here");
        const SearchResult result = findMatches(texts, u("cat"));
        EXPECT_EQ(result.hits.size(), c.hits) << c.matches;
        EXPECT_EQ(result.truncated, c.truncated) << c.matches;
    }
}

TEST(FindMatchesTest, TheContextHoldsFortyCodeUnitsEachSideWithLineBreaksAsSpaces) {
    const QString pad60 = QString(59, QLatin1Char('x')) + QLatin1Char('\n');
    const QString text =
        QString(10, QLatin1Char('y')) + u("needle") + pad60 + u("needle") + QStringLiteral("\nend");
    const SearchResult result = findMatches({text}, u("needle"));
    ASSERT_EQ(result.hits.size(), 2);
    const SearchHit& early = result.hits[0];
    EXPECT_EQ(early.offset, 10);
    EXPECT_EQ(early.before, QString(10, QLatin1Char('y')));
    // One word longer than the context: cut inside it.
    EXPECT_EQ(early.after.size(), kSearchContext);
    const SearchHit& late = result.hits[1];
    EXPECT_EQ(late.offset, 76);
    // Nothing of the cut word is shown before it.
    EXPECT_EQ(late.before, QString());
    EXPECT_EQ(late.after, QStringLiteral(" end"));
    EXPECT_EQ(late.match, u("needle"));
    // Line breaks read as spaces.
    const SearchResult lines = findMatches({u("a poem\nof two\nlines")}, u("two"));
    ASSERT_EQ(lines.hits.size(), 1);
    EXPECT_EQ(lines.hits[0].before, u("a poem of "));
    EXPECT_EQ(lines.hits[0].after, u(" lines"));
}

// The context begins where a word (or the punctuation before it) begins and ends where a word
// ends, never with a piece of one.
TEST(FindMatchesTest, TheContextBeginsAndEndsAtWords) {
    const QString text =
        u("Prince Andrew looked at her and said, “Wait a moment,” and then he "
          "turned away from the window slowly.");
    const SearchResult result = findMatches({text}, u("moment"));
    ASSERT_EQ(result.hits.size(), 1);
    const SearchHit& hit = result.hits[0];
    EXPECT_EQ(hit.before, u("Andrew looked at her and said, “Wait a "));
    EXPECT_EQ(hit.after, u(",” and then he turned away from the"));
    EXPECT_LE(hit.before.size(), kSearchContext);
    EXPECT_LE(hit.after.size(), kSearchContext);
    const QString shown = hitText(hit, text.size()).text;
    EXPECT_EQ(shown, u("…Andrew looked at her and said, “Wait a moment,” and then he turned away "
                       "from the…"));
    // The first cut falls inside "said": the context begins at the quote after it.
    const SearchResult quoted =
        findMatches({u("so then he said, “Wait a minute, my dear sirs,” and left")}, u("left"));
    ASSERT_EQ(quoted.hits.size(), 1);
    EXPECT_EQ(quoted.hits[0].before, u("“Wait a minute, my dear sirs,” and "));
}

TEST(FindMatchesTest, TheContextNeverCutsACharacterOfTwoCodeUnits) {
    // "😀" is two code units; put one where each cut of 40 would fall.
    const QString smile = u("😀");
    const QString text = smile + QString(39, QLatin1Char('a')) + u("key") +
                         QString(39, QLatin1Char('b')) + smile + u("tail");
    const SearchResult result = findMatches({text}, u("key"));
    ASSERT_EQ(result.hits.size(), 1);
    const SearchHit& hit = result.hits[0];
    EXPECT_EQ(hit.offset, 41);
    EXPECT_FALSE(hit.before.front().isLowSurrogate());
    EXPECT_FALSE(hit.after.back().isHighSurrogate());
    EXPECT_EQ(hit.before, QString(39, QLatin1Char('a')));
    EXPECT_EQ(hit.after, QString(39, QLatin1Char('b')));
}

TEST(FindMatchesTest, TheDottedCapitalIMatchesIWithValidOffsets) {
    const QStringList texts{u("İİ istanbul İstanbul")};
    for (const char* query : {"istanbul", "İstanbul", "ISTANBUL"}) {
        const SearchResult result = findMatches(texts, u(query));
        EXPECT_EQ(offsetsOf(result), (QList<int>{3, 12})) << query;
        for (const SearchHit& hit : result.hits) EXPECT_EQ(hit.length, 8) << query;
    }
    EXPECT_EQ(findMatches(texts, u("ii")).hits.size(), 1);
}

// A hit's offset and length cover exactly the characters of the book that matched, however
// they are written: accents precomposed or after their letter, a letter that folds to two,
// invisible joiners, kinds of spaces, characters of two code units.
TEST(FindMatchesTest, AHitCoversExactlyTheCharactersThatMatched) {
    const struct {
        const char* text;
        const char* query;
        QStringList matches;  // as written in the text, in order
    } cases[] = {
        {"said Natásha.", "Natasha", {"Natásha"}},
        {"said Nata\u0301sha.", "natasha", {"Nata\u0301sha"}},
        {"said Natasha.", "Natásha", {"Natasha"}},
        // A mark right after the match belongs to its last letter.
        {"a cafe\u0301 noir", "cafe", {"cafe\u0301"}},
        {"Straße, STRASSE", "strasse", {"Straße", "STRASSE"}},
        {"Grüße", "grusse", {"Grüße"}},
        // Half of a letter that folds to two is the whole letter, and is found once.
        {"ß", "s", {"ß"}},
        {"ssß", "ss", {"ss", "ß"}},
        {"the ﬁnal", "final", {"ﬁnal"}},
        {"Ёлка и ёлка", "елка", {"Ёлка", "ёлка"}},
        {"Count Ros\u2060tov", "rostov", {"Ros\u2060tov"}},
        {"Count\u00A0Rostov", "count rostov", {"Count\u00A0Rostov"}},
        {"Count\u2009\u200A Rostov", "Count  Rostov", {"Count\u2009\u200A Rostov"}},
        {"war\nand peace", "war and", {"war\nand"}},
        {"𐐀𐐁 x", "𐐨𐐩", {"𐐀𐐁"}},
        {"a😀b", "😀B", {"😀b"}},
        // й is not и, written either way.
        {"мой мои", "мой", {"мой"}},
        {"мои\u0306 мои", "мой", {"мои\u0306"}},
    };
    for (const auto& c : cases) {
        const QString text = u(c.text);
        const SearchResult result = findMatches({text}, u(c.query));
        QStringList found;
        for (const SearchHit& hit : result.hits) {
            found << text.mid(hit.offset, hit.length);
            EXPECT_EQ(hit.match, text.mid(hit.offset, hit.length)) << c.text;
        }
        QStringList expected;
        for (const QString& m : c.matches) expected << m;
        EXPECT_EQ(found, expected) << c.text << " / " << c.query;
    }
}

TEST(SearchBlocksTest, RunsInAWorkerWithTheSameResult) {
    const QStringList texts{u("one needle"), u("two needles")};
    const SearchResult result = awaitTask(searchBlocks(texts, u("needle")));
    EXPECT_EQ(result, findMatches(texts, u("needle")));
    EXPECT_EQ(result.hits.size(), 2);
}

TEST(SearchTextsTest, OneTextPerBlockInOrderPicturesAndBreaksEmpty) {
    const BookDocument document({}, {heading(u("Chapter")), para(u("Text")), makeImage(u("p")),
                                     makeBreak(), para(u("More"))});
    EXPECT_EQ(searchTextsOf(document),
              (QStringList{u("Chapter"), u("Text"), QString(), QString(), u("More")}));
}

TEST(HitTextTest, EllipsesStandWhereTheBlockGoesOnBeyondTheContext) {
    const struct {
        SearchHit hit;
        qsizetype blockLength;
        const char* text;
        int matchStart;
    } cases[] = {
        // The context is the whole block.
        {hitAt(0, 2, "a ", "needle", " b"), 10, "a needle b", 2},
        // Text left out before the context, and after it.
        {hitAt(0, 7, "a ", "needle", " b"), 15, "…a needle b", 3},
        {hitAt(0, 2, "a ", "needle", " b"), 11, "a needle b…", 2},
        {hitAt(0, 5, "", "needle", ""), 20, "…needle…", 1},
        // A match at the very start and end of its block.
        {hitAt(0, 0, "", "needle", ""), 6, "needle", 0},
    };
    for (const auto& c : cases) {
        const HitText shown = hitText(c.hit, c.blockLength);
        EXPECT_EQ(shown.text, u(c.text)) << c.text;
        EXPECT_EQ(shown.matchStart, c.matchStart) << c.text;
    }
}

}  // namespace

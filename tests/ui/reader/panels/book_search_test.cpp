#include "ui/reader/panels/book_search.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include "base/await_task.h"
#include "base/completion.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/spinner.h"
#include "ui/common/kit/text_field.h"
#include "ui/reader/panels/book_search_fold.h"
#include "ui/reader/panels/search_handler.h"
#include "ui/reader/panels_test_support.h"
#include "ui/reader/reader_test_support.h"

namespace {

using namespace std::chrono_literals;
using panels_test::FakeReader;
using panels_test::heading;
using panels_test::para;

QString u(const char* text) { return QString::fromUtf8(text); }

QList<int> offsetsOf(const SearchResult& result) {
    QList<int> offsets;
    for (const SearchHit& hit : result.hits) offsets << hit.offset;
    return offsets;
}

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

TEST(ChapterLinesTest, AHitsChapterLineNamesItsPartsToo) {
    const QList<TocEntry> toc{
        TocEntry{u("Book One"), 1, 2, {TocEntry{u("I"), 2, 3, {}}, TocEntry{u("II"), 2, 6, {}}}},
        TocEntry{
            u("Book Two\n1806"),
            1,
            10,
            {TocEntry{
                u("I"), 2, 10, {TocEntry{u("Scene"), 3, 12, {TocEntry{u("Deep"), 4, 13, {}}}}}}}},
        TocEntry{u("  "), 1, 20, {TocEntry{u(" V "), 2, 21, {}}}},
        TocEntry{u("Epilogue"), 1, 30, {}},
    };
    const ChapterLines lines(toc);
    const struct {
        int block;
        const char* line;
    } cases[] = {
        {0, ""},  // before the first entry
        {-1, ""},
        {2, "Book One"},
        {4, "Book One · I"},
        {9, "Book One · II"},
        // An entry and the first of its children at one block: the child.
        {10, "Book Two. 1806 · I"},
        // At most three titles, the nearest ones.
        {13, "I · Scene · Deep"},
        // A title that is empty is left out.
        {25, "V"},
        {99, "Epilogue"},
    };
    for (const auto& c : cases) EXPECT_EQ(lines.lineOf(c.block), u(c.line)) << c.block;
    EXPECT_EQ(ChapterLines({}).lineOf(5), QString());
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

// The panel in a sheet over a fake reader, with manual time and a runner that tests control.
struct Panel {
    // The time and the reader outlive the window that holds the panel.
    ManualScheduler time;
    std::unique_ptr<FakeReader> reader;
    reader_test::Window window{{800, 900}};
    struct Call {
        QStringList texts;
        QString query;
    };
    QList<Call> calls;
    // Completes each call; by default the real search at once.
    std::function<QCoro::Task<SearchResult>(QStringList, QString)> answer;
    std::shared_ptr<reader_test::Running> running;
    SearchPanel* panel = nullptr;

    explicit Panel(BookDocument document) {
        reader = std::make_unique<FakeReader>(std::move(document));
        SearchPanelOptions options;
        options.scheduler = &time;
        options.runner = [this](QStringList texts, QString query) {
            calls.append({texts, query});
            if (answer) return answer(texts, query);
            return searchBlocks(texts, query);
        };
        running = reader_test::start(openSearch(window.screen, *reader, options));
        ReaderSheetFrame* frame = panels_test::waitForSheet(window.root);
        panel = frame ? qobject_cast<SearchPanel*>(frame->content()) : nullptr;
    }

    void type(const QString& text) { QTest::keyClicks(panel->field()->lineEdit(), text); }
    void clear() { panel->field()->lineEdit()->clear(); }
    void enter() { QTest::keyClick(panel->field()->lineEdit(), Qt::Key_Return); }
    bool settled() {
        return reader_test::waitFor([&] { return !panel->busy(); });
    }
};

BookDocument chapters() {
    return BookDocument(
        {},
        {heading(u("  First chapter  ")), para(u("A needle in the hay.")), heading(u("Second")),
         para(u("Another needle, and a needle."))},
        {TocEntry{u("  First chapter  "), 1, 0, {}}, TocEntry{u("Second"), 1, 2, {}}});
}

TEST(SearchPanelTest, OpensWithAnEmptyFieldThatHasTheKeysAndSaysWhatToDo) {
    Panel p(chapters());
    ASSERT_NE(p.panel, nullptr);
    EXPECT_EQ(p.reader->menuHidden, 1);
    auto* sheet = panels_test::waitForSheet(p.window.root);
    EXPECT_EQ(sheet->titleLabel()->text(), u("Search in book"));
    QLineEdit* edit = p.panel->field()->lineEdit();
    EXPECT_EQ(edit->objectName(), u("search-field"));
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(edit->placeholderText(), u("What to look for"));
    EXPECT_TRUE(reader_test::waitFor([&] { return edit->hasFocus(); }));
    EXPECT_EQ(p.panel->shownPart(), u("message"));
    EXPECT_EQ(p.panel->message()->text(),
              u("Enter a word or phrase — I'll go through the whole book."));
}

TEST(SearchPanelTest, ShortQueriesStartNoWorkerAndClearingStartsAgain) {
    Panel p(chapters());
    const QString start = u("Enter a word or phrase — I'll go through the whole book.");
    const QString tooShort = u("Enter at least two characters.");
    const struct {
        const char* typed;
        const QString& shown;
    } cases[] = {{"a", tooShort}, {" a ", tooShort}, {"   ", start}};
    for (const auto& c : cases) {
        p.clear();
        p.type(u(c.typed));
        p.time.advance(SearchPanel::kDebounce);
        EXPECT_EQ(p.panel->message()->text(), c.shown) << c.typed;
        p.enter();
        EXPECT_EQ(p.panel->message()->text(), c.shown) << c.typed;
        EXPECT_FALSE(p.panel->busy());
    }
    EXPECT_TRUE(p.calls.isEmpty());
    p.type(u("x"));
    p.time.advance(SearchPanel::kDebounce);
    EXPECT_EQ(p.panel->message()->text(), tooShort);
    p.clear();
    p.time.advance(SearchPanel::kDebounce);
    EXPECT_EQ(p.panel->message()->text(), start);
    EXPECT_TRUE(p.calls.isEmpty());
}

TEST(SearchPanelTest, TypingSearchesOnce350msAfterTheLastKey) {
    Panel p(chapters());
    p.type(u("nee"));
    p.time.advance(300ms);
    p.type(u("d"));
    p.time.advance(349ms);
    EXPECT_TRUE(p.calls.isEmpty());
    p.time.advance(1ms);
    ASSERT_TRUE(p.settled());
    ASSERT_EQ(p.calls.size(), 1);
    EXPECT_EQ(p.calls[0].query, u("need"));
    // The texts of every block, made once.
    EXPECT_EQ(p.calls[0].texts.size(), 4);
    ASSERT_TRUE(p.panel->result());
    EXPECT_EQ(p.panel->result()->hits.size(), 3);
    EXPECT_EQ(p.panel->shownPart(), u("hits"));
}

TEST(SearchPanelTest, EnterSearchesAtOnceAndTheWaitingKeyRepeatsIt) {
    Panel p(chapters());
    p.type(u("needle"));
    p.enter();
    ASSERT_TRUE(p.settled());
    ASSERT_EQ(p.calls.size(), 1);
    p.time.advance(SearchPanel::kDebounce);
    ASSERT_TRUE(p.settled());
    ASSERT_EQ(p.calls.size(), 2);
    EXPECT_EQ(p.calls[1].query, u("needle"));
}

TEST(SearchPanelTest, OnlyTheNewestRunChangesThePanelAndTheOldHitsStayMeanwhile) {
    Panel p(chapters());
    p.type(u("needle"));
    p.enter();
    ASSERT_TRUE(p.settled());
    ASSERT_EQ(p.panel->result()->hits.size(), 3);

    // Two runs that wait until released, released in the wrong order.
    Completion<SearchResult> first, second;
    int started = 0;
    p.answer = [&](QStringList, QString) -> QCoro::Task<SearchResult> {
        Completion<SearchResult>& mine = started++ == 0 ? first : second;
        SearchResult r = co_await mine;
        co_return r;
    };
    p.clear();
    p.type(u("hay"));
    p.enter();
    EXPECT_TRUE(p.panel->busy());
    EXPECT_TRUE(p.panel->fieldSpinner()->isVisible());
    // The previous hits stay with the circle in the field.
    EXPECT_EQ(p.panel->shownPart(), u("hits"));
    p.clear();
    p.type(u("another"));
    p.enter();
    SearchResult newest;
    newest.hits.append(SearchHit{3, 0, 7, {}, u("Another"), u(" needle")});
    second.complete(newest);
    ASSERT_TRUE(p.settled());
    EXPECT_EQ(p.panel->query(), u("another"));
    EXPECT_EQ(*p.panel->result(), newest);
    first.complete(findMatches(p.calls[1].texts, u("hay")));
    reader_test::settle();
    EXPECT_EQ(*p.panel->result(), newest);
    EXPECT_FALSE(p.panel->fieldSpinner()->isVisible());
}

TEST(SearchPanelTest, AFailedWorkerEndsTheBusyStateAndSaysSo) {
    Panel p(chapters());
    p.answer = [](QStringList, QString) -> QCoro::Task<SearchResult> {
        throw std::bad_alloc();
        co_return SearchResult{};
    };
    p.type(u("needle"));
    p.enter();
    ASSERT_TRUE(p.settled());
    EXPECT_FALSE(p.panel->fieldSpinner()->isVisible());
    ASSERT_TRUE(p.panel->failure());
    EXPECT_EQ(p.panel->shownPart(), u("message"));
    EXPECT_TRUE(p.panel->message()->text().startsWith(u("I couldn't search the book: ")))
        << p.panel->message()->text().toStdString();
    // The next run that works clears it.
    p.answer = nullptr;
    p.enter();
    ASSERT_TRUE(p.settled());
    EXPECT_FALSE(p.panel->failure());
    EXPECT_EQ(p.panel->shownPart(), u("hits"));
}

TEST(SearchPanelTest, NothingFoundSaysSo) {
    Panel p(chapters());
    p.type(u("missing"));
    p.enter();
    ASSERT_TRUE(p.settled());
    EXPECT_EQ(p.panel->shownPart(), u("message"));
    EXPECT_EQ(p.panel->message()->text(), u("Nothing found"));
}

TEST(SearchPanelTest, MoreThanFiveHundredMatchesShowTheTruncationLine) {
    for (int matches : {500, 501}) {
        QList<BlockPtr> blocks;
        for (int i = 0; i < matches; ++i) blocks << para(u("a cat sat"));
        Panel p(BookDocument({}, blocks));
        p.type(u("cat"));
        p.enter();
        ASSERT_TRUE(p.settled());
        // The rows come a few dozen at a time.
        EXPECT_LT(p.panel->hitList()->model()->rowCount(), 500);
        ASSERT_TRUE(reader_test::waitFor([&] { return p.panel->hitsComplete(); }));
        EXPECT_EQ(p.panel->hitList()->model()->rowCount(), 500) << matches;
        EXPECT_EQ(p.panel->truncationLine()->isVisible(), matches > 500) << matches;
        if (matches > 500) {
            EXPECT_EQ(p.panel->truncationLine()->text(),
                      u("Lots of matches: showing the first 500"));
        }
    }
}

TEST(SearchPanelTest, HitRowsShowTheirChapterAndContextWithEllipsesWhereTextGoesOn) {
    const QString longBefore = QString(60, QLatin1Char('x'));
    Panel p(BookDocument(
        {},
        {heading(u("  First chapter  ")), para(u("short needle end")),
         para(longBefore + u("needle") + QString(45, QLatin1Char('y'))), para(u("needle"))},
        {TocEntry{u("  First chapter  "), 1, 0, {}}}));
    p.type(u("needle"));
    p.enter();
    ASSERT_TRUE(p.settled());
    QAbstractItemModel* model = p.panel->hitList()->model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(0, 0).data(SearchPanel::kKeyRole).toString(), u("search-hit-0"));
    EXPECT_EQ(model->index(2, 0).data(SearchPanel::kKeyRole).toString(), u("search-hit-2"));
    EXPECT_EQ(model->index(0, 0).data().toString(), u("short needle end"));
    EXPECT_EQ(model->index(1, 0).data().toString(), u("…") + QString(40, QLatin1Char('x')) +
                                                        u("needle") +
                                                        QString(40, QLatin1Char('y')) + u("…"));
    EXPECT_EQ(model->index(2, 0).data().toString(), u("needle"));
    // The chapter line is the chapter's title, trimmed.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(model->index(row, 0).data(SearchPanel::kChapterRole).toString(),
                  u("First chapter"));
}

TEST(SearchPanelTest, HitRowsNameTheChapterWithItsPart) {
    Panel p(BookDocument(
        {},
        {heading(u("Book Three")), heading(u("V")), para(u("“Natásha!” cried the countess.")),
         heading(u("VI")), para(u("And Nata\u0301sha ran."))},
        {TocEntry{
            u("Book Three"), 1, 0, {TocEntry{u("V"), 2, 1, {}}, TocEntry{u("VI"), 2, 3, {}}}}}));
    p.type(u("natasha"));
    p.enter();
    ASSERT_TRUE(p.settled());
    QAbstractItemModel* model = p.panel->hitList()->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data(SearchPanel::kChapterRole).toString(), u("Book Three · V"));
    EXPECT_EQ(model->index(1, 0).data(SearchPanel::kChapterRole).toString(), u("Book Three · VI"));
    EXPECT_EQ(model->index(0, 0).data().toString(), u("“Natásha!” cried the countess."));
    EXPECT_EQ(p.panel->result()->hits[1].offset, 4);
    EXPECT_EQ(p.panel->result()->hits[1].length, 8);
}

TEST(SearchPanelTest, APickedHitClosesTheSheetAndShowsTheMatchMarked) {
    Panel p(chapters());
    p.reader->setPosition({1, 5});
    p.type(u("needle"));
    p.enter();
    ASSERT_TRUE(p.settled());
    QCoreApplication::processEvents();
    panels_test::clickRow(*p.panel->hitList(), 2);
    EXPECT_TRUE(reader_test::waitFor([&] { return p.running->done; }));
    EXPECT_EQ(p.reader->position(), (ReadingPosition{3, 22}));
    ASSERT_TRUE(p.reader->highlight);
    EXPECT_EQ(p.reader->highlight->position, (ReadingPosition{3, 22}));
    EXPECT_EQ(p.reader->highlight->length, 6);
    EXPECT_EQ(p.reader->history, (QList<ReadingPosition>{{1, 5}}));
}

}  // namespace

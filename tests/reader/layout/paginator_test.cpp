#include "reader/layout/paginator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fake_layouter.h"
#include "reader/layout/block_layout.h"
#include "test_support.h"

namespace {

BlockPtr para(int length, QChar fill = u'x') {
    return makeParagraph({Inline{QString(length, fill)}});
}
BlockPtr heading(int level) { return makeHeading(level, {Inline{QStringLiteral("Title")}}); }

TocEntry entry(int block, QList<TocEntry> children = {}, const char* title = "") {
    return TocEntry{QString::fromUtf8(title), 1, block, std::move(children)};
}

struct Fixture {
    std::shared_ptr<QList<int>> calls = std::make_shared<QList<int>>();
    std::unique_ptr<Paginator> paginator;

    explicit Fixture(const BookDocument& doc, int chars = 1000000) {
        paginator = std::make_unique<Paginator>(
            doc, PageSpec::fromSettings(QSizeF(600, 800), ReaderSettings(), 1),
            std::make_unique<FakeLayouter>(doc, chars, calls));
    }
    Paginator& operator*() { return *paginator; }
    Paginator* operator->() { return paginator.get(); }
};

BookDocument book(QList<BlockPtr> blocks, QList<TocEntry> toc = {}) {
    return BookDocument(BookMeta{}, std::move(blocks), std::move(toc));
}

QList<BlockPtr> paragraphs(int count, int length) {
    QList<BlockPtr> out;
    for (int i = 0; i < count; ++i) out.append(para(length));
    return out;
}

}  // namespace

TEST(PaginatorSectionsTest, CutAtContentsHeadingsAndWeight) {
    // 1,000 paragraphs of 100 characters, no contents, no headings: 40,000 per section.
    EXPECT_EQ(Fixture(book(paragraphs(1000, 100)))->sectionStarts(), (QList<int>{0, 400, 800}));
    // One heavy block is never split.
    EXPECT_EQ(Fixture(book({para(100000)}))->sectionStarts(), (QList<int>{0}));
    // The weight that reaches the limit on the last block of a chapter starts nothing.
    EXPECT_EQ(Fixture(book({para(40000), para(10)}, {entry(1)}))->sectionStarts(),
              (QList<int>{0, 1}));
    // An empty book has one empty section.
    Fixture empty(book({}));
    EXPECT_EQ(empty->sectionStarts(), (QList<int>{0}));
    EXPECT_EQ(empty->_sectionEnd(0), 0);

    // Contents entries of any depth inside the book; 0 and past the end add nothing.
    QList<BlockPtr> blocks = paragraphs(10, 10);
    const QList<TocEntry> toc{entry(0), entry(3, {entry(5, {entry(7)})}), entry(10), entry(99)};
    EXPECT_EQ(Fixture(book(blocks, toc))->sectionStarts(), (QList<int>{0, 3, 5, 7}));

    // A level 1 heading right before a level 2 one: only the first starts a section; a level 3
    // heading alone never does.
    blocks = {para(10),   heading(1), heading(2), para(10),
              heading(3), para(10),   heading(2), para(10)};
    EXPECT_EQ(Fixture(book(blocks))->sectionStarts(), (QList<int>{0, 1, 6}));
    // ... unless the contents point at it; duplicates count once.
    EXPECT_EQ(Fixture(book(blocks, {entry(4), entry(6), entry(1)}))->sectionStarts(),
              (QList<int>{0, 1, 4, 6}));
}

TEST(PaginatorPagesTest, PageAtNextPreviousAndEdges) {
    // Sections [0, 2) and [2, 4); block 1 is 250 characters, cut into pages of 100.
    Fixture p(book({para(50), para(250), para(50), para(300)}, {entry(2)}), 100);
    const PagePtr first = p->pageAt({0, 0});
    EXPECT_EQ(first->start, (ReadingPosition{0, 0}));
    EXPECT_EQ(p->pageAt({1, 150})->start, (ReadingPosition{1, 100}));
    EXPECT_EQ(p->pageAt({1, 200})->start, (ReadingPosition{1, 200}));
    // An offset past its block is its end; a block past the book the end of the last block.
    EXPECT_EQ(p->pageAt({1, 10000})->start, (ReadingPosition{1, 200}));
    EXPECT_EQ(p->pageAt({99, 0})->start, (ReadingPosition{3, 200}));
    // Stored positions with negative parts are the start.
    EXPECT_EQ(p->pageAt({-3, 40}), first);
    EXPECT_EQ(p->pageAt({0, -7}), first);

    // Forward across the section boundary and back.
    QList<ReadingPosition> starts;
    for (PagePtr page = first; page; page = p->next(*page)) starts.append(page->start);
    const QList<ReadingPosition> expected{{0, 0}, {1, 0}, {1, 100}, {1, 200},
                                          {2, 0}, {3, 0}, {3, 100}, {3, 200}};
    EXPECT_EQ(starts, expected);
    QList<ReadingPosition> back;
    for (PagePtr page = p->lastPage(); page; page = p->previous(*page)) back.prepend(page->start);
    EXPECT_EQ(back, expected);
    EXPECT_EQ(p->next(*p->lastPage()), nullptr);
    EXPECT_EQ(p->previous(*first), nullptr);
    EXPECT_EQ(p->previous(*p->pageAt({2, 0}))->start, (ReadingPosition{1, 200}));
}

TEST(PaginatorPagesTest, PageAtBeforeEveryStartIsTheFirstPage) {
    // A layouter whose first page starts after the position asked for.
    class Late final : public SectionLayouter {
    public:
        QList<PagePtr> paginate(int section, int, int end) override {
            auto page = std::make_shared<PageSlice>();
            page->start = {0, 5};
            page->end = {end, 0};
            page->section = section;
            return {page};
        }
    };
    const BookDocument doc = book({para(10)});
    Paginator p(doc, PageSpec(), std::make_unique<Late>());
    EXPECT_EQ(p.pageAt({0, 0})->start, (ReadingPosition{0, 5}));
}

TEST(PaginatorPagesTest, EmptyBookHasOnePage) {
    Fixture p(book({}));
    const PagePtr page = p->pageAt({0, 0});
    EXPECT_EQ(page->start, (ReadingPosition{0, 0}));
    EXPECT_EQ(page->end, (ReadingPosition{0, 0}));
    EXPECT_EQ(p->lastPage(), page);
    EXPECT_EQ(p->next(*page), nullptr);
    EXPECT_EQ(p->previous(*page), nullptr);
}

TEST(PaginatorCacheTest, TwelveSectionsMostRecentlyUsed) {
    QList<BlockPtr> blocks = paragraphs(20, 10);
    QList<TocEntry> toc;
    for (int i = 1; i < 20; ++i) toc.append(entry(i));
    Fixture p(book(blocks, toc));
    ASSERT_EQ(p->sectionCount(), 20);

    for (int s = 0; s < 13; ++s) p->pageAt({s, 0});
    EXPECT_EQ(p.calls->size(), 13);
    EXPECT_EQ(p->cachedSections().size(), Paginator::cacheLimit);
    EXPECT_FALSE(p->cachedSections().contains(0));
    // The count of an evicted section stays; asking again lays it out again.
    EXPECT_EQ(p->pageCounts().value(0), 1);
    p->pageAt({0, 0});
    EXPECT_EQ(p.calls->size(), 14);
    EXPECT_EQ(p.calls->last(), 0);

    // A hit makes a section the newest: it survives the next 11 misses.
    p->pageAt({5, 0});
    EXPECT_EQ(p.calls->size(), 14);
    for (int s = 13; s < 20; ++s) p->pageAt({s, 0});
    p->pageAt({1, 0});
    p->pageAt({2, 0});
    p->pageAt({3, 0});
    p->pageAt({4, 0});
    EXPECT_TRUE(p->cachedSections().contains(5));
    const qsizetype before = p.calls->size();
    p->pageAt({5, 0});
    EXPECT_EQ(p.calls->size(), before);
    EXPECT_EQ(p->cachedSections().last(), 5);
}

TEST(PaginatorCacheTest, PagesOnScreenOutliveTheirEviction) {
    QList<TocEntry> toc;
    for (int i = 1; i < 14; ++i) toc.append(entry(i));
    const BookDocument doc = book(paragraphs(14, 10), toc);
    // Pages of the real layout, whose pieces hold their blocks' layouts.
    const ReaderSettings settings =
        ReaderSettings().copyWith({.fontFamily = testing_support::testSerifFamily()});
    Paginator p(doc, PageSpec::fromSettings(QSizeF(300, 300), settings, 1));
    PagePtr shown = p.pageAt({0, 0});
    ASSERT_FALSE(shown->fragments.isEmpty());
    const std::weak_ptr<const BlockLayout> layout = shown->fragments.first().painter;
    const std::weak_ptr<const PageSlice> weak = shown;
    for (int s = 1; s < 14; ++s) p.pageAt({s, 0});
    EXPECT_FALSE(p.cachedSections().contains(0));
    // Still alive and whole while the screen holds the page.
    ASSERT_FALSE(layout.expired());
    EXPECT_EQ(shown->fragments.first().painter->lineCount(), 1);
    shown.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(layout.expired());
}

TEST(PaginatorProgressTest, ProgressOfPositions) {
    Fixture p(book({para(100), makeImage(QStringLiteral("i")), makeBreak(), para(0), para(99)}));
    // Weights 100, 300, 1, 1, 99: total 501.
    const struct {
        ReadingPosition at;
        double progress;
    } cases[] = {
        {{0, 0}, 0},
        {{0, 50}, 50 / 501.0},
        {{0, 1000}, 100 / 501.0},  // an offset counts up to the block's weight
        {{1, 0}, 100 / 501.0},
        {{1, 300}, 400 / 501.0},  // a picture counts in full only once passed
        {{2, 0}, 400 / 501.0},
        {{4, 99}, 1},
        {{5, 0}, 1},
        {{1000, 3}, 1},
        // Negative parts of a stored position are the start.
        {{-1, 0}, 0},
        {{-1, 50}, 0},
        {{0, -20}, 0},
        {{4, -1}, 402 / 501.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(p->progressOf(c.at), c.progress) << c.at.toString().toStdString();
    EXPECT_EQ(Fixture(book({}))->progressOf({0, 0}), 0);
    EXPECT_EQ(Fixture(book({}))->progressOf({3, 0}), 0);
}

TEST(PaginatorProgressTest, PositionAtProgress) {
    Fixture p(book({para(100), para(200)}));
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double x;
        ReadingPosition at;
    } cases[] = {
        {0.5, {1, 50}},
        {0, {0, 0}},
        {1.0, {1, 200}},
        {0.001, {0, 0}},  // 0.3 rounds to 0
        {1.0 / 3, {1, 0}},
        {-2, {0, 0}},
        {7, {1, 200}},
        // Rounding NaN would be undefined: it is progress 0.
        {std::nan(""), {0, 0}},
        {inf, {1, 200}},
        {-inf, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(p->positionAtProgress(c.x), c.at) << c.x;

    // Halves round away from zero: total weight 4, so 0.125 is 0.5 and 0.375 is 1.5.
    Fixture quarters(book({para(1), para(3)}));
    EXPECT_EQ(quarters->positionAtProgress(0.125), (ReadingPosition{1, 0}));
    EXPECT_EQ(quarters->positionAtProgress(0.375), (ReadingPosition{1, 1}));
    EXPECT_EQ(quarters->positionAtProgress(0.1), (ReadingPosition{0, 0}));

    // The end of a book that ends with a picture is offset 0 of it.
    EXPECT_EQ(Fixture(book({para(10), makeImage(QStringLiteral("i"))}))->positionAtProgress(1),
              (ReadingPosition{1, 0}));
    EXPECT_EQ(Fixture(book({}))->positionAtProgress(0.5), (ReadingPosition{0, 0}));
    // A position keeps its progress: there and back again.
    for (int offset : {0, 1, 57, 99}) {
        const ReadingPosition at{1, offset};
        EXPECT_EQ(p->positionAtProgress(p->progressOf(at)), at);
    }
}

TEST(PaginatorChaptersTest, LastEntryAtOrBeforeTheBlock) {
    // Pre-order, then a stable sort by block: a part before the first chapter inside it.
    const QList<TocEntry> toc{
        entry(2, {entry(2, {}, "chapter 1"), entry(5, {}, "chapter 2")}, "part"),
        entry(4, {}, "interlude")};
    Fixture p(book(paragraphs(8, 10), toc));
    const struct {
        int block;
        const char* title;
    } cases[] = {{0, nullptr},     {1, nullptr},     {2, "chapter 1"}, {3, "chapter 1"},
                 {4, "interlude"}, {5, "chapter 2"}, {7, "chapter 2"}, {-1, nullptr}};
    for (const auto& c : cases) {
        const std::optional<TocEntry> found = p->chapterOf({c.block, 0});
        if (!c.title) {
            EXPECT_FALSE(found.has_value()) << c.block;
        } else {
            ASSERT_TRUE(found.has_value()) << c.block;
            EXPECT_EQ(found->title, QString::fromUtf8(c.title)) << c.block;
        }
    }
    EXPECT_FALSE(Fixture(book(paragraphs(3, 10)))->chapterOf({2, 0}).has_value());
    // A stored negative block is the start of the book.
    Fixture opening(book(paragraphs(3, 10), {entry(0, {}, "opening"), entry(2, {}, "later")}));
    EXPECT_EQ(opening->chapterOf({-5, 0}).value_or(TocEntry{}).title, QStringLiteral("opening"));
}

TEST(PaginatorPagesTest, TextFormOfAPage) {
    PageSlice page;
    page.start = {3, 0};
    page.end = {3, 812};
    EXPECT_EQ(page.toString(),
              QStringLiteral("PageSlice(ReadingPosition(3, 0)..ReadingPosition(3, 812))"));
}

namespace {

// Words of nine letters and a space, `length` characters in all.
QString spacedText(int length) {
    QString s;
    s.reserve(length);
    while (s.size() < length) s += QStringLiteral("abcdefghi ");
    s.truncate(length);
    return s;
}

BlockPtr longPara(const QString& text) { return makeParagraph({Inline{text}}); }

}  // namespace

TEST(PaginatorLongBlocksTest, ABlockOverTheLimitHasSectionsOfItsOwnCutAfterSpaces) {
    const QString text = spacedText(250000);
    Fixture p(book({para(100), longPara(text), para(100)}));
    EXPECT_EQ(p->sectionStarts(), (QList<int>{0, 1, 1, 1, 1, 1, 1, 2}));
    // Pieces of about 40,000 characters, each beginning after a space, the last one at least
    // half a piece long.
    QList<int> offsets;
    for (int k = 0; k < p->sectionCount(); ++k) offsets.append(p->_sectionStart(k).offset);
    EXPECT_EQ(offsets, (QList<int>{0, 0, 40000, 80000, 120000, 160000, 200000, 0}));
    for (int k = 2; k <= 6; ++k) EXPECT_EQ(text[offsets[k] - 1], u' ') << k;
    EXPECT_EQ(p->_sectionEndPosition(6), (ReadingPosition{2, 0}));
    EXPECT_EQ(p->_sectionEndPosition(1), (ReadingPosition{1, 40000}));
    EXPECT_EQ(p->_sectionOf({1, 39999}), 1);
    EXPECT_EQ(p->_sectionOf({1, 40000}), 2);
    EXPECT_EQ(p->_sectionOf({1, 999999}), 6);
    // A long block at the start of its chapter is not cut off a section of nothing.
    EXPECT_EQ(Fixture(book({longPara(text)}))->sectionStarts(), (QList<int>{0, 0, 0, 0, 0, 0}));
}

TEST(PaginatorLongBlocksTest, PiecesAreCutAtLineBreaksFirstThenSpacesThenAnywhere) {
    QString text = spacedText(130000);
    text[39000] = u'\n';
    text[38000] = u'\n';  // the later one wins
    const QList<int> starts = Paginator::_pieceStarts(text);
    ASSERT_EQ(starts.size(), 3);
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[1], 39001);
    EXPECT_EQ(text[starts[2] - 1], u' ');
    // No break within reach: at the mark, never between the halves of a surrogate pair.
    QString solid(130000, u'x');
    EXPECT_EQ(Paginator::_pieceStarts(solid), (QList<int>{0, 40000, 80000}));
    solid[40000] = QChar(0xDC00);
    solid[39999] = QChar(0xD800);
    EXPECT_EQ(Paginator::_pieceStarts(solid).value(1), 39999);
    // Up to a piece and a half stays whole.
    EXPECT_EQ(Paginator::_pieceStarts(QString(60000, u'x')), (QList<int>{0}));
}

TEST(PaginatorLongBlocksTest, APositionInALongBlockLaysOutItsPieceAlone) {
    Fixture p(book({para(100), longPara(spacedText(250000)), para(100)}), 1000);
    const PagePtr page = p->pageAt({1, 130000});
    EXPECT_EQ(*p.calls, (QList<int>{4}));
    EXPECT_LE(page->start, (ReadingPosition{1, 130000}));
    EXPECT_LT((ReadingPosition{1, 130000}), page->end);
    // Pages run on across the pieces without a gap, into the next block.
    PagePtr last = p->pageAt({1, 0});
    for (PagePtr next = p->next(*last); next; next = p->next(*last)) {
        ASSERT_EQ(next->start, last->end);
        last = next;
    }
    EXPECT_EQ(last->end, (ReadingPosition{3, 0}));
    // Progress and page numbers follow the pieces' weights.
    EXPECT_NEAR(p->progressOf({1, 125000}), 0.5, 1e-9);
    EXPECT_TRUE(p->warmBook(nullptr));
    EXPECT_EQ(p->bookPage(*last), (BookPage{true, true, 252, 252}));
}

TEST(PaginatorLongBlocksTest, TheWarmUpCountsEachPieceInOneStepAsLayingItOutGives) {
    const BookDocument doc = book({para(100), longPara(spacedText(250000)), para(100)});
    Fixture counted(doc, 1000);
    counted->setWarmPieceWeight(2500);
    int steps = 0;
    while (!counted->warmBook(nullptr)) ++steps;
    // Sections 1 ... 6 are the pieces: one step each, as the short paragraphs around them.
    EXPECT_EQ(steps + 1, counted->sectionCount());
    Fixture walked(doc, 1000);
    for (PagePtr page = walked->pageAt({0, 0}); page; page = walked->next(*page)) {
    }
    EXPECT_EQ(counted->pageCounts(), walked->pageCounts());
    EXPECT_EQ(counted->pageCounts().value(1), 40);
    EXPECT_EQ(counted->pageCounts().value(6), 50);
}

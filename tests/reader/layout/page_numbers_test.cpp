#include "reader/layout/page_numbers.h"

#include <gtest/gtest.h>

#include "fake_layouter.h"
#include "layout_fixtures.h"
#include "reader/layout/paginator.h"
#include "reader/layout/section_layout.h"

namespace {

// Sections of one paragraph each, of the given lengths; the fake lays `chars` characters out
// on a page.
struct Book {
    std::shared_ptr<QList<int>> calls = std::make_shared<QList<int>>();
    std::unique_ptr<Paginator> paginator;

    Book(const QList<int>& lengths, int chars) {
        QList<BlockPtr> blocks;
        QList<TocEntry> toc;
        for (int length : lengths) {
            if (!blocks.isEmpty()) toc.append(TocEntry{QString(), 1, int(blocks.size()), {}});
            blocks.append(makeParagraph({Inline{QString(length, u'x')}}));
        }
        const BookDocument doc(BookMeta{}, blocks, toc);
        paginator = std::make_unique<Paginator>(doc, PageSpec(),
                                                std::make_unique<FakeLayouter>(doc, chars, calls));
    }
    Paginator* operator->() { return paginator.get(); }
};

}  // namespace

TEST(PageNumbersTest, OneSectionBookIsExactAtOnce) {
    Book b({4500}, 1000);
    const PagePtr page = b->pageAt({0, 2500});
    EXPECT_EQ(b->bookPage(*page), (BookPage{true, true, 3, 5}));
    EXPECT_TRUE(b->bookCounted());
}

TEST(PageNumbersTest, EstimatesFromTheCountedSections) {
    // Only the middle section is laid out, at 1,500 characters a page: 20 pages.
    Book b({15000, 30000, 24000}, 1500);
    const PagePtr fifth = b->pageAt({1, 4 * 1500});
    ASSERT_EQ(fifth->index, 4);
    EXPECT_EQ(b->pageCounts(), (QMap<int, int>{{1, 20}}));
    // 15000 / 1500 = 10 before it, 24000 / 1500 = 16 after.
    EXPECT_EQ(b->bookPage(*fifth), (BookPage{false, false, 15, 46}));
}

TEST(PageNumbersTest, UncountedPageSectionIsLaidOutFirst) {
    Book b({3000, 3000}, 1000);
    PageSlice page;  // a page of section 1 that the cache never saw
    page.section = 1;
    page.index = 2;
    EXPECT_EQ(b->bookPage(page), (BookPage{false, false, 6, 6}));
    EXPECT_EQ(b->pageCounts().value(1), 3);
}

TEST(PageNumbersTest, EstimatesNeverBelowOnePageNorTotalBelowPage) {
    // 2,000 characters a page in the counted sections; a section of 100 is still one page.
    Book b({6000, 100, 6000}, 2000);
    b->pageAt({0, 0});
    const PagePtr last = b->pageAt({2, 5999});
    // 3 + 1 (not 0) pages before, then the third page of the last section.
    EXPECT_EQ(b->bookPage(*last), (BookPage{false, false, 7, 7}));
    b->warmBook(nullptr);
    EXPECT_EQ(b->bookPage(*last), (BookPage{true, true, 7, 7}));

    // A page numbered past every count still has a total no smaller than its number.
    Book one({3000}, 1000);
    PageSlice stale;
    stale.index = 9;
    EXPECT_EQ(one->bookPage(stale), (BookPage{true, true, 10, 10}));
}

TEST(PageNumbersTest, WarmUpCountsOneSectionPerCallOutwardFromTheShownOne) {
    Book b({3000, 3000, 3000, 3000, 3000}, 1000);
    const PagePtr shown = b->pageAt({2, 0});
    EXPECT_EQ(b.calls->size(), 1);
    EXPECT_EQ(b->bookPage(*shown), (BookPage{false, false, 7, 15}));
    // Four sections are left: four calls, one layout each, none of them kept in the cache;
    // the one after the shown section first, then the one before, and so on.
    EXPECT_FALSE(b->warmBook(shown.get()));
    EXPECT_FALSE(b->warmBook(shown.get()));
    EXPECT_FALSE(b->warmBook(shown.get()));
    EXPECT_TRUE(b->warmBook(shown.get()));
    EXPECT_EQ(*b.calls, (QList<int>{2, 3, 1, 4, 0}));
    EXPECT_EQ(b->cachedSections(), (QList<int>{2}));
    EXPECT_TRUE(b->bookCounted());
    EXPECT_EQ(b->bookPage(*shown), (BookPage{true, true, 7, 15}));
    // Later calls change nothing.
    EXPECT_TRUE(b->warmBook(nullptr));
    EXPECT_EQ(b.calls->size(), 5);

    // Without a page shown the count starts at the first section.
    Book none({3000, 3000, 3000}, 1000);
    none->warmBook(nullptr);
    none->warmBook(nullptr);
    EXPECT_EQ(*none.calls, (QList<int>{0, 1}));
}

TEST(PageNumbersTest, SectionsOfOnePageDoNotSetTheCharactersPerPage) {
    // A title page of 200 characters, then chapters of 30,000 at 1,500 a page.
    Book b({200, 30000, 30000, 30000}, 1500);
    const PagePtr title = b->pageAt({0, 0});
    // Not 200 characters a page (150 pages a chapter): 1,500 until a longer section counts.
    EXPECT_EQ(b->bookPage(*title), (BookPage{true, false, 1, 61}));
    b->warmBook(title.get());
    EXPECT_EQ(b->pageCounts(), (QMap<int, int>{{0, 1}, {1, 20}}));
    EXPECT_EQ(b->bookPage(*title), (BookPage{true, false, 1, 61}));

    // Chapters at 1,000 a page: once one is counted it sets the pace for the others.
    Book dense({200, 30000, 30000}, 1000);
    const PagePtr second = dense->pageAt({1, 0});
    EXPECT_EQ(dense->bookPage(*second), (BookPage{false, false, 2, 61}));
}

// A book of sections of several paragraphs each; the fake lays each paragraph on pages of
// `chars` characters.
struct ParagraphBook {
    std::shared_ptr<QList<int>> calls = std::make_shared<QList<int>>();
    std::unique_ptr<Paginator> paginator;
    std::shared_ptr<FakeLayouter> layouter;

    ParagraphBook(const QList<QList<int>>& sections, int chars, bool insideBlocks = false) {
        QList<BlockPtr> blocks;
        QList<TocEntry> toc;
        for (const QList<int>& lengths : sections) {
            if (!blocks.isEmpty()) toc.append(TocEntry{QString(), 1, int(blocks.size()), {}});
            for (int length : lengths)
                blocks.append(makeParagraph({Inline{QString(length, u'x')}}));
        }
        const BookDocument doc(BookMeta{}, blocks, toc);
        paginator = std::make_unique<Paginator>(
            doc, PageSpec(), std::make_unique<FakeLayouter>(doc, chars, calls, insideBlocks));
    }
    Paginator* operator->() { return paginator.get(); }
};

TEST(PageNumbersTest, ALongSectionIsCountedInPiecesThatEndWhereAPageStarts) {
    // Twenty paragraphs of 1,000 characters, at 600 a page: two pages each, 40 in all.
    ParagraphBook b({QList<int>(20, 1000), {500}}, 600);
    b->setWarmPieceWeight(4000);
    const PagePtr last = b->pageAt({20, 0});
    int steps = 0;
    while (!b->pageCounts().contains(0)) {
        ASSERT_LT(++steps, 20);
        b->warmBook(last.get());
    }
    EXPECT_EQ(b->pageCounts().value(0), 40);
    // Pieces of about 4,000 characters, each laid out once more from the page that ends it.
    EXPECT_GE(steps, 5);
    EXPECT_EQ(b.calls->size(), 1 + steps);
    EXPECT_TRUE(b->bookCounted());

    // Counted in one piece, the same.
    ParagraphBook whole({QList<int>(20, 1000), {500}}, 600);
    whole->setWarmPieceWeight(Paginator::sectionWeight);
    whole->warmBook(nullptr);
    EXPECT_EQ(whole->pageCounts().value(0), 40);
}

// The real layout, beginning runs inside blocks or only at them, noting how many blocks each
// run lays out.
class CountingLayout final : public SectionLayouter {
public:
    CountingLayout(const BookDocument& doc, const PageSpec& spec, bool insideBlocks)
        : m_layout(doc, spec), m_insideBlocks(insideBlocks) {}
    QList<PagePtr> paginate(int section, int start, int end) override {
        return paginateFrom(section, {start, 0}, end);
    }
    QList<PagePtr> paginateFrom(int section, ReadingPosition from, int end) override {
        EXPECT_TRUE(m_insideBlocks || from.offset == 0);
        runs.append(end - from.block);
        return m_layout.paginateFrom(section, from, end);
    }
    bool resumesInsideBlocks() const override { return m_insideBlocks; }

    QList<int> runs;

private:
    SectionLayout m_layout;
    bool m_insideBlocks;
};

// The contract the counting stands on: a run that begins where a page of the whole run begins
// gives that page and the ones after it, piece for piece.
TEST(PageNumbersTest, ARunFromAnyPageStartGivesThePagesOfTheWholeRun) {
    using namespace layout_fixtures;
    const BlockPtr title = makeHeading(2, {Inline{QStringLiteral("A heading kept with its text")}});
    QList<BlockPtr> blocks;
    for (int i = 0; i < 6; ++i) {
        blocks.append(title);
        blocks.append(lines(3 + 4 * i));
        blocks.append(makeImage(QStringLiteral("pic")));
        blocks.append(lines(7));
    }
    const BookDocument doc(BookMeta{}, blocks, {}, {}, {},
                           {{QStringLiteral("pic"), pngHeader(200, 90)}});
    SectionLayout layout(doc, monoSpec(123, 100));
    const int n = int(blocks.size());
    const QList<PagePtr> whole = layout.paginate(0, 0, n);
    ASSERT_GT(whole.size(), 20);
    for (qsizetype j = 1; j < whole.size(); ++j) {
        SCOPED_TRACE(whole[j]->toString().toStdString());
        const QList<PagePtr> run = layout.paginateFrom(0, whole[j]->start, n);
        ASSERT_EQ(run.size(), whole.size() - j);
        for (qsizetype k = 0; k < run.size(); ++k) {
            const PageSlice& got = *run[k];
            const PageSlice& want = *whole[j + k];
            ASSERT_EQ(got.start, want.start);
            ASSERT_EQ(got.end, want.end);
            ASSERT_EQ(got.fragments.size(), want.fragments.size());
            for (qsizetype f = 0; f < got.fragments.size(); ++f) {
                EXPECT_EQ(got.fragments[f].block, want.fragments[f].block);
                EXPECT_EQ(got.fragments[f].rect, want.fragments[f].rect);
                EXPECT_EQ(got.fragments[f].start, want.fragments[f].start);
                EXPECT_EQ(got.fragments[f].end, want.fragments[f].end);
            }
        }
    }
}

TEST(PageNumbersTest, PiecesBeginInsideLongParagraphsWhereTheLayouterCan) {
    // Paragraphs of 23 lines on pages of 5 lines: most pages start inside a paragraph.
    QList<BlockPtr> blocks;
    for (int i = 0; i < 12; ++i) blocks.append(layout_fixtures::lines(23));
    const BookDocument doc(BookMeta{}, blocks);
    const PageSpec spec = layout_fixtures::monoSpec(123, 100);
    const int whole = int(SectionLayout(doc, spec).paginate(0, 0, int(blocks.size())).size());
    ASSERT_GE(whole, 12 * 23 / 5);
    // The most blocks one step laid out; the count is exact either way.
    const auto largestStep = [&](bool insideBlocks) {
        auto layout = std::make_unique<CountingLayout>(doc, spec, insideBlocks);
        CountingLayout& counting = *layout;
        Paginator p(doc, spec, std::move(layout));
        p.setWarmPieceWeight(600);
        for (int steps = 0; !p.warmBook(nullptr) && steps < 200;) ++steps;
        EXPECT_EQ(p.pageCounts().value(0), whole);
        return *std::max_element(counting.runs.cbegin(), counting.runs.cend());
    };
    // From inside a paragraph every piece of about 600 characters (two or three paragraphs)
    // moves on; from block starts only a piece that holds a page starting a paragraph does, so
    // pieces grow.
    const int inside = largestStep(true);
    EXPECT_LE(inside, 3);
    EXPECT_GT(largestStep(false), inside);
}

TEST(PageNumbersTest, ASectionBegunIsFinishedFirstUnlessTheReaderLaidItOut) {
    ParagraphBook b({QList<int>(10, 1000), QList<int>(10, 1000), QList<int>(10, 1000)}, 600);
    b->setWarmPieceWeight(3000);
    b->warmBook(nullptr);
    EXPECT_TRUE(b->pageCounts().isEmpty());
    // The reader went to the last section meanwhile: the first is finished all the same.
    const PagePtr far = b->pageAt({25, 0});
    while (!b->pageCounts().contains(0)) b->warmBook(far.get());
    EXPECT_EQ(b->pageCounts().value(0), 20);
    EXPECT_EQ(b->pageCounts().keys(), (QList<int>{0, 2}));
    // A section being counted that the reader lays out is not counted again.
    b->warmBook(far.get());
    EXPECT_EQ(b->pageCounts().keys(), (QList<int>{0, 2}));
    b->pageAt({12, 0});
    const qsizetype calls = b.calls->size();
    EXPECT_TRUE(b->warmBook(far.get()));
    EXPECT_EQ(b.calls->size(), calls);
    EXPECT_EQ(b->pageCounts().value(1), 20);
}

TEST(PageNumbersTest, PagesBetweenTwoPagesCountTheSectionsBetween) {
    Book b({3000, 1000, 3000}, 1000);
    const PagePtr first = b->pageAt({0, 0});
    const PagePtr last = b->lastPage();
    PageSlice second;
    second.section = 0;
    second.index = 2;
    EXPECT_EQ(b->pagesBetween(*first, second), 2);
    EXPECT_EQ(b->pagesBetween(second, *first), -2);
    // Section 1 was never laid out: it counts one page.
    EXPECT_EQ(b->pagesBetween(second, *last), 1 + 1 + 2);
    EXPECT_EQ(b->pagesBetween(*last, *first), -(3 + 1 + 2));
}

TEST(ShownPageNumberTest, AnEstimateMovesOnlyWithTheTurns) {
    Book b({3000, 3000, 3000, 3000}, 1000);
    const PagePtr a = b->pageAt({2, 0});
    const PagePtr next = b->next(*a);
    const PagePtr before = b->previous(*a);
    const PagePtr later = b->next(*next);
    const auto estimate = [](int page) { return BookPage{false, false, page, 20}; };
    struct Case {
        const char* what;
        PagePtr from;
        int shown;
        PagePtr to;
        BookPage fresh;
        int expected;
    };
    const Case cases[] = {
        // Forward: the pages turned more, whatever the new estimate says.
        {"forward, estimate fell", a, 9, next, estimate(7), 10},
        {"forward, estimate rose", a, 9, next, estimate(12), 10},
        {"two forward", a, 9, later, estimate(3), 11},
        // Back: the pages turned less.
        {"back, estimate rose", a, 9, before, estimate(11), 8},
        {"back, estimate fell", a, 9, before, estimate(5), 8},
        {"never below page 1", a, 1, before, estimate(1), 1},
        // Staying on the page keeps the number until it is exact.
        {"same page", a, 9, a, estimate(6), 9},
        {"same page, exact", a, 9, a, BookPage{true, false, 6, 20}, 6},
        {"forward, exact", a, 9, next, BookPage{true, true, 8, 20}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownPageNumber number;
        number.show(*c.from, estimate(c.shown), *b.paginator);
        const BookPage shown = number.show(*c.to, c.fresh, *b.paginator);
        EXPECT_EQ(shown.page, c.expected);
        EXPECT_GE(shown.total, shown.page);
    }
    // After a reset (a jump) the fresh number again.
    ShownPageNumber number;
    number.show(*a, estimate(9), *b.paginator);
    number.reset();
    EXPECT_EQ(number.show(*next, estimate(4), *b.paginator).page, 4);
}

TEST(ShownPageNumberTest, TheLastPageShowsTheTotal) {
    Book b({3000, 3000, 3000, 3000}, 1000);
    const PagePtr last = b->lastPage();
    const PagePtr before = b->previous(*last);
    const PagePtr third = b->previous(*before);
    const auto estimate = [](int page, int total) { return BookPage{false, false, page, total}; };
    struct Case {
        const char* what;
        PagePtr from;
        BookPage fromShown;
        PagePtr to;
        BookPage fresh;
        std::optional<int> pagesToEnd;
        BookPage expected;
    };
    const Case cases[] = {
        // Turned onto the last page with the estimate behind: the number is the total.
        {"turned below the total", before, estimate(9, 20), last, estimate(19, 20), 0,
         estimate(20, 20)},
        // An estimate past the total pulls the total up, never the number down.
        {"turned past the total", before, estimate(30, 20), last, estimate(19, 20), 0,
         estimate(31, 31)},
        // A spread whose right page is the last: N and N + 1 end at the total.
        {"spread", third, estimate(9, 20), before, estimate(18, 20), 1, estimate(19, 20)},
        // Counted: exact, whatever was shown before.
        {"exact", before, estimate(9, 20), last, BookPage{true, true, 12, 12}, 0,
         BookPage{true, true, 12, 12}},
        // Not the last page: as before.
        {"not the last", third, estimate(9, 20), before, estimate(17, 20), std::nullopt,
         estimate(10, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownPageNumber number;
        number.show(*c.from, c.fromShown, *b.paginator);
        EXPECT_EQ(number.show(*c.to, c.fresh, *b.paginator, c.pagesToEnd), c.expected);
    }
    // Turning back from the last page counts down from the total shown there.
    ShownPageNumber number;
    number.show(*before, estimate(9, 20), *b.paginator);
    number.show(*last, estimate(19, 20), *b.paginator, 0);
    EXPECT_EQ(number.show(*before, estimate(18, 20), *b.paginator).page, 19);
}

TEST(PageNumbersTest, EmptyBookIsPageOneOfOne) {
    Book b({}, 1000);
    const PagePtr page = b->pageAt({0, 0});
    EXPECT_EQ(b->bookPage(*page), (BookPage{true, true, 1, 1}));
    EXPECT_TRUE(b->warmBook(page.get()));
}

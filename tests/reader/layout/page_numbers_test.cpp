#include "reader/layout/page_numbers.h"

#include <gtest/gtest.h>

#include "fake_layouter.h"
#include "reader/layout/paginator.h"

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

TEST(PageNumbersTest, WarmUpCountsOneSectionPerCallInBookOrder) {
    Book b({3000, 3000, 3000, 3000}, 1000);
    const PagePtr shown = b->pageAt({2, 0});
    EXPECT_EQ(b.calls->size(), 1);
    QList<BookPage> numbers{b->bookPage(*shown)};
    EXPECT_EQ(numbers.last(), (BookPage{false, false, 7, 12}));
    // Three sections are left: three calls, one layout each, none of them kept in the cache.
    EXPECT_FALSE(b->warmBook(shown.get()));
    EXPECT_FALSE(b->warmBook(shown.get()));
    EXPECT_TRUE(b->warmBook(shown.get()));
    EXPECT_EQ(*b.calls, (QList<int>{2, 0, 1, 3}));
    EXPECT_EQ(b->cachedSections(), (QList<int>{2}));
    EXPECT_TRUE(b->bookCounted());
    EXPECT_EQ(b->bookPage(*shown), (BookPage{true, true, 7, 12}));
    // Later calls change nothing.
    EXPECT_TRUE(b->warmBook(nullptr));
    EXPECT_EQ(b.calls->size(), 4);
}

TEST(PageNumbersTest, EmptyBookIsPageOneOfOne) {
    Book b({}, 1000);
    const PagePtr page = b->pageAt({0, 0});
    EXPECT_EQ(b->bookPage(*page), (BookPage{true, true, 1, 1}));
    EXPECT_TRUE(b->warmBook(page.get()));
}

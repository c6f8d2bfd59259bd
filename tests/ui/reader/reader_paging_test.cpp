#include "ui/reader/reader_paging.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "reader/layout/paginator.h"
#include "reader_paging_support.h"
#include "ui/reader/page_info.h"

namespace {

using namespace std::chrono_literals;
using reader_paging_test::Paged;

// The page holds the place: it starts at or before it and ends after it.
void expectHolds(const PagePtr& page, ReadingPosition place) {
    ASSERT_TRUE(page);
    EXPECT_LE(page->start, place);
    EXPECT_LT(place, page->end);
}

TEST(ReaderPagingTest, ThePageGeometryKeepsTheColumnReadable) {
    const ReaderSettings settings = ReaderSettings::defaults();
    const double widest = maxColumnWidth(settings, 1) + 2 * 20;
    struct Case {
        QSizeF area;
        QSizeF page;
    };
    for (const Case& c : {Case{{600, 800}, {600, 774}}, Case{{3000, 900}, {widest, 874}},
                          Case{{50, 60}, {100, 100}}, Case{{1100, 126}, {widest, 100}}}) {
        const ReadingAreaGeometry g = ReaderPaging::readingAreaGeometry(c.area, settings, 1);
        EXPECT_EQ(g.spec.size(), c.page) << c.area.width() << "x" << c.area.height();
        EXPECT_FALSE(g.spread);
    }
}

TEST(ReaderPagingTest, NothingIsLaidOutWithoutABookOrAReadingArea) {
    Paged empty(10, {0, 0});
    EXPECT_FALSE(empty.paging.paginator());
    EXPECT_FALSE(empty.paging.page());
    EXPECT_EQ(empty.paging.progress(), 0);
    EXPECT_EQ(empty.paging.layoutGeneration(), 0);
    // A side panel as wide as the screen leaves no area either.
    Paged covered(10, {400, 800});
    ASSERT_TRUE(covered.paging.paginator());
    covered.paging.setSidePanelWidth(400);
    EXPECT_EQ(covered.paging.readingAreaRect().width(), 0);
    const ReaderPaging::Relayout done = covered.paging.relayout();
    EXPECT_FALSE(done.changed);
    EXPECT_EQ(covered.paging.layoutGeneration(), 1);
}

TEST(ReaderPagingTest, ALayoutSettingPaginatesAtOnceAndThePageHoldsThePlace) {
    Paged p(600, {600, 800}, {300, 10});
    ASSERT_EQ(p.paging.layoutGeneration(), 1);
    expectHolds(p.paging.page(), p.position);
    const Paginator* before = p.paging.paginator();
    const PagePtr page = p.paging.page();
    // The same again changes nothing.
    ReaderPaging::Relayout done = p.paging.relayout();
    EXPECT_FALSE(done.changed);
    EXPECT_EQ(p.paging.page(), page);
    done = p.change(p.settings.copyWith({.fontSize = 26}));
    EXPECT_TRUE(done.changed);
    EXPECT_TRUE(done.newPages);
    EXPECT_EQ(p.paging.layoutGeneration(), 2);
    EXPECT_NE(p.paging.paginator(), before);
    EXPECT_EQ(p.paging.paginator()->spec().settings().fontSize(), 26);
    EXPECT_NE(p.paging.page(), page);
    expectHolds(p.paging.page(), p.position);
    // The scroll view's styler belongs to the paginator of its time.
    const std::shared_ptr<const BlockStyler> styler = p.paging.sharedStyler();
    EXPECT_EQ(styler.get(), &p.paging.paginator()->styler());
    EXPECT_EQ(p.paging.sharedStyler(), styler);
    p.change(p.settings.copyWith({.fontSize = 20}));
    EXPECT_NE(p.paging.sharedStyler(), styler);
}

TEST(ReaderPagingTest, ANewSizeIsPaginatedOnceItSettledAndGoingBackCancels) {
    Paged p(600, {600, 800}, {200, 0});
    QSignalSpy settled(&p.paging, &ReaderPaging::resizeSettled);
    ReaderPaging::Relayout done = p.resize({320, 800});
    EXPECT_FALSE(done.changed);
    EXPECT_TRUE(p.paging.resizePending());
    EXPECT_EQ(p.paging.paginator()->spec().size().width(), 600);
    p.scheduler.advance(ReaderPaging::kResizeDelay - 1ms);
    EXPECT_EQ(settled.count(), 0);
    p.scheduler.advance(1ms);
    ASSERT_EQ(settled.count(), 1);
    // The pages change only with the relayout the screen then asks for.
    EXPECT_EQ(p.paging.layoutGeneration(), 1);
    done = p.paging.relayout();
    EXPECT_TRUE(done.changed);
    EXPECT_TRUE(done.newPages);
    EXPECT_FALSE(p.paging.resizePending());
    EXPECT_EQ(p.paging.layoutGeneration(), 2);
    EXPECT_EQ(p.paging.paginator()->spec().size().width(), 320);
    EXPECT_EQ(p.paging.paginator()->spec().size().height(), 800 - ReaderPaging::kStatusBarHeight);
    expectHolds(p.paging.page(), p.position);
    // Back to the size in use before the wait ends: nothing is paginated.
    p.resize({500, 800});
    EXPECT_TRUE(p.paging.resizePending());
    p.scheduler.advance(100ms);
    p.resize({320, 800});
    EXPECT_FALSE(p.paging.resizePending());
    p.scheduler.advance(1s);
    EXPECT_EQ(settled.count(), 1);
    EXPECT_EQ(p.paging.layoutGeneration(), 2);
}

TEST(ReaderPagingTest, ASpreadShowsTheNextPageBesideAndCountsItsEnd) {
    Paged p(600, {1200, 800}, {100, 0});
    EXPECT_FALSE(p.paging.spread());
    EXPECT_FALSE(p.paging.rightPage());
    ReaderPaging::Relayout done = p.change(p.settings.copyWith({.twoPageSpread = true}));
    EXPECT_TRUE(done.newPages);
    ASSERT_TRUE(p.paging.spread());
    EXPECT_EQ(
        p.paging.paginator()->spec().size().width(),
        std::min((1200.0 - ReaderPaging::kSpreadGap) / 2, maxColumnWidth(p.settings, 1) + 2 * 20));
    const PagePtr right = p.paging.rightPage();
    ASSERT_TRUE(right);
    EXPECT_EQ(right, p.paging.paginator()->next(*p.paging.page()));
    EXPECT_DOUBLE_EQ(p.paging.progress(), p.paging.paginator()->progressOf(right->end));
    // Under the spread's width one page shows, at once: no mere change of size.
    done = p.resize({1000, 800});
    EXPECT_TRUE(done.newPages);
    EXPECT_FALSE(p.paging.resizePending());
    EXPECT_FALSE(p.paging.spread());
    EXPECT_FALSE(p.paging.rightPage());
}

TEST(ReaderPagingTest, OneOrTwoPagesOfTheSameSizeKeepThePagination) {
    // So wide that both are held to the widest column.
    Paged p(600, {3000, 800}, {100, 0});
    const int generation = p.paging.layoutGeneration();
    const PagePtr page = p.paging.page();
    const ReaderPaging::Relayout done = p.change(p.settings.copyWith({.twoPageSpread = true}));
    EXPECT_TRUE(done.changed);
    EXPECT_TRUE(done.newPages);
    EXPECT_TRUE(p.paging.spread());
    EXPECT_EQ(p.paging.layoutGeneration(), generation);
    EXPECT_EQ(p.paging.page(), page);
}

TEST(ReaderPagingTest, InScrollModeNoPageIsShownAndTheProgressIsThePlaces) {
    Paged p(600, {600, 800}, {150, 0});
    ASSERT_TRUE(p.paging.page());
    const ReaderPaging::Relayout done = p.change(p.settings.copyWith({.pagedMode = false}));
    EXPECT_TRUE(done.changed);
    EXPECT_FALSE(done.newPages);
    EXPECT_FALSE(p.paging.page());
    p.paging.showAt({300, 0});
    EXPECT_FALSE(p.paging.page());
    p.position = {450, 0};
    EXPECT_DOUBLE_EQ(p.paging.progress(), p.paging.paginator()->progressOf({450, 0}));
    EXPECT_EQ(p.paging.pageInfoLine(), pageInfoText(p.paging.progress(), std::nullopt, false));
    EXPECT_TRUE(p.paging.pageInfoLine().endsWith(QLatin1Char('%')));
    // Back in paged mode the page of the place shows again.
    p.change(p.settings.copyWith({.pagedMode = true}));
    expectHolds(p.paging.page(), {450, 0});
}

TEST(ReaderPagingTest, EstimatedPageNumbersAreCountedOneSectionPerTurn) {
    // Far into a book of many sections: the number shown first is an estimate.
    Paged p(8000, {600, 800}, {6000, 0});
    ASSERT_GT(p.paging.paginator()->sectionCount(), 3);
    QSignalSpy changes(&p.paging, &ReaderPaging::changed);
    const QString first = p.paging.refreshPageInfo();
    ASSERT_TRUE(first.contains(QChar(0x2248))) << first.toStdString();
    EXPECT_EQ(p.paging.pageText(), first);
    int steps = 0;
    while (changes.isEmpty() && p.scheduler.runNext()) ++steps;
    EXPECT_GE(steps, 1);
    ASSERT_EQ(changes.count(), 1);
    // The screen takes the new text; the counting goes on while an estimate remains.
    for (int guard = 0; guard < 100 && p.paging.refreshPageInfo().contains(QChar(0x2248));
         ++guard) {
        while (p.scheduler.runNext()) {
        }
    }
    EXPECT_FALSE(p.paging.pageText()->contains(QChar(0x2248)))
        << p.paging.pageText()->toStdString();
    EXPECT_TRUE(p.paging.paginator()->bookCounted());
    // A new pagination drops the warm-up meant for the old one.
    p.change(p.settings.copyWith({.fontSize = 24}));
    EXPECT_TRUE(p.paging.refreshPageInfo().contains(QChar(0x2248)));
    p.change(p.settings.copyWith({.fontSize = 26}));
    EXPECT_FALSE(p.warmTimer.isActive());
    // A closed pagination counts nothing more.
    p.paging.close();
    p.paging.refreshPageInfo();
    EXPECT_FALSE(p.warmTimer.isActive());
}

}  // namespace

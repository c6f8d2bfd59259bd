#include "ui/reader/reading_area.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>
#include <array>

#include "formats/fb2/fb2_parser.h"
#include "reader/layout/layout_fixtures.h"
#include "reader/layout/paginator.h"
#include "reader/layout/section_layout.h"
#include "reader_screen_support.h"
#include "reader_test_support.h"
#include "test_support.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/reader/book_page_view.h"
#include "ui/reader/image_viewer.h"
#include "ui/reader/reader_layers.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_status_bar.h"

namespace {

using namespace std::chrono_literals;
using reader_screen_test::Fixture;
using reader_screen_test::linesBook;

QByteArray png(QColor color, int w, int h) {
    return testing_support::solidPicture(color, QSize(w, h));
}

// An FB2 book: the sections' markup in one body, then the binaries (id, content type, bytes).
using Binary = testing_support::Fb2Binary;
QByteArray fb2(const QByteArray& sections, const QList<Binary>& binaries = {}) {
    testing_support::Fb2File file;
    file.title = QStringLiteral("Pictures");
    file.body = sections;
    file.binaries = binaries;
    return file.bytes();
}

QByteArray picture(const QByteArray& id) { return "<image l:href=\"#" + id + "\"/>"; }

QByteArray paragraphs(int count, int words) {
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        out += "<p>";
        for (int w = 0; w < words; ++w) out += "word" + QByteArray::number(w % 7) + " ";
        out += "</p>";
    }
    return out;
}

// A reader screen of a book filling a window of `size`, open.
struct Reader {
    reader_test::Window window;
    ReaderScreen* screen = nullptr;

    Reader(Fixture& f, const QByteArray& bytes, BookFormat format, QSize size,
           std::function<ReaderSettings(const ReaderSettings&)> change = {},
           Scheduler* scheduler = nullptr, std::optional<ReadingPosition> at = std::nullopt)
        : window(size) {
        if (change) library_test::await(f.store->update(change));
        const QString name = QStringLiteral("b.") + (format == BookFormat::txt    ? "txt"
                                                     : format == BookFormat::epub ? "epub"
                                                                                  : "fb2");
        const BookRecord record = f.add(f.write(name, bytes), format);
        f.provide(window.context);
        ReaderScreen::Environment environment = f.environment();
        if (scheduler) environment.scheduler = scheduler;
        screen = reader_screen_test::shownScreen(f, window, record.id, at, environment);
        EXPECT_TRUE(testing_support::waitUntil(
            [&] { return !screen->state().isLoading() && screen->state().paginator(); },
            std::chrono::seconds(60)));
        QCoreApplication::processEvents();
    }
    ReaderScreenState& state() { return screen->state(); }
    ReadingArea& area() { return *screen->readingArea(); }
    QWidget* keys() { return screen->readingView(); }
    // The window as the user sees it now.
    QImage frame() { return window.root.grab().toImage(); }
    // A point of the window at the centre of a piece of page `view`.
    QPoint centreOf(int view, const PositionedFragment& piece) {
        const BookPageView* page = area().pageView(view);
        const QPointF local = QPointF(page->contentsRect().topLeft()) + piece.rect.center();
        return page->mapTo(&window.root, local.toPoint());
    }
    void click(QPoint inWindow) {
        QTest::mouseClick(window.root.windowHandle(), Qt::LeftButton, {}, inWindow);
        QCoreApplication::processEvents();
    }
};

ReaderSettings withSlideAndSpread(const ReaderSettings& s) {
    return s.copyWith({.animation = PageAnimation::slide, .twoPageSpread = true});
}

ReaderSettings plain(const ReaderSettings& s) {
    return s.copyWith({.animation = PageAnimation::none});
}

const PositionedFragment* pictureOf(const PageSlice& page) {
    for (const PositionedFragment& f : page.fragments)
        if (f.imageKey) return &f;
    return nullptr;
}

// Close enough to a colour after scaling and antialiasing.
bool near(QColor got, QColor want) {
    return std::abs(got.red() - want.red()) < 40 && std::abs(got.green() - want.green()) < 40 &&
           std::abs(got.blue() - want.blue()) < 40;
}

}  // namespace

TEST(ReadingAreaTest, TheSlideDrawsEachSpreadOnceAndThenOnlyMovesIt) {
    Fixture f;
    Reader r(f, linesBook(400), BookFormat::txt, QSize(1200, 800), withSlideAndSpread);
    ReaderScreenState& state = r.state();
    ReadingArea& area = r.area();
    ASSERT_TRUE(state.paging().spread());
    const PagePtr left = state.paging().page();
    const PagePtr right = state.paging().rightPage();
    ASSERT_TRUE(left && right);
    EXPECT_EQ(area.pageView(0)->slice(), left);
    EXPECT_EQ(area.pageView(1)->slice(), right);

    QTest::keyClick(r.keys(), Qt::Key_Right);
    ASSERT_EQ(state.navigation().outgoing(), left);
    // The new spread comes in over the old one, which slides out without its views changing.
    EXPECT_EQ(area.pageView(0)->slice(), state.paging().page());
    EXPECT_EQ(area.pageView(1)->slice(), state.paging().rightPage());
    EXPECT_EQ(area.pageView(2)->slice(), left);
    EXPECT_EQ(area.pageView(3)->slice(), right);
    // Each page is drawn once, when it first shows in the area; then it only moves.
    std::array<int, 4> before{};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(area.pageView(i)->isCached()) << i;
        before[i] = area.pageView(i)->drawCount();
    }
    QWidget* live = area.pageView(0)->parentWidget();
    QWidget* out = area.pageView(2)->parentWidget();
    const double w = area.width();
    r.frame();
    for (int frame = 0; frame < 10; ++frame) {
        f.time.advance(16ms);
        ASSERT_TRUE(state.navigation().outgoing()) << frame;
        const double t = state.navigation().flipProgress();
        // Both leftwards: the old spread out, the new one in after it.
        EXPECT_NEAR(live->x(), (1 - t) * w, 1) << frame;
        EXPECT_NEAR(out->x(), -t * w, 1) << frame;
        r.frame();
        for (int i = 0; i < 4; ++i)
            EXPECT_LE(area.pageView(i)->drawCount() - before[i], 1) << frame << " page " << i;
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(area.pageView(i)->drawCount() - before[i], 1) << i;
    f.time.advance(100ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.navigation().outgoing());
    EXPECT_EQ(live->x(), 0);
    EXPECT_FALSE(out->isVisible());
    EXPECT_FALSE(area.pageView(0)->isCached());

    // Backwards, both move rightwards.
    QTest::keyClick(r.keys(), Qt::Key_Left);
    f.time.advance(48ms);
    EXPECT_LT(out->x(), int(w));
    EXPECT_GT(out->x(), 0);
    EXPECT_LT(live->x(), 0);
    f.time.advance(200ms);
    EXPECT_EQ(state.paging().page(), left);
}

TEST(ReadingAreaTest, ASpreadShowsEachPicturInItsOwnPlaceAndTurnsTwoPages) {
    // Pictures too tall for two on a page: one a page.
    const QList<std::pair<QByteArray, QColor>> colours{
        {"red", Qt::red}, {"blue", Qt::blue}, {"green", Qt::green}, {"yellow", Qt::yellow}};
    QByteArray body = "<section>";
    QList<Binary> binaries;
    for (const auto& [id, colour] : colours) {
        body += picture(id + ".png");
        binaries.append({id + ".png", "image/png", png(colour, 200, 500)});
    }
    body += paragraphs(20, 30) + "</section>";
    Fixture f;
    Reader r(f, fb2(body, binaries), BookFormat::fb2, QSize(1200, 800),
             [](const ReaderSettings& s) {
                 return s.copyWith({.animation = PageAnimation::none, .twoPageSpread = true});
             });
    ReaderScreenState& state = r.state();
    ASSERT_TRUE(state.paging().spread());
    for (int spread = 0; spread < 2; ++spread) {
        SCOPED_TRACE(spread);
        for (int side = 0; side < 2; ++side) {
            const PagePtr page = r.area().shownPage(side);
            ASSERT_TRUE(page);
            EXPECT_EQ(r.area().pageView(side)->slice(), page);
            const PositionedFragment* piece = pictureOf(*page);
            ASSERT_TRUE(piece);
            const QColor want = colours[2 * spread + side].second;
            const QPoint at = r.centreOf(side, *piece);
            EXPECT_TRUE(reader_test::waitFor([&] { return near(r.frame().pixelColor(at), want); }))
                << "side " << side << " shows " << r.frame().pixelColor(at).name().toStdString();
        }
        QTest::keyClick(r.keys(), Qt::Key_Right);
        QCoreApplication::processEvents();
    }
    // Two turns forward, one back: the second spread again.
    QTest::keyClick(r.keys(), Qt::Key_Left);
    const PagePtr green = r.area().shownPage(0);
    ASSERT_TRUE(pictureOf(*green));
    EXPECT_EQ(pictureOf(*green)->imageKey, QStringLiteral("green.png"));
    EXPECT_TRUE(r.screen->statusBar()->values().pageText.contains(QStringLiteral("3\u20134")))
        << r.screen->statusBar()->values().pageText.toStdString();
}

TEST(ReadingAreaTest, ATapOnTheRightPageOfASpreadFindsItsText) {
    Fixture f;
    Reader r(f, linesBook(400), BookFormat::txt, QSize(1200, 800), [](const ReaderSettings& s) {
        return s.copyWith({.animation = PageAnimation::none, .twoPageSpread = true});
    });
    ReadingArea& area = r.area();
    const PagePtr right = area.shownPage(1);
    ASSERT_TRUE(right);
    const PositionedFragment& piece = right->fragments.first();
    const QPoint at = r.centreOf(1, piece);
    const std::optional<ReaderHit> hit = area.hit(QPointF(r.window.root.mapToGlobal(at)));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->block, piece.block);
    EXPECT_FALSE(hit->image);
    EXPECT_TRUE(hit->offset);
    // Between the pages: nothing.
    const QPoint gap = area.mapTo(&r.window.root, area.pageBox(1).topLeft().toPoint()) +
                       QPoint(-12, int(piece.rect.center().y()));
    EXPECT_FALSE(area.hit(QPointF(r.window.root.mapToGlobal(gap))));
}

namespace {

// Pages of a small book laid out for the hit tests: the mono column of 300 x 400, with the
// settings changed by `more`.
struct HitBook {
    BookDocument doc;
    QList<PagePtr> pages;

    HitBook(QList<BlockPtr> blocks, ImageMap images = {}, ReaderSettingsChanges more = {})
        : doc(BookMeta{}, std::move(blocks), {}, {}, {}, std::move(images)) {
        SectionLayout layout(doc, layout_fixtures::monoSpec(300, 400, more));
        pages = layout.paginate(0, 0, int(doc.blocks().size()));
    }
    const PositionedFragment& piece(int page, int block) const {
        for (const PositionedFragment& f : pages[page]->fragments)
            if (f.block == block) return f;
        ADD_FAILURE() << "no piece of block " << block;
        return pages[page]->fragments.first();
    }
};

BlockPtr linked(const QString& before, const QString& link, const QString& target) {
    return makeParagraph({Inline{before}, Inline{link, false, false, false, false, false, target}});
}

}  // namespace

TEST(ReadingAreaTest, PageHitsFindLinksBetweenPiecesPicturesBeforeLinksAndTheRightPage) {
    QList<BlockPtr> blocks{
        linked(QStringLiteral("See "), QStringLiteral("note"), QStringLiteral("#n")),
        makeImage(QStringLiteral("pic")), makeParagraph({Inline{QStringLiteral("After.")}})};
    for (int i = 0; i < 40; ++i) blocks.append(makeParagraph({Inline{QStringLiteral("A line.")}}));
    const HitBook book(blocks, {{QStringLiteral("pic"), png(Qt::red, 300, 60)}});
    ASSERT_GE(book.pages.size(), 2);
    const QPointF origin(1000, 500);
    const QList<ShownPage> one{{book.pages[0], origin, QSizeF(300, 400)}};
    const PositionedFragment& text = book.piece(0, 0);
    const PositionedFragment& pic = book.piece(0, 1);
    const QRectF link = text.linkBoxes(linkRangesOf(*book.doc.blocks()[0])).first().rect;
    ASSERT_LT(pic.rect.top() - link.bottom(), 20);

    // Just below the linked line, over the picture's top: the picture wins.
    const QPointF onPicture = origin + QPointF(link.center().x(), pic.rect.top() + 2);
    std::optional<ReaderHit> hit = pageHit(onPicture, one, book.doc);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->block, 1);
    EXPECT_EQ(hit->image, QStringLiteral("pic"));
    EXPECT_FALSE(hit->link);
    // A picture that does not decode is none: the link within reach wins.
    hit = pageHit(onPicture, one, book.doc, [](const QString&) { return false; });
    ASSERT_TRUE(hit);
    EXPECT_FALSE(hit->image);
    EXPECT_EQ(hit->link, QStringLiteral("#n"));
    EXPECT_EQ(hit->block, 1);
    // Above the page, within reach of the link but in no piece: the link, without a block.
    hit = pageHit(origin + QPointF(link.center().x(), -10), one, book.doc);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->block, -1);
    EXPECT_EQ(hit->link, QStringLiteral("#n"));
    EXPECT_FALSE(hit->offset);

    // Between two text pieces, in the space between their paragraphs: the link within reach.
    const HitBook spaced(
        {linked(QStringLiteral("See "), QStringLiteral("note"), QStringLiteral("#n")),
         makeParagraph({Inline{QStringLiteral("The next paragraph.")}})},
        {}, {.paragraphSpacing = 2});
    const PositionedFragment& upper = spaced.piece(0, 0);
    const PositionedFragment& lower = spaced.piece(0, 1);
    ASSERT_GT(lower.rect.top() - upper.rect.bottom(), 4);
    const QRectF near = upper.linkBoxes(linkRangesOf(*spaced.doc.blocks()[0])).first().rect;
    const QPointF between(near.center().x(), (upper.rect.bottom() + lower.rect.top()) / 2);
    hit = pageHit(origin + between, {{spaced.pages[0], origin, QSizeF(300, 400)}}, spaced.doc);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->block, -1);
    EXPECT_EQ(hit->link, QStringLiteral("#n"));

    // Two pages side by side: the right one's piece under the point, far from the left
    // page's link.
    const QList<ShownPage> spread{{book.pages[0], origin, QSizeF(300, 400)},
                                  {book.pages[1], origin + QPointF(324, 0), QSizeF(300, 400)}};
    const PositionedFragment& right = book.pages[1]->fragments.first();
    hit = pageHit(origin + QPointF(324, 0) + right.rect.center(), spread, book.doc);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->block, right.block);
    EXPECT_FALSE(hit->link);
    EXPECT_TRUE(hit->offset);
    // In the gap between the pages: nothing.
    EXPECT_FALSE(pageHit(origin + QPointF(312, 300), spread, book.doc));
}

TEST(ReadingAreaTest, APictureThatDoesNotDecodeIsNoTapTargetInEitherMode) {
    const QByteArray body = "<section><p>Before the picture.</p>" + picture("junk.png") +
                            paragraphs(3, 10) + "</section>";
    for (const bool paged : {true, false}) {
        SCOPED_TRACE(paged ? "paged" : "scroll");
        Fixture f;
        Reader r(f, fb2(body, {{"junk.png", "image/png", "no picture in these bytes"}}),
                 BookFormat::fb2, QSize(600, 800), [paged](const ReaderSettings& s) {
                     return s.copyWith({.pagedMode = paged, .animation = PageAnimation::none});
                 });
        ReadingArea& area = r.area();
        QPoint at;
        if (paged) {
            const PositionedFragment* piece = pictureOf(*area.shownPage(0));
            ASSERT_TRUE(piece);
            // The place is kept, as for a picture whose size is unknown.
            EXPECT_GT(piece->rect.height(), 100);
            at = r.centreOf(0, *piece);
        } else {
            // The picture's place in the view, below the first paragraph.
            for (int y = 0; y < area.height() && at.isNull(); y += 5) {
                const QPoint p = area.mapTo(&r.window.root, QPoint(area.width() / 2, y));
                const std::optional<ReaderHit> h = area.hit(QPointF(r.window.root.mapToGlobal(p)));
                if (h && h->block == 1) at = p;
            }
            ASSERT_FALSE(at.isNull());
        }
        const std::optional<ReaderHit> hit = area.hit(QPointF(r.window.root.mapToGlobal(at)));
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->block, 1);
        EXPECT_FALSE(hit->image);
        // In the middle third a tap opens the menu, not an empty viewer.
        r.click(at);
        EXPECT_TRUE(r.state().menuOpen());
        EXPECT_EQ(r.window.overlays->topLayer(), nullptr);
    }
}

TEST(ReadingAreaTest, AnSvgPictureIsDrawnInItsPlaceAndOpensTheViewer) {
    const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 400 200\">"
        "<rect width=\"400\" height=\"200\" fill=\"#008000\"/></svg>";
    const QByteArray body =
        "<section><p>Title page.</p>" + picture("title.svg") + paragraphs(3, 10) + "</section>";
    Fixture f;
    Reader r(f, fb2(body, {{"title.svg", "image/svg+xml", svg}}), BookFormat::fb2, QSize(600, 800),
             plain);
    const PositionedFragment* piece = pictureOf(*r.area().shownPage(0));
    ASSERT_TRUE(piece);
    // The column's width with the SVG's proportions.
    EXPECT_NEAR(piece->rect.width() / piece->rect.height(), 2, 0.01);
    const QPoint at = r.centreOf(0, *piece);
    EXPECT_TRUE(
        reader_test::waitFor([&] { return near(r.frame().pixelColor(at), QColor(0, 128, 0)); }));
    r.click(at);
    auto* viewer = qobject_cast<ImageViewer*>(r.window.overlays->topLayer());
    ASSERT_TRUE(viewer);
    EXPECT_FALSE(r.state().menuOpen());
}

namespace {

// The page number at the start of a status text ("p. ≈12 of ≈340 · 3%": 12).
int pageNumberIn(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^p\\. \u2248?(\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    EXPECT_TRUE(m.hasMatch()) << text.toStdString();
    return m.captured(1).toInt();
}

// Turns forward `turns` times, with `stepsBetween` warm-up steps before each turn (the screen's
// scheduler runs one due call at a time, its clock standing still), and checks
// that every turn raises the number shown, and that while the reader stays the number changes
// only to become exact.
void turnAndWatch(Reader& r, ManualScheduler& steps, int turns, int stepsBetween) {
    ReaderStatusBar& bar = *r.screen->statusBar();
    int shown = pageNumberIn(bar.values().pageText);
    for (int turn = 0; turn < turns && r.state().paginator()->next(*r.state().paging().page());
         ++turn) {
        for (int s = 0; s < stepsBetween && steps.runNext(); ++s) {
            QCoreApplication::processEvents();
            const QString text = bar.values().pageText;
            const int now = pageNumberIn(text);
            if (text.startsWith(QStringLiteral("p. \u2248"))) {
                EXPECT_EQ(now, shown) << turn;
            }
            shown = now;
        }
        QTest::keyClick(r.keys(), Qt::Key_Right);
        const int after = pageNumberIn(bar.values().pageText);
        EXPECT_GT(after, shown) << "turn " << turn << ": " << bar.values().pageText.toStdString();
        shown = after;
    }
}

}  // namespace

TEST(ReadingAreaTest, ForwardTurnsNeverLowerThePageNumberWhileThePagesAreCounted) {
    // A title page, then chapters of dialogue (short lines, few characters a page) and of long
    // paragraphs (many): estimates from one kind are wrong for the other.
    QByteArray body = "<section><title><p>War and Peace</p></title></section>";
    for (int chapter = 0; chapter < 12; ++chapter) {
        body += "<section><title><p>Chapter " + QByteArray::number(chapter + 1) + "</p></title>";
        body += chapter % 3 == 0 ? paragraphs(90, 2) : paragraphs(12, 120);
        body += "</section>";
    }
    for (const int between : {0, 1, 3}) {
        SCOPED_TRACE(between);
        Fixture f;
        ManualScheduler steps;
        // Opened in the middle, as at a saved place: the pages before are estimated.
        Reader r(f, fb2(body), BookFormat::fb2, QSize(600, 700), plain, &steps,
                 ReadingPosition{300, 0});
        ASSERT_FALSE(r.state().paginator()->bookCounted());
        ASSERT_FALSE(r.state().paginator()->bookPage(*r.state().paging().page()).exactPage);
        turnAndWatch(r, steps, 60, between);
        // Once everything is counted the numbers are exact.
        while (steps.runNext()) QCoreApplication::processEvents();
        EXPECT_TRUE(r.state().paginator()->bookCounted());
        const BookPage exact = r.state().paginator()->bookPage(*r.state().paging().page());
        EXPECT_TRUE(exact.exactPage && exact.exactTotal);
        EXPECT_EQ(pageNumberIn(r.screen->statusBar()->values().pageText), exact.page);
    }
}

TEST(ReadingAreaTest, ForwardTurnsNeverLowerThePageNumberOfWarAndPeace) {
    for (const char* file : {"war-and-peace.pandoc-notes.fb2", "war-and-peace.se.epub"}) {
        SCOPED_TRACE(file);
        const QString dir = testing_support::corpusDir();
        const QByteArray bytes =
            dir.isEmpty() ? QByteArray()
                          : testing_support::readFileBytes(dir + "/war-and-peace/" + file);
        if (bytes.isEmpty()) GTEST_SKIP() << "corpus absent";
        Fixture f;
        ManualScheduler steps;
        const BookFormat format =
            QByteArray(file).endsWith(".epub") ? BookFormat::epub : BookFormat::fb2;
        // Opened at the middle of the book, with a step of the warm-up between the turns.
        Reader r(f, bytes, format, QSize(1280, 800), plain, &steps, ReadingPosition{6000, 0});
        ASSERT_TRUE(r.state().paging().page());
        turnAndWatch(r, steps, 80, 1);
    }
}

/*
 * Checks what a page view paints and when it repaints. Small documents are laid out into pages by
 * pagesOf() and handed to the view with setPage(). In the first test a picture cache decodes the
 * images and announces each result by a signal, and pixels are sampled before and after it. In the
 * second an event filter counts the paints that each change of page, highlight or colour causes.
 */
#include "ui/reader/book_page_view.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "reader/layout/picture_cache.h"
#include "reader/layout/section_layout.h"
#include "test_support.h"

namespace {

QByteArray png(QColor color) { return testing_support::solidPicture(color, QSize(60, 30)); }

const ReaderSettings& settings() {
    // Zero margins let the content fill the page, and the test font keeps the layout independent
    // of the fonts installed.
    static const ReaderSettings s = ReaderSettings().copyWith(
        {.fontFamily = testing_support::testSansFamily(), .marginH = 0, .marginV = 0});
    return s;
}

// The pages of a one-section book on pages of 200 x 200.
QList<PagePtr> pagesOf(const BookDocument& doc) {
    SectionLayout layout(doc, PageSpec::fromSettings(QSizeF(200, 200), settings(), 1));
    return layout.paginate(0, 0, int(doc.blocks().size()));
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    int count = 0;
    // Returning false lets the event go on to the widget, so counting does not stop the painting.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

// A fragment's rectangle is in page coordinates, so the content box's offset is added: with
// margins of 10 and 20, page point (0, 0) lies at (10, 20). grab() paints at once, even for a view
// that was never shown.
QColor centreOf(BookPageView& view, const PagePtr& page) {
    const QRectF r = page->fragments.first().rect;
    const QPoint at = (r.center() + QPointF(view.contentsRect().topLeft())).toPoint();
    return view.grab().toImage().pixelColor(at);
}

}  // namespace

TEST(BookPageViewTest, PicturesAppearOnceDecodedAndThePreviousStaysMeanwhile) {
    const ImageMap images{{QStringLiteral("red"), png(Qt::red)},
                          {QStringLiteral("blue"), png(Qt::blue)},
                          {QStringLiteral("junk"), QByteArray("no picture")}};
    const BookDocument doc(BookMeta{},
                           {makeImage(QStringLiteral("red")), makeImage(QStringLiteral("blue")),
                            makeImage(QStringLiteral("junk"))},
                           {}, {}, {}, images);
    // A page of each picture alone.
    const PagePtr red = pagesOf(doc.withBlocks({doc.blocks()[0]})).first();
    const PagePtr blue = pagesOf(doc.withBlocks({doc.blocks()[1]})).first();
    const PagePtr junk = pagesOf(doc.withBlocks({doc.blocks()[2]})).first();

    PictureCache cache;
    QSignalSpy ready(&cache, &PictureCache::pictureReady);
    BookPageView view(nullptr, &cache);
    // 220 x 240 less the margins leaves 200 x 200, the size the pages were laid out for.
    view.resize(220, 240);
    view.setContentsMargins(10, 20, 10, 20);
    view.setPage(red, doc);
    // Nothing to show before the first decode; then the picture, at the content box's offset.
    EXPECT_NE(centreOf(view, red), QColor(Qt::red));
    ASSERT_TRUE(ready.wait(10'000));
    EXPECT_EQ(centreOf(view, red), QColor(Qt::red));
    EXPECT_EQ(view.toPage(QPointF(10, 20)), QPointF(0, 0));

    // Another picture: the red one stays until the blue one is ready.
    view.setPage(blue, doc);
    // Both pictures are 60 x 30 and alone on their page, so they share a place and the sampled
    // point falls inside either one.
    EXPECT_EQ(centreOf(view, blue), QColor(Qt::red));
    ASSERT_TRUE(ready.wait(10'000));
    EXPECT_EQ(centreOf(view, blue), QColor(Qt::blue));

    // Bytes that do not decode leave the place empty.
    view.setPage(junk, doc);
    // Called for the paint alone; the colour counts only after the decode has ended. The signal
    // must come for undecodable bytes too, or the wait below would fail.
    centreOf(view, junk);
    ASSERT_TRUE(ready.wait(10'000));
    const QColor empty = centreOf(view, junk);
    EXPECT_NE(empty, QColor(Qt::red));
    EXPECT_NE(empty, QColor(Qt::blue));
}

TEST(BookPageViewTest, RepaintsOnlyForAnotherPageHighlightOrColour) {
    const BookDocument doc(BookMeta{}, {makeParagraph({Inline{QStringLiteral("Some text.")}})});
    const PagePtr page = pagesOf(doc).first();
    const PagePtr again = pagesOf(doc).first();  // equal, another object
    BookPageView view;
    view.resize(200, 200);
    PaintCounter counter;
    view.installEventFilter(&counter);
    view.setPage(page, doc);
    view.show();
    QCoreApplication::processEvents();
    // Events left from earlier steps are handled first, so they are not counted against this
    // change. The events after it deliver the repaint the change asked for.
    const auto paintsAfter = [&](auto change) {
        QCoreApplication::processEvents();
        const int before = counter.count;
        change();
        QCoreApplication::processEvents();
        return counter.count - before;
    };
    // The steps build on each other, each starting from the state the last one left. Pages are
    // told apart by object, so an equal page from another layout repaints once, while highlights
    // are compared by value, so a second equal one does not.
    EXPECT_EQ(paintsAfter([&] { view.setPage(page, doc); }), 0);
    EXPECT_EQ(paintsAfter([&] { view.setPage(again, doc); }), 1);
    EXPECT_EQ(paintsAfter([&] { view.setPage(again, doc, TextHighlight{{0, 0}, 4}); }), 1);
    EXPECT_EQ(paintsAfter([&] { view.setPage(again, doc, TextHighlight{{0, 0}, 4}); }), 0);
    EXPECT_EQ(paintsAfter([&] { view.setPage(again, doc, TextHighlight{{0, 0}, 4}, Qt::red); }), 1);
    EXPECT_EQ(view.highlightColor(), QColor(Qt::red));
    EXPECT_EQ(view.slice(), again);
}

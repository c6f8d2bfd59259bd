/*
 * Drives a PdfScreen with synthetic mouse, key and application-state events, then compares the
 * places that must agree: the widgets, the session's page and the stored book record. Time runs on
 * the fixture's manual clock, so the double-click wait, the 600 ms write delay and reading time
 * are stepped exactly. Database work and PDF opening finish asynchronously, which is why tests
 * call settle() or waitUntil() before reading a record or a replaced widget. A screen from push()
 * is still loading, while open() hands it back with its pages or its error view ready.
 */
#include "ui/pdf/pdf_screen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <future>

#include "formats/pdf/pdf_worker.h"
#include "l10n/l10n.h"
#include "pdf_screen_fixture.h"
#include "test_support.h"
#include "ui/common/copy_details_button.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/spinner.h"
#include "ui/common/kit/step_slider.h"
#include "ui/common/mascot_message.h"
#include "ui/pdf/pdf_bottom_bar.h"
#include "ui/pdf/pdf_error_view.h"
#include "ui/pdf/pdf_page_view.h"
#include "ui/pdf/pdf_top_bar.h"

namespace {

using namespace std::chrono_literals;
using namespace pdf_fixtures;
using library_test::await;

// Fixes the window size and the layout for the tests, since tap zones and bar geometry are checked
// in pixels. Tests that need the paged layout ask for it themselves.
class PdfScreenTest : public PdfScreenFixture {
protected:
    PdfScreenTest() {
        // 0.22 and 0.78 of this width are whole pixels: 110 and 390.
        root.resize(500, 700);
        // The stack is sized by hand along with its root, before a screen is pushed, so that the
        // viewer is 500 pixels wide when the first tap arrives.
        stack->resize(root.size());
        // Scrolling is the starting layout; the label checks and the transform with a vertical
        // offset of 1800 depend on it.
        setPagedMode(false);
    }

    // Read from the platform instead of being written as a number, because the interval differs
    // between systems and the screen's wait has to match it exactly.
    static std::chrono::milliseconds doubleClick() {
        return std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    }

    // A click on the viewer, told once the double-click interval has passed.
    void tapAt(PdfScreen* screen, int x) {
        // The y of 300 lies in the open part of the 700-pixel window, away from both bars, so x
        // alone decides what the tap does.
        QTest::mouseClick(screen->viewer(), Qt::LeftButton, {}, QPoint(x, 300));
        clock.advance(doubleClick());
    }

    // The second press of a double click comes as a double-click event.
    static void doubleTapAt(QWidget* viewer, QPoint at) {
        // Sends a full first click, then a double-click event in place of the second press, then
        // the release. The clock is not advanced in between, so the first click is still waiting
        // when the second one arrives.
        QTest::mouseClick(viewer, Qt::LeftButton, {}, at);
        QMouseEvent second(QEvent::MouseButtonDblClick, at, viewer->mapToGlobal(at), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewer, &second);
        // On release the button is named as the cause but is no longer among the held buttons,
        // hence Qt::NoButton in the second place.
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewer->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewer, &release);
    }

    // Finds the button by object name. A failed ASSERT_TRUE leaves just this helper, not the
    // calling test, so the name is printed to tell which click did not happen.
    static void click(QWidget* in, const char* name) {
        auto* button = find<QAbstractButton>(in, name);
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // A missing button gives a text that no real label has, so the comparison in the test fails
    // readably instead of crashing on a null pointer.
    static QString label(QWidget* in, const char* name) {
        auto* button = find<QAbstractButton>(in, name);
        return button ? button->text() : QStringLiteral("<none>");
    }

    // The page as the session knows it, which is what gets stored. It is tracked apart from the
    // viewer's currentPage(), so several tests check both. The session must exist, so call this
    // after loading has ended.
    static int page(PdfScreen* screen) { return screen->state()->session()->page(); }
};

}  // namespace

TEST_F(PdfScreenTest, ShowsASpinnerWhileLoadingThenThePagesWithBothBars) {
    // The book is stored with page 4 as its last page, so the viewer has to open there and not at
    // page 1.
    const BookRecord book = addPdf(10, "Atlas", 4);
    // push() is needed here, because open() would return after the spinner had already gone.
    PdfScreen* screen = push(book.id);
    auto* spinner = find<Spinner>(screen, "pdf-loading");
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_FALSE(screen->viewer());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !screen->state()->loading(); },
                                           testing_support::kWorkLimit));
    settle();
    EXPECT_FALSE(spinner->isVisible());
    ASSERT_TRUE(screen->viewer());
    // The viewer covers the whole screen and the bars lie over it. Showing or hiding them
    // therefore leaves the viewer's size, and with it the tap zones, unchanged.
    EXPECT_EQ(screen->viewer()->geometry(), screen->rect());
    EXPECT_EQ(screen->viewer()->currentPage(), 4);
    // Without the focus, page keys would not reach the viewer until the user had clicked it.
    EXPECT_TRUE(screen->viewer()->hasFocus());
    EXPECT_EQ(screen->viewer()->backgroundColor(), QColor(0xFFF4F7F8));

    PdfTopBar* top = screen->topBar();
    ASSERT_TRUE(top->isVisible());
    EXPECT_EQ(top->geometry(), QRect(0, 0, 500, TopBar::kHeight));
    EXPECT_EQ(find<ElidedLabel>(top, "pdf-title")->text(), "Atlas");
    EXPECT_EQ(find<QAbstractButton>(top, "pdf-back")->toolTip(), "Back to the shelf");
    PdfBottomBar* bottom = screen->bottomBar();
    ASSERT_TRUE(bottom->isVisible());
    EXPECT_EQ(bottom->geometry().bottom(), screen->rect().bottom());
    EXPECT_EQ(find<ElidedLabel>(bottom, "pdf-page-text")->text(), "p. 4 of 10");
    EXPECT_EQ(label(bottom, "pdf-home"), "Home");
    EXPECT_EQ(label(bottom, "pdf-contents"), "Contents");
    EXPECT_EQ(label(bottom, "pdf-bookmarks"), "Bookmarks");
    EXPECT_EQ(label(bottom, "pdf-layout"), "Scroll");
    EXPECT_EQ(label(bottom, "pdf-night"), "Night");
    EXPECT_EQ(find<ElidedLabel>(bottom, "pdf-note")->text(),
              "Font and background can't be changed in a PDF — the page is shown as it is in "
              "the file");
    // The opening time is recorded once the file has opened; the test that closes during loading
    // checks the opposite case.
    EXPECT_TRUE(record(book.id).lastOpenedAt);
}

TEST_F(PdfScreenTest, SingleTapsTurnAtTheSidesAndToggleTheBarsInTheMiddle) {
    const BookRecord book = addPdf(10);
    PdfScreen* screen = open(book.id, 5);
    ASSERT_EQ(screen->viewer()->width(), 500);
    struct Case {
        int x;
        int page;
        bool bars;
    };
    // The rows run in order on one screen and build on each other, starting from page 5 with the
    // bars shown. Taps at 10 and 109 go back to 4 and then 3, 110 hides the bars, 390 shows them
    // again, and 391 and 490 go forward to 4 and 5. Both borders belong to the middle zone, so a
    // side tap needs x below 110 or above 390.
    const Case cases[] = {
        {10, 4, true},    // left zone
        {109, 3, true},   // just inside it
        {110, 3, false},  // exactly 0.22 × W: the middle
        {390, 3, true},   // exactly 0.78 × W: the middle
        {391, 4, true},   // right zone
        {490, 5, true},
    };
    for (const Case& c : cases) {
        tapAt(screen, c.x);
        EXPECT_EQ(page(screen), c.page) << c.x;
        EXPECT_EQ(screen->viewer()->currentPage(), c.page) << c.x;
        EXPECT_EQ(screen->topBar()->isVisible(), c.bars) << c.x;
        EXPECT_EQ(screen->bottomBar()->isVisible(), c.bars) << c.x;
    }
}

TEST_F(PdfScreenTest, ASingleTapWaitsForTheDoubleClickIntervalAndADoubleTapTurnsNoPage) {
    const BookRecord book = addPdf(10);
    PdfScreen* screen = open(book.id, 5);
    QTest::mouseClick(screen->viewer(), Qt::LeftButton, {}, QPoint(450, 300));
    // One millisecond short of the interval the tap could still become a double tap, so the page
    // must stay at 5.
    clock.advance(doubleClick() - 1ms);
    EXPECT_EQ(page(screen), 5);
    clock.advance(1ms);
    EXPECT_EQ(page(screen), 6);

    // Zoomed out first (page 6 still under the line), so fitting the width shows.
    PdfPageView* viewer = screen->viewer();
    viewer->goToTransform(PdfViewTransform{0.5, QPointF(0, 1800)});
    ASSERT_EQ(viewer->currentPage(), 6);
    // The point lies in the right-hand zone, where a single tap would turn to page 7. Staying on 6
    // shows that the second press cancelled the waiting turn.
    doubleTapAt(viewer, QPoint(450, 300));
    // Gives a single tap that was wrongly left waiting the time to fire before the page is
    // checked.
    clock.advance(1s);
    EXPECT_EQ(page(screen), 6);
    EXPECT_EQ(viewer->transform(), viewer->fitWidthTransform(6));
    // Guards the check above: if fitting the width happened to give a zoom of 0.5, an ignored
    // double tap would pass unnoticed.
    EXPECT_NE(viewer->transform().zoom, 0.5);
}

TEST_F(PdfScreenTest, KeysTurnPagesAndAHeldKeyKeepsTurning) {
    const BookRecord book = addPdf(10);
    PdfScreen* screen = open(book.id, 5);
    PdfPageView* viewer = screen->viewer();
    QTest::keyClick(viewer, Qt::Key_Right);
    EXPECT_EQ(page(screen), 6);
    // The last argument marks the event as an auto-repeat, which is what a held key sends. Two of
    // them take page 6 to 8, so repeats must not be filtered out.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(viewer, &repeat);
    QApplication::sendEvent(viewer, &repeat);
    EXPECT_EQ(page(screen), 8);
    EXPECT_EQ(viewer->currentPage(), 8);
    QTest::keyClick(viewer, Qt::Key_Left);
    QTest::keyClick(viewer, Qt::Key_PageUp);
    EXPECT_EQ(page(screen), 6);
    // Other keys are the viewer's own: End goes to the last page, and the record follows.
    QTest::keyClick(viewer, Qt::Key_End);
    EXPECT_EQ(page(screen), 10);
    // End moved the viewer by itself, so the session heard of page 10 through the viewer's page
    // change. The write follows 600 ms after that change.
    clock.advance(600ms);
    settle();
    EXPECT_EQ(record(book.id).pdfPage, 10);
}

TEST_F(PdfScreenTest, SwitchingTheLayoutReplacesTheViewerAndKeepsThePage) {
    const BookRecord book = addPdf(10);
    PdfScreen* screen = open(book.id, 6);
    // A QPointer turns null when its widget is destroyed, which is how the test sees that the old
    // viewer has gone. Code that keeps a viewer pointer across a layout switch would be left with
    // a dead one, so fetch it again from the screen.
    QPointer<PdfPageView> scroll = screen->viewer();
    EXPECT_FALSE(scroll->hasLayoutFunction());
    click(screen->bottomBar(), "pdf-layout");
    settle();
    EXPECT_TRUE(scroll.isNull());
    ASSERT_TRUE(screen->viewer());
    // The paged layout is the one that sets a layout function on the viewer; scrolling uses the
    // viewer's own arrangement.
    EXPECT_TRUE(screen->viewer()->hasLayoutFunction());
    EXPECT_EQ(screen->viewer()->currentPage(), 6);
    EXPECT_EQ(page(screen), 6);
    EXPECT_EQ(label(screen->bottomBar(), "pdf-layout"), "By page");
    // Side by side: the pages share one band.
    const auto& rects = screen->viewer()->pageLayout().pageRects;
    EXPECT_DOUBLE_EQ(rects[0].top(), rects[9].top());
    EXPECT_LT(rects[0].left(), rects[1].left());
    EXPECT_TRUE(screen->topBar()->isVisible());

    // Turning from 6 to 7 in the new viewer shows that keys and page tracking were connected again
    // after the replacement. The switch back must then keep 7, not the page from before the first
    // switch.
    QTest::keyClick(screen->viewer(), Qt::Key_Right);
    click(screen->bottomBar(), "pdf-layout");
    settle();
    EXPECT_FALSE(screen->viewer()->hasLayoutFunction());
    EXPECT_EQ(screen->viewer()->currentPage(), 7);
    EXPECT_EQ(label(screen->bottomBar(), "pdf-layout"), "Scroll");
}

TEST_F(PdfScreenTest, TheLayoutComesFromTheSettingsAndIsStoredNowhere) {
    setPagedMode(true);
    const BookRecord book = addPdf(3);
    PdfScreen* screen = open(book.id);
    EXPECT_TRUE(screen->viewer()->hasLayoutFunction());
    EXPECT_EQ(label(screen->bottomBar(), "pdf-layout"), "By page");
    // The button changes the layout of this open screen alone. The setting must still say paged
    // afterwards, so the next book opens by page again.
    click(screen->bottomBar(), "pdf-layout");
    EXPECT_TRUE(settings->settings().pagedMode());
}

TEST_F(PdfScreenTest, NightInvertsThePagesAndRemovesTheirShadows) {
    const BookRecord book = addPdf(3);
    PdfScreen* screen = open(book.id);
    PdfPageView* viewer = screen->viewer();
    // QColor::fromRgba keeps the alpha of 0x33, whereas the QColor constructor that takes an RGB
    // number would make the shadow opaque and the comparison would fail.
    const PdfPageShadow day{QColor::fromRgba(0x33182B3A), QPointF(0, 2), 6, 0};
    EXPECT_EQ(viewer->pageShadow(), day);
    EXPECT_FALSE(viewer->colorFilter());
    click(screen->bottomBar(), "pdf-night");
    EXPECT_EQ(label(screen->bottomBar(), "pdf-night"), "Day");
    // Checked on the viewer pointer taken before the click: night mode changes the existing
    // viewer, unlike a layout switch, which replaces it.
    EXPECT_EQ(viewer->colorFilter(), PdfColorMatrix::inversion());
    EXPECT_FALSE(viewer->pageShadow());
    EXPECT_EQ(viewer->backgroundColor(), QColor(Qt::black));
    EXPECT_TRUE(screen->state()->night());
    click(screen->bottomBar(), "pdf-night");
    EXPECT_EQ(label(screen->bottomBar(), "pdf-night"), "Night");
    // Switching back must restore the very same shadow and drop the filter, leaving nothing of the
    // night settings behind.
    EXPECT_EQ(viewer->pageShadow(), day);
    EXPECT_FALSE(viewer->colorFilter());
}

TEST_F(PdfScreenTest, TheSliderSpansThePagesAndOnePageDisablesIt) {
    struct Case {
        int pages;
        PdfPageSliderSpec spec;
        const char* text;
    };
    // The divisions are the steps between pages, one fewer than the pages: 10 pages give 9. A
    // single page would give the empty range 1 to 1, so the maximum is raised to 2, the divisions
    // are 0 and the slider is disabled.
    const Case cases[] = {
        {1, {1, 2, 0, 1, false}, "p. 1 of 1"},
        {2, {1, 2, 1, 1, true}, "p. 1 of 2"},
        {10, {1, 10, 9, 1, true}, "p. 1 of 10"},
    };
    for (const Case& c : cases) {
        // The pure function is checked first, then the slider built from it, so a failure shows
        // which of the two is wrong.
        EXPECT_EQ(pdfPageSlider(1, c.pages), c.spec) << c.pages;
        PdfScreen* screen = open(addPdf(c.pages).id);
        auto* slider = find<StepSlider>(screen->bottomBar(), "pdf-slider");
        ASSERT_TRUE(slider);
        EXPECT_EQ(slider->isEnabled(), c.spec.enabled) << c.pages;
        EXPECT_EQ(slider->minimum(), c.spec.minimum);
        EXPECT_EQ(slider->maximum(), c.spec.maximum);
        EXPECT_EQ(slider->divisions(), c.spec.divisions);
        EXPECT_EQ(find<ElidedLabel>(screen->bottomBar(), "pdf-page-text")->text(), c.text);
        // Closes this screen before the next book is opened, so the rounds do not pile up on the
        // stack.
        stack->goHome();
        settle();
    }
    // A page beyond the end is held at the last one, so the slider's value stays inside its range.
    EXPECT_EQ(pdfPageSlider(99, 10).value, 10);
}

TEST_F(PdfScreenTest, DraggingTheSliderShowsEachPageAndWritesOnce) {
    const BookRecord book = addPdf(10);
    PdfScreen* screen = open(book.id);
    auto* slider = find<StepSlider>(screen->bottomBar(), "pdf-slider");
    QList<int> shown;
    QObject::connect(screen->viewer(), &PdfPageView::pageChanged, [&](int p) { shown.append(p); });
    // Counting starts after the opening, which makes its own write, so the single event expected
    // below belongs to the drag.
    lib.events = 0;
    // Turns a page number into a point on the track by asking the slider itself, so the test does
    // not depend on its margins or handle size.
    auto at = [&](int p) { return QPoint(qRound(slider->positionOf(p)), slider->height() / 2); };
    // Pressing on page 1, which is already shown, changes nothing, so the list of shown pages
    // starts with 2.
    QTest::mousePress(slider, Qt::LeftButton, {}, at(1));
    for (int p = 2; p <= 6; ++p) {
        // With 100 ms between moves, each page change comes well inside the 600 ms delay and
        // starts it anew, so the four pages passed on the way are not written.
        clock.advance(100ms);
        // During a drag no button causes the event, but the left one is held. The slider needs
        // that second value to tell a drag from mere hovering.
        QMouseEvent move(QEvent::MouseMove, at(p), slider->mapToGlobal(at(p)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        EXPECT_EQ(slider->shownValueLabel(), QString::number(p));
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at(6));
    EXPECT_EQ(shown, (QList<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(find<ElidedLabel>(screen->bottomBar(), "pdf-page-text")->text(), "p. 6 of 10");
    // The value label belongs to the drag and is empty again after the release.
    EXPECT_EQ(slider->shownValueLabel(), QString());
    // The delay runs from the move to page 6, the last change, since the release at the same place
    // adds none. 599 ms is just too early, and one more millisecond brings the write.
    clock.advance(599ms);
    settle();
    EXPECT_EQ(lib.events, 0);
    clock.advance(1ms);
    settle();
    EXPECT_EQ(lib.events, 1);
    EXPECT_EQ(record(book.id).pdfPage, 6);
}

TEST_F(PdfScreenTest, TheBookmarkButtonTogglesTheCurrentPage) {
    const BookRecord book = addPdf(10);
    PdfScreen* screen = open(book.id, 5);
    auto* button = find<QAbstractButton>(screen->topBar(), "pdf-bookmark");
    EXPECT_FALSE(screen->topBar()->showsBookmarked());
    EXPECT_EQ(button->toolTip(), "Bookmark this page");
    QTest::mouseClick(button, Qt::LeftButton);
    // The toggle writes to the database and reads the bookmarks back before the button changes, so
    // the new state cannot be checked straight after the click.
    settle();
    EXPECT_TRUE(screen->topBar()->showsBookmarked());
    EXPECT_EQ(button->toolTip(), "Remove bookmark from page");
    const QList<Bookmark> marks = await(lib.repo->bookmarks(book.id));
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].pdfPage, 5);
    EXPECT_EQ(marks[0].excerpt, "Page 5");
    // Another page has none.
    QTest::keyClick(screen->viewer(), Qt::Key_Right);
    // The button follows the current page: it goes off on page 6 and on again on page 5, with the
    // stored bookmark untouched.
    EXPECT_FALSE(screen->topBar()->showsBookmarked());
    QTest::keyClick(screen->viewer(), Qt::Key_Left);
    EXPECT_TRUE(screen->topBar()->showsBookmarked());
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_FALSE(screen->topBar()->showsBookmarked());
    EXPECT_TRUE(await(lib.repo->bookmarks(book.id)).isEmpty());
}

TEST_F(PdfScreenTest, TwoQuickPressesOfTheBookmarkButtonToggleOnce) {
    const BookRecord book = addPdf(10);
    PdfScreen* screen = open(book.id, 3);
    auto* button = find<QAbstractButton>(screen->topBar(), "pdf-bookmark");
    // The second press comes before the first one's write has completed.
    const std::shared_ptr<PdfSession> session = screen->state()->session();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    // The toggle is over once its bookmarks are read back, however long the writes take.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !session->isToggling(); },
                                           testing_support::kWorkLimit));
    settle();
    const QList<Bookmark> marks = await(lib.repo->bookmarks(book.id));
    // If both presses had been carried out, the page would end with two bookmarks or with none.
    // One bookmark means the second press was dropped, not queued.
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].pdfPage, 3);
    EXPECT_TRUE(screen->topBar()->showsBookmarked());
    // Once that toggle is over, the next press removes it.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !session->isToggling(); },
                                           testing_support::kWorkLimit));
    settle();
    EXPECT_TRUE(await(lib.repo->bookmarks(book.id)).isEmpty());
    EXPECT_FALSE(screen->topBar()->showsBookmarked());
}

TEST_F(PdfScreenTest, BackLeavesThisScreenAndHomeGoesToTheShelf) {
    const BookRecord book = addPdf(3);
    auto* collection = new QWidget;
    (void)stack->push(collection);
    PdfScreen* screen = open(book.id);
    // The depth counts the shelf, the collection and the PDF screen. Back must take off one level,
    // to 2, while Home must drop to 1 from the same starting point.
    ASSERT_EQ(stack->depth(), 3);
    click(screen->topBar(), "pdf-back");
    settle();
    EXPECT_EQ(stack->depth(), 2);
    EXPECT_EQ(stack->top(), collection);

    // The first screen was closed by Back, so the old pointer must not be used again and a new
    // screen is opened.
    screen = open(book.id);
    ASSERT_EQ(stack->depth(), 3);
    click(screen->bottomBar(), "pdf-home");
    settle();
    EXPECT_EQ(stack->depth(), 1);
}

TEST_F(PdfScreenTest, LeavingTheForegroundWritesThePageAndTheTimeAtOnce) {
    const BookRecord book = addPdf(10);
    PdfScreen* screen = open(book.id, 1);
    clock.advance(7s);
    QTest::keyClick(screen->viewer(), Qt::Key_Right);
    // Emitted by hand, since a test run has no real switch between programs. No clock time passes
    // after the key press, so page 2 reaches the record without the 600 ms delay.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    settle();
    EXPECT_EQ(record(book.id).pdfPage, 2);
    EXPECT_EQ(record(book.id).readingSeconds, 7);
    // Five minutes in the background must not count. The total goes from 7 to 10 through the 3
    // seconds after the return alone.
    clock.advance(5min);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    clock.advance(3s);
    stack->goHome();
    settle();
    EXPECT_EQ(record(book.id).readingSeconds, 10);
}

TEST_F(PdfScreenTest, ClosingWritesThePageAndTimeAfterTheScreenHasGone) {
    const BookRecord book = addPdf(10);
    QPointer<PdfScreen> screen = open(book.id, 1);
    QTest::keyClick(screen->viewer(), Qt::Key_PageDown);
    clock.advance(20s);
    stack->goHome();
    // Carries out the pending deleteLater() now, so the screen is destroyed before settle() lets
    // the writes finish. The writes must therefore not depend on the screen being alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
    settle();
    EXPECT_EQ(record(book.id).pdfPage, 2);
    EXPECT_EQ(record(book.id).readingSeconds, 20);
    // The document is released on its own schedule, so its closing is waited for. A count above
    // zero would mean that the closed screen had left a file open.
    EXPECT_TRUE(testing_support::waitUntil([] { return PdfDocument::openCount() == 0; },
                                           testing_support::kWorkLimit));
}

TEST_F(PdfScreenTest, TheProgramsExitWritesThePageAndTheTimeWhileTheScreenIsOpen) {
    const BookRecord book = addPdf(10);
    QPointer<PdfScreen> screen = open(book.id, 1);
    QTest::keyClick(screen->viewer(), Qt::Key_PageDown);
    clock.advance(12s);
    // Shared between the test and the coroutine, so the place for the answer stays valid whichever
    // of them ends first. Empty means that no answer has come yet.
    auto answer = std::make_shared<std::optional<bool>>();
    // The task and the pointer are passed as parameters, not captured: parameters are kept in the
    // coroutine frame, whereas captures would die with this temporary lambda at the first
    // suspension.
    [](QCoro::Task<bool> asking, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
        *out = co_await std::move(asking);
    }(screen->onExitRequested(), answer);
    EXPECT_TRUE(testing_support::waitUntil([&] { return answer->has_value(); },
                                           testing_support::kWorkLimit));
    EXPECT_TRUE(answer->value_or(false));
    // Written before the screen closes, so before the program lets its database go.
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(record(book.id).pdfPage, 2);
    EXPECT_EQ(record(book.id).readingSeconds, 12);
    // What was written is not counted again when the screen closes afterwards.
    stack->goHome();
    settle();
    // The 12 seconds were committed at the exit request, so closing has nothing left to add.
    // Adding them again would give 24.
    EXPECT_EQ(record(book.id).readingSeconds, 12);
}

TEST_F(PdfScreenTest, ClosingWhileTheFileOpensCreatesNoRecord) {
    const BookRecord book = addPdf(4);
    // Holds up the PDF lane so that the screen can be closed at a known moment. If an assertion
    // below ends the test early, destroying the promise makes the future ready and the lane is not
    // left blocked.
    std::promise<void> gate;
    // A shared future can be copied into the task. In this test the name open means the future and
    // hides the fixture's open().
    std::shared_future<void> open = gate.get_future().share();
    currentPdfLane()->post([open] { open.wait(); });
    const long long before = pdfTasksStarted();
    QPointer<PdfScreen> screen = push(book.id);
    // Waits until the book has been read from the library. The screen is then past that step but
    // cannot have its file, because the lane is still held.
    ASSERT_TRUE(testing_support::waitUntil([&] { return screen->state()->book().has_value(); },
                                           testing_support::kWorkLimit));
    // Closing has to come before the gate opens; the other way round, the file could finish
    // opening first and the case would not be tested.
    stack->goHome();
    gate.set_value();
    EXPECT_TRUE(testing_support::waitUntil([&] { return pdfTasksStarted() >= before + 2; },
                                           testing_support::kWorkLimit));
    // A file that was opened for a screen already gone must be released too.
    EXPECT_TRUE(testing_support::waitUntil([] { return PdfDocument::openCount() == 0; },
                                           testing_support::kWorkLimit));
    settle();
    EXPECT_TRUE(screen.isNull());
    EXPECT_FALSE(record(book.id).lastOpenedAt);
    // No event at all: neither an opening time nor a page or reading time was written for a book
    // that was not shown.
    EXPECT_EQ(lib.events, 0);
}

TEST_F(PdfScreenTest, ABookNoLongerInTheLibraryShowsTheErrorViewWithoutDetails) {
    // No book has this id, so loading ends in the error view.
    PdfScreen* screen = open(9999);
    PdfErrorView* error = screen->errorView();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    EXPECT_FALSE(screen->viewer());
    EXPECT_FALSE(screen->topBar()->isVisible());
    EXPECT_EQ(error->message()->pose(), MascotPose::error);
    EXPECT_EQ(error->message()->titleLabel()->text(), "This PDF didn't open");
    EXPECT_EQ(error->message()->messageLabel()->text(),
              "This book is no longer in the library. Go back to the shelf and refresh it.");
    // The message already tells the whole story, so there are no technical details to copy.
    EXPECT_FALSE(find<CopyDetailsButton>(screen, "pdf-error-details"));
    auto* back = find<QPushButton>(screen, "pdf-error-back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(), "Back to the shelf");
    QTest::mouseClick(back, Qt::LeftButton);
    settle();
    EXPECT_EQ(stack->depth(), 1);
}

TEST_F(PdfScreenTest, APasswordErrorHasNoDetailsButtonAndAnUnexpectedOneHas) {
    const QString plain = lib.dir.filePath("plain.pdf");
    const QString locked = lib.dir.filePath("locked.pdf");
    ASSERT_TRUE(writeFile(plain, writerPdf(2)));
    // When no encrypted copy can be made, the password part is skipped and the unexpected error is
    // still tested.
    if (encryptWithQpdf(plain, locked, "secret", "owner")) {
        PdfScreen* screen = open(addFile(locked).id);
        ASSERT_TRUE(screen->errorView());
        EXPECT_TRUE(screen->errorView()->message()->messageLabel()->text().startsWith(
            "This PDF is password-protected"));
        EXPECT_FALSE(find<CopyDetailsButton>(screen, "pdf-error-details"));
        stack->goHome();
        settle();
    }
    // A window without the settings store: a failure nobody expected.
    context->remove<SettingsStore>();
    PdfScreen* screen = open(addPdf(2, "Atlas of Clouds").id);
    ASSERT_TRUE(screen->errorView());
    EXPECT_EQ(screen->errorView()->message()->messageLabel()->text(),
              "Couldn't open the PDF. Try opening the book again.");
    auto* details = find<CopyDetailsButton>(screen, "pdf-error-details");
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->isVisible());
    // The screen shows a general message, while the text of the failure itself goes into the
    // copied details.
    EXPECT_TRUE(details->details().contains("No SettingsStore"));
}

TEST_F(PdfScreenTest, TextsFollowAChangeOfTheInterfaceLanguage) {
    // Opened in English and then switched, so the Russian texts can come only from updating
    // widgets that already exist.
    PdfScreen* reading = open(addPdf(3).id);
    L10n::use(QLocale(QLocale::Russian, QLocale::Russia));
    settle();
    EXPECT_EQ(label(reading->bottomBar(), "pdf-night"), "Ночь");
    EXPECT_EQ(label(reading->bottomBar(), "pdf-layout"), "Лента");
    EXPECT_EQ(find<ElidedLabel>(reading->bottomBar(), "pdf-page-text")->text(), "с. 1 из 3");
    EXPECT_EQ(find<QAbstractButton>(reading->topBar(), "pdf-bookmark")->toolTip(),
              "Заложить эту страницу");

    // Opened while Russian is active, so both later switches must change the text of an error that
    // is already on the screen. The error view is fetched again after each switch in case it has
    // been replaced.
    PdfScreen* failed = open(9999);
    L10n::use(QLocale(QLocale::English, QLocale::UnitedStates));
    settle();
    ASSERT_TRUE(failed->errorView());
    EXPECT_EQ(failed->errorView()->message()->titleLabel()->text(), "This PDF didn't open");
    L10n::use(QLocale(QLocale::German, QLocale::Germany));
    settle();
    ASSERT_TRUE(failed->errorView());
    EXPECT_EQ(failed->errorView()->message()->titleLabel()->text(),
              "Dieses PDF ließ sich nicht öffnen");
    EXPECT_EQ(find<QPushButton>(failed->errorView(), "pdf-error-back")->text(), "Zurück zum Regal");
}

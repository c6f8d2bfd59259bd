/*
 * Checks which screen a book opens in, at what place, and when such an opening counts as finished.
 * bookRoute only builds the screen; openBook and openBookAt put one on the NavigationStack reached
 * from a context widget, and their task completes when that screen is closed. The tests therefore
 * start a coroutine, look at the stack right away, close the screen and then let the event loop
 * run until the coroutine has gone on.
 */
#include "app/navigation.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "ui/pdf/pdf_screen.h"
#include "ui/pdf/pdf_screen_state.h"
#include "ui/reader/reader_screen.h"
#include "ui/shelf/shelf_test_support.h"
#include "ui/shell/app_context.h"
#include "ui/shell/navigation_stack.h"

namespace {

using shelf_test::settle;
using shelf_test::waitUntil;

// The default id 7 is also the bookId that bookmark() sets, so a record and a bookmark made here
// belong together.
BookRecord record(BookFormat format, std::int64_t id = 7) {
    BookRecord book;
    book.id = id;
    book.format = format;
    book.title = QStringLiteral("A book");
    return book;
}

Bookmark bookmark(std::optional<ReadingPosition> position, std::optional<int> page) {
    Bookmark b;
    b.id = 3;
    b.bookId = 7;
    b.position = position;
    b.pdfPage = page;
    return b;
}

TEST(NavigationTest, ABookOpensInTheScreenOfItsFormatAtTheBookmarksPlace) {
    // The format and the bookmark go in; the rest is what is expected. The page is compared only
    // for PDFs, the position only for the reading screen.
    struct Case {
        const char* name;
        BookFormat format;
        std::optional<Bookmark> bookmark;
        bool pdf;
        std::optional<ReadingPosition> position;
        std::optional<int> page;
    };
    const ReadingPosition place{12, 40};
    // A PDF takes just the page of a bookmark, the other formats just its position. So the zipped
    // fb2 bookmark with both a place and page 9 gives the place, while the PDF bookmark with a
    // place but no page gives no page at all.
    const Case cases[] = {
        // Without a bookmark neither a page nor a position: the saved place.
        {"pdf", BookFormat::pdf, std::nullopt, true, std::nullopt, std::nullopt},
        {"pdf at a bookmark's page", BookFormat::pdf, bookmark(std::nullopt, 5), true, std::nullopt,
         5},
        {"pdf bookmark without a page", BookFormat::pdf, bookmark(place, std::nullopt), true,
         std::nullopt, std::nullopt},
        {"epub", BookFormat::epub, std::nullopt, false, std::nullopt, std::nullopt},
        {"fb2 at a bookmark", BookFormat::fb2, bookmark(place, std::nullopt), false, place,
         std::nullopt},
        {"zipped fb2 at a bookmark", BookFormat::fb2zip, bookmark(place, 9), false, place,
         std::nullopt},
        {"txt bookmark without a position", BookFormat::txt, bookmark(std::nullopt, 2), false,
         std::nullopt, std::nullopt},
        {"docx", BookFormat::docx, std::nullopt, false, std::nullopt, std::nullopt},
        {"html", BookFormat::html, std::nullopt, false, std::nullopt, std::nullopt},
        {"rtf", BookFormat::rtf, std::nullopt, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen goes on no stack and has no parent, so the test owns it and deletes it after
        // each case.
        std::unique_ptr<QWidget> page(bookRoute(record(c.format), c.bookmark));
        if (c.pdf) {
            auto* pdf = qobject_cast<PdfScreen*>(page.get());
            ASSERT_NE(pdf, nullptr);
            EXPECT_EQ(pdf->state()->bookId(), 7);
            EXPECT_EQ(pdf->state()->initialPage(), c.page);
        } else {
            auto* reader = qobject_cast<ReaderScreen*>(page.get());
            ASSERT_NE(reader, nullptr);
            EXPECT_EQ(reader->bookId(), 7);
            EXPECT_EQ(reader->initialPosition(), c.position);
        }
    }
}

// A window with a navigation stack whose home is a plain page.
struct StackWindow {
    // Members are destroyed in reverse order: the context goes before the window it was made for,
    // and the window then deletes the stack as its child.
    QWidget window;
    AppContext context{&window};
    NavigationStack* stack = new NavigationStack(&window);
    QWidget* home = new QLabel(QStringLiteral("home"));

    StackWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        // Without animation a page change is complete when the call returns, so the tests can
        // check depth and top on the next line.
        stack->setAnimated(false);
        stack->setHome(home);
        // Makes the stack available through the context too, for a widget that has no stack among
        // its ancestors.
        context.provide<NavigationStack>(stack);
        window.resize(600, 800);
        window.show();
    }
    // Lets pending events run while the window, the context and the stack still exist.
    ~StackWindow() { settle(); }
};

TEST(NavigationTest, OpeningABookCompletesWhenItsScreenIsClosed) {
    StackWindow w;
    bool done = false;
    // What the coroutine needs comes as parameters, not captures: its frame keeps parameters,
    // whereas captures would live in the lambda object.
    auto opening = [](QWidget* context, bool& done) -> QCoro::Task<> {
        auto shown = openBook(context, record(BookFormat::txt, 999));
        co_await shown;
        done = true;
    };
    // The task runs at once up to its first suspension, so the screen is already on the stack
    // here: home and reader make 2.
    auto running = opening(w.home, done);
    ASSERT_EQ(w.stack->depth(), 2);
    auto* reader = qobject_cast<ReaderScreen*>(w.stack->top());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->bookId(), 999);
    // Gives the event loop a chance to resume the coroutine, so that "not done" really means it is
    // held by the open screen.
    settle();
    EXPECT_FALSE(done);
    EXPECT_TRUE(w.stack->pop());
    EXPECT_TRUE(waitUntil([&] { return done; }));
}

TEST(NavigationTest, GoHomeClosesEveryScreenAboveTheShelf) {
    StackWindow w;
    int closed = 0;
    auto opening = [](QWidget* context, Bookmark at, int& closed) -> QCoro::Task<> {
        auto shown = openBookAt(context, record(BookFormat::epub), std::move(at));
        co_await shown;
        ++closed;
    };
    // A collection screen, and the reader opened from it at a bookmark.
    auto* collection = new QLabel(QStringLiteral("collection"));
    // This push stays open until goHome closes the collection; only the reader's closing is
    // counted, hence 1 below and not 2.
    auto listing = w.stack->push(collection);
    auto reading = opening(collection, bookmark(ReadingPosition{4, 0}, std::nullopt), closed);
    ASSERT_EQ(w.stack->depth(), 3);
    auto* reader = qobject_cast<ReaderScreen*>(w.stack->top());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->initialPosition(), (ReadingPosition{4, 0}));

    // The widget passed only leads to the stack; it is itself among the two screens closed, so it
    // should not be used afterwards.
    goHome(reader);
    EXPECT_EQ(w.stack->depth(), 1);
    EXPECT_EQ(w.stack->top(), w.home);
    EXPECT_TRUE(waitUntil([&] { return closed == 1; }));
    // On the shelf itself it does nothing.
    goHome(w.home);
    EXPECT_EQ(w.stack->depth(), 1);
}

TEST(NavigationTest, OpeningWithoutANavigationStackFails) {
    QWidget lonely;
    bool failed = false;
    auto opening = [](QWidget* context, bool& failed) -> QCoro::Task<> {
        // Both the call and the co_await are inside the try, so the error is caught whether it is
        // thrown directly or kept in the task and rethrown when awaited.
        try {
            auto shown = openBook(context, record(BookFormat::txt));
            co_await shown;
        } catch (const ServiceNotFoundError&) {
            failed = true;
        }
    };
    auto running = opening(&lonely, failed);
    EXPECT_TRUE(waitUntil([&] { return failed; }));
}

TEST(NavigationTest, TheBookOpenerOfTheShelfUsesTheNavigation) {
    StackWindow w;
    NavigationBookOpener opener;
    // Calls go through the base class, the way a caller that knows only BookOpener makes them.
    BookOpener& shelfSide = opener;
    auto first = shelfSide.openBook(w.home, record(BookFormat::pdf, 11));
    ASSERT_EQ(w.stack->depth(), 2);
    EXPECT_NE(qobject_cast<PdfScreen*>(w.stack->top()), nullptr);
    // The same book opened again gets a second screen above the first, not a reuse of it: the
    // depth goes from 2 to 3.
    auto second = shelfSide.openBookAt(w.stack->top(), record(BookFormat::pdf, 11),
                                       bookmark(std::nullopt, 30));
    ASSERT_EQ(w.stack->depth(), 3);
    auto* pdf = qobject_cast<PdfScreen*>(w.stack->top());
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->state()->initialPage(), 30);
    goHome(pdf);
    EXPECT_EQ(w.stack->depth(), 1);
}

}  // namespace

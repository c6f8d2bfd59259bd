/*
 * Chooses the screen for a book and pushes it on the navigation stack found from a widget. Opening
 * with and without a bookmark both go through `_push`, whose task lasts until the pushed screen's
 * does; the `BookOpener` overrides only forward to the free functions.
 */
#include "app/navigation.h"

#include "ui/pdf/pdf_screen.h"
#include "ui/shell/app_context.h"
#include "ui/shell/navigation_stack.h"

namespace {

// Takes the book and bookmark by value, because a coroutine's reference parameters could dangle
// once the caller has returned.
QCoro::Task<> _push(QWidget* context, BookRecord book, std::optional<Bookmark> bookmark) {
    NavigationStack* stack = NavigationStack::of(context);
    // Thrown inside a coroutine, this is kept in the task and reaches whoever awaits it.
    if (!stack) throw ServiceNotFoundError(AppContext::missingMessage(typeid(NavigationStack)));
    ReaderScreenEnvironment environment;
    if (AppContext* appContext = AppContext::find(context))
        if (auto* given = appContext->find<ReaderScreenEnvironment>()) environment = *given;
    auto shown = stack->push(bookRoute(book, bookmark, environment));
    co_await shown;
}

}  // namespace

QWidget* bookRoute(const BookRecord& book, const std::optional<Bookmark>& bookmark,
                   const ReaderScreenEnvironment& readerEnvironment) {
    if (book.format == BookFormat::pdf) {
        auto* screen = new PdfScreen(book.id, bookmark ? bookmark->pdfPage : std::nullopt);
        screen->setScheduler(readerEnvironment.scheduler);
        return screen;
    }
    return new ReaderScreen(book.id, bookmark ? bookmark->position : std::nullopt, nullptr,
                            readerEnvironment);
}

QCoro::Task<> openBook(QWidget* context, BookRecord book) {
    return _push(context, std::move(book), std::nullopt);
}

QCoro::Task<> openBookAt(QWidget* context, BookRecord book, Bookmark bookmark) {
    return _push(context, std::move(book), std::move(bookmark));
}

void goHome(QWidget* context) {
    if (NavigationStack* stack = NavigationStack::of(context)) stack->goHome();
}

QCoro::Task<> NavigationBookOpener::openBook(QWidget* context, BookRecord book) {
    // The `::` is needed: a plain `openBook` would find this method and call itself without end.
    return ::openBook(context, std::move(book));
}

QCoro::Task<> NavigationBookOpener::openBookAt(QWidget* context, BookRecord book,
                                               Bookmark bookmark) {
    return ::openBookAt(context, std::move(book), std::move(bookmark));
}

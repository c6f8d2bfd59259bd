/*
 * Starts the add-books runs of the shelf. Both entry points first wait until a bringing back has
 * ended, check through a QPointer that this object outlived the wait, then build a run with
 * _flow() and await it. The run is a local of the coroutine, so it lives until its work has ended.
 */
#include "ui/shelf/shelf_adding.h"

#include <QWidget>

#include "library/db/library_repository.h"
#include "library/services/import_service.h"
#include "ui/shelf/common/shelf_environment.h"
#include "ui/shelf/common/shelf_services.h"
#include "ui/shelf/dropped_files.h"
#include "ui/shelf/shelf_bring_back.h"
#include "ui/shell/app_context.h"

ShelfAdding::ShelfAdding(QWidget* screen, ShelfEnvironment& environment, ShelfBringBack& bringBack,
                         QObject* parent)
    : QObject(parent), m_screen(screen), m_environment(environment), m_bringBack(bringBack) {}

ShelfAdding::~ShelfAdding() = default;

QCoro::Task<> ShelfAdding::add() {
    QPointer<ShelfAdding> self(this);
    auto waiting = m_bringBack.waitForEnd();
    co_await waiting;
    if (!self) co_return;
    std::unique_ptr<AddBooksRun> run = _flow();
    auto adding = run->pickAndAdd();
    co_await adding;
}

// `paths` is taken by value because it is used after the first wait, when a caller's list could be
// gone.
QCoro::Task<> ShelfAdding::dropped(QStringList paths) {
    QPointer<ShelfAdding> self(this);
    auto waiting = m_bringBack.waitForEnd();
    co_await waiting;
    if (!self) co_return;
    auto picking = pickedFromPaths(std::move(paths));
    QList<PickedBook> books = co_await picking;
    // A drop that yields no books ends here and starts no run.
    if (books.isEmpty() || !self) co_return;
    std::unique_ptr<AddBooksRun> run = _flow();
    auto adding = run->addPicked(std::move(books));
    co_await adding;
}

// Nothing is cached: each run gets the services the screen's context has at that moment.
std::unique_ptr<AddBooksRun> ShelfAdding::_flow() {
    AppContext& context = AppContext::of(m_screen);
    return context.get<AddBooksRuns>().make(m_screen, context.get<ImportService>(),
                                            context.get<LibraryRepository>(), m_environment);
}

#include "moc_shelf_adding.cpp"

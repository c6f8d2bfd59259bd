/*
 * Creates the paths, repository and import service, starts the clean-up as a detached coroutine,
 * and closes the database once nothing needs it. The clean-up holds the library queue's first turn
 * while it waits for the Gate, which shelfShown, the time limit or dispose opens. Its end finishes
 * m_startedUp. dispose waits for that first, then for the tokens counted in Busy, and closes the
 * repository last.
 */
#include "library/services/library_services.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>
#include <sqlite3.h>

#include <QPromise>
#include <QtGlobal>
#include <chrono>
#include <exception>

#include "base/scheduler.h"
#include "library/db/library_repository.h"
#include "library/files/file_operations.h"
#include "library/files/library_paths.h"
#include "library/import/cover_thumbs.h"
#include "library/services/import_service.h"

namespace {

// Opening and closing an in-memory database once sets the SQLite engine up.
void _initialiseSqlite() {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) == SQLITE_OK) {
        sqlite3_close(db);
    } else if (db) {
        // sqlite3_open can leave a handle behind even when it fails, and that handle has to be
        // closed too.
        sqlite3_close(db);
    }
}

// A detached root: takes the library queue's turn before anything else can, waits until it may
// start (at least one turn of the event loop, so creating the services opens nothing), clears
// leftovers and logs a failure. It holds the services it uses until it ends.
QCoro::Task<void> _cleanUp(std::shared_ptr<LibraryRepository> repository,
                           std::shared_ptr<ImportService> service, QFuture<void> mayStart,
                           std::shared_ptr<QPromise<void>> done) {
    try {
        // The task runs as soon as it is called, so the turn is taken before create returns and no
        // later operation can get ahead of the clean-up.
        auto entering = service->queue().enter();
        const LibraryQueue::Turn turn = co_await entering;
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await mayStart;
        auto cleaning = service->cleanUpLeftovers();
        co_await cleaning;
    } catch (const std::exception& e) {
        qWarning("library clean-up at start failed: %s", e.what());
    } catch (...) {
        qWarning("library clean-up at start failed");
    }
    // Reached after success and after a caught failure alike, since dispose waits for this
    // promise. The turn ended with the try block, so the queue has already moved on.
    done->finish();
    (void)repository;
}

}  // namespace

// What the start-up clean-up waits for; opened once.
struct LibraryServices::Gate {
    QPromise<void> opened;
    bool isOpen = false;

    Gate() { opened.start(); }
    void open() {
        // The timer, shelfShown and dispose may each call this, in any order; the first call
        // finishes the promise.
        if (isOpen) return;
        isOpen = true;
        opened.finish();
    }
};

std::unique_ptr<LibraryServices> LibraryServices::create(
    std::shared_ptr<PreferencesStore> preferences) {
    return create(systemLibraryEnvironment(std::move(preferences)));
}

std::unique_ptr<LibraryServices> LibraryServices::create(
    std::shared_ptr<LibraryEnvironment> environment, std::shared_ptr<FileOperations> files,
    CleanUpStart start, Scheduler* scheduler) {
    std::unique_ptr<LibraryServices> services(new LibraryServices());
    services->m_paths = std::make_shared<LibraryPaths>(std::move(environment));
    _initialiseSqlite();
    const std::shared_ptr<LibraryPaths> paths = services->m_paths;
    services->m_repository =
        std::make_shared<LibraryRepository>([paths] { return paths->databasePath(); }, paths);
    // The import service keeps a plain pointer to the repository, which is why _cleanUp is given
    // shared ownership of both.
    services->m_importService = std::make_shared<ImportService>(
        *services->m_repository, paths, resizeCoverImage, createCoverThumb, std::move(files));
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    services->m_startedUp = done->future();
    services->m_gate = std::make_shared<Gate>();
    if (start == CleanUpStart::nextTurn) {
        services->m_gate->open();
    } else {
        // The timer holds the gate weakly, so services destroyed within the 5000 ms are not kept
        // alive by it and the late call does nothing.
        const std::weak_ptr<Gate> gate = services->m_gate;
        (scheduler ? *scheduler : Scheduler::system()).callAfter(kShelfShownLimit, [gate] {
            if (const std::shared_ptr<Gate> held = gate.lock()) held->open();
        });
    }
    _cleanUp(services->m_repository, services->m_importService, services->m_gate->opened.future(),
             done);
    return services;
}

// The operations that hold the services (see keep), and the promise of their end.
struct LibraryServices::Busy {
    int count = 0;
    std::shared_ptr<QPromise<void>> idle;
};

LibraryServices::LibraryServices() : m_busy(std::make_shared<Busy>()) {}

LibraryServices::~LibraryServices() = default;

std::shared_ptr<void> LibraryServices::keep() {
    const std::shared_ptr<Busy> busy = m_busy;
    // A finished promise cannot be used again, so each rise from 0 to 1 makes a new one. Two
    // tokens count to 2; the first to go leaves 1, the second reaches 0 and finishes it.
    if (busy->count++ == 0) {
        busy->idle = std::make_shared<QPromise<void>>();
        busy->idle->start();
    }
    // The token owns the Busy state through its deleter, so it may outlive the services.
    return std::shared_ptr<void>(busy.get(), [busy](void*) {
        if (--busy->count == 0) busy->idle->finish();
    });
}

void LibraryServices::shelfShown() { m_gate->open(); }

QCoro::Task<void> LibraryServices::dispose() {
    // Without this, a clean-up still held for the shelf would keep dispose waiting until the time
    // limit.
    m_gate->open();
    const QFuture<void> startedUp = m_startedUp;
    co_await startedUp;
    // Checked again after each wait: a new keep may have come between the promise finishing and
    // this coroutine resuming, with a promise of its own.
    while (m_busy->count > 0) {
        const QFuture<void> idle = m_busy->idle->future();
        co_await idle;
    }
    auto closing = m_repository->close();
    co_await closing;
}

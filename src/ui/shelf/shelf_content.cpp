/*
 * Keeps the latest loaded shelf content and tells listeners when it is replaced. A change signal
 * from the repository restarts a timer, whose end starts a detached reload. Nothing loads until
 * follow() has set the repository.
 */
#include "ui/shelf/shelf_content.h"

#include <QPointer>

#include "base/detached_task.h"
#include "library/db/library_repository.h"

ShelfContent::ShelfContent(Scheduler* scheduler, QObject* parent)
    : QObject(parent), m_reloadTimer(scheduler) {}

ShelfContent::~ShelfContent() {
    disconnect(m_changesSubscription);
    m_reloadTimer.stop();
}

void ShelfContent::follow(LibraryRepository& repository) {
    if (m_repository) return;
    m_repository = &repository;
    m_changesSubscription =
        connect(m_repository, &LibraryRepository::changed, this, &ShelfContent::_libraryChanged);
}

void ShelfContent::_libraryChanged() {
    // A burst of writes gives one reload, 120 ms after its last event.
    m_reloadTimer.start(kReloadDelay, [this] { startDetached(reload(), "Reloading the shelf"); });
}

QCoro::Task<> ShelfContent::reload() {
    if (!m_repository) co_return;
    QPointer<ShelfContent> self(this);
    Q_EMIT reloadStarted();
    auto loading = ShelfData::load(*m_repository);
    ShelfData data = co_await loading;
    // The object may be gone after the wait. If the load throws, this point is not reached: m_data
    // stays and loaded() is not emitted.
    if (!self) co_return;
    m_data = data;
    Q_EMIT loaded();
}

#include "moc_shelf_content.cpp"

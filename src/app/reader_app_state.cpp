/*
 * Builds the library services and the shelf copy's auto-save when the run starts and takes them
 * down once at its end. start() ties library changes, settings changes and the application's state
 * to the auto-save; end() unties the latter two, disposes of the auto-save and only then begins
 * closing the library. m_started and m_ended guard the steps, so a state change or an exit request
 * before start() or after end() does nothing.
 */
#include "app/reader_app_state.h"

#include <QGuiApplication>
#include <nlohmann/json.hpp>

#include "base/detached_task.h"
#include "base/scheduler.h"
#include "library/services/library_services.h"
#include "library/shelf_copy/shelf_auto_save.h"
#include "library/shelf_copy/shelf_backup.h"
#include "settings/settings_store.h"

namespace {

// Holds the services until the database is closed, however long that takes.
QCoro::Task<> _dispose(std::shared_ptr<LibraryServices> library) {
    auto closing = library->dispose();
    co_await closing;
}

}  // namespace

ReaderAppState::ReaderAppState(SettingsStore& store, std::shared_ptr<LibraryEnvironment> library,
                               Scheduler* scheduler, QObject* parent)
    : QObject(parent), m_store(store), m_environment(std::move(library)), m_scheduler(scheduler) {}

ReaderAppState::~ReaderAppState() {
    if (m_started) end();
}

Scheduler& ReaderAppState::_scheduler() const {
    return m_scheduler ? *m_scheduler : Scheduler::system();
}

void ReaderAppState::start() {
    if (m_started) return;
    m_started = true;
    // The start-up clean-up waits for the shelf's first frame.
    m_library = LibraryServices::create(
        m_environment, nullptr, LibraryServices::CleanUpStart::afterShelfShown, m_scheduler);
    auto backup = std::make_shared<ShelfBackup>(*m_library->repository(), m_library->paths());
    backup->setSetAsideNotice(
        [this](const ShelfCopySetAside& aside) { Q_EMIT shelfCopySetAside(aside.describe()); });
    // The lambda captures the store and not this object, so reading the settings depends only on
    // the store's life, which is the longer one.
    SettingsStore* store = &m_store;
    m_autoSave = std::make_unique<ShelfAutoSave>(
        std::move(backup),
        [store]() -> std::optional<nlohmann::ordered_json> { return store->settings().toJson(); },
        kShelfSaveDelay);

    // With no GUI application the cast gives null and no state is followed; m_lifecycle then stays
    // an empty connection, which disconnect() in end() accepts.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        m_lifecycle = connect(app, &QGuiApplication::applicationStateChanged, this,
                              &ReaderAppState::applicationStateChanged);
    m_autoSave->start(*m_library->repository());
    m_settingsWatch =
        connect(&m_store, &SettingsStore::changed, m_autoSave.get(), &ShelfAutoSave::schedule);
}

void ReaderAppState::end() {
    if (!m_started || m_ended) return;
    m_ended = true;
    disconnect(m_lifecycle);
    disconnect(m_settingsWatch);
    m_autoSave->dispose();
    // The coroutine gets its own shared pointer, so the services stay alive while they close even
    // if this object is destroyed meanwhile.
    startDetached(_dispose(m_library), QStringLiteral("Closing the library"));
}

void ReaderAppState::applicationStateChanged(Qt::ApplicationState state) {
    if (!m_started || m_ended) return;
    // Merely losing the focus (ApplicationInactive) does not write the copy.
    if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden)
        startDetached(m_autoSave->flush(), QStringLiteral("Saving the shelf copy"));
}

QCoro::Task<bool> ReaderAppState::exitRequested() {
    if (!m_started || m_ended) co_return true;
    // Scheduled first, so that the copy is rewritten even when nothing is pending: a library
    // folder without a copy gets one at the end of a session.
    m_autoSave->schedule();
    // No member may be used after the wait below, because this object can be gone by the time it
    // resumes.
    auto writing = finishedWithin(m_autoSave->flush(), _scheduler(), kExitFlushLimit,
                                  QStringLiteral("Saving the shelf copy at exit"));
    co_await writing;
    co_return true;
}

#include "moc_reader_app_state.cpp"

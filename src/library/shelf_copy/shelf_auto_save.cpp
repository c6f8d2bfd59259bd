#include "library/shelf_copy/shelf_auto_save.h"

#include <qcoro/qcorofuture.h>

#include <QPointer>
#include <QPromise>
#include <nlohmann/json.hpp>

#include "library/db/library_repository.h"
#include "library/shelf_copy/shelf_backup.h"

ShelfAutoSave::ShelfAutoSave(std::shared_ptr<ShelfBackup> backup, SettingsSnapshot settingsSnapshot,
                             std::chrono::milliseconds delay, QObject* parent)
    : QObject(parent),
      m_backup(std::move(backup)),
      m_settingsSnapshot(std::move(settingsSnapshot)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(delay);
    // Nobody waits for the write the timer starts.
    connect(&m_timer, &QTimer::timeout, this, [this] { (void)flush(); });
}

ShelfAutoSave::~ShelfAutoSave() {
    disconnect(m_subscription);
    disconnect(m_releaseSubscription);
}

void ShelfAutoSave::start(LibraryRepository& changes) {
    if (m_subscription) return;
    m_subscription = connect(&changes, &LibraryRepository::changed, this, &ShelfAutoSave::schedule);
    // The changes a hold kept back are written a delay after it ends.
    m_releaseSubscription = connect(&changes, &LibraryRepository::shelfCopyReleased, this, [this] {
        if (m_dirty && !m_disposed && !m_timer.isActive()) m_timer.start();
    });
}

void ShelfAutoSave::schedule() {
    if (m_disposed) return;
    m_dirty = true;
    if (!m_timer.isActive()) m_timer.start();
}

void ShelfAutoSave::dispose() {
    disconnect(m_subscription);
    disconnect(m_releaseSubscription);
    m_subscription = {};
    m_releaseSubscription = {};
    m_timer.stop();
    m_dirty = false;
    m_disposed = true;
}

QCoro::Task<void> ShelfAutoSave::flush() {
    m_timer.stop();
    QPointer<ShelfAutoSave> self(this);
    // At most one write at a time: wait for the running one (and any started meanwhile).
    while (m_running) {
        const QFuture<void> running = *m_running;
        co_await running;
        if (!self) co_return;
    }
    // A restore under way: the database holds only part of what the copy has.
    if (!m_dirty || m_backup->held()) co_return;
    m_dirty = false;
    co_await _write();
}

QCoro::Task<void> ShelfAutoSave::_write() {
    QPointer<ShelfAutoSave> self(this);
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_running = done->future();
    const std::shared_ptr<ShelfBackup> backup = m_backup;
    bool failed = false;
    try {
        std::optional<nlohmann::ordered_json> settings;
        if (m_settingsSnapshot) settings = m_settingsSnapshot();
        // A declined write (empty library, no root folder) counts as done.
        co_await backup->saveToLibrary(std::move(settings));
    } catch (...) {
        // Silent: the old copy stays, and the next schedule or flush writes again.
        failed = true;
    }
    if (self) {
        m_running.reset();
        // A restore that began meanwhile declined the write: written when its hold ends.
        if ((failed || m_backup->held()) && !m_disposed) m_dirty = true;
    }
    done->finish();
}

#include "moc_shelf_auto_save.cpp"

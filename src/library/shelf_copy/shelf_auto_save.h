#pragma once

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

class LibraryRepository;
class ShelfBackup;

// Keeps the shelf copy in the library root up to date: the first change since the last write
// arms one timer, and its expiry (or a flush) writes the copy once. While a restore holds the
// copy (LibraryRepository::holdShelfCopy) nothing is written; the changes wait, and the timer
// is armed again when the hold ends. UI thread only.
class ShelfAutoSave : public QObject {
    Q_OBJECT
public:
    // The reader settings to put into the copy, asked at each write.
    using SettingsSnapshot = std::function<std::optional<nlohmann::ordered_json>()>;

    static constexpr std::chrono::milliseconds kDefaultDelay{60'000};

    ShelfAutoSave(std::shared_ptr<ShelfBackup> backup, SettingsSnapshot settingsSnapshot,
                  std::chrono::milliseconds delay = kDefaultDelay, QObject* parent = nullptr);
    ~ShelfAutoSave() override;

    // Schedules a write at every change of the repository; a second call does nothing.
    void start(LibraryRepository& changes);
    // Writes the copy now if something changed and no restore holds it; never fails, and
    // completes after the write.
    QCoro::Task<void> flush();
    // Drops the subscription, the timer and unwritten changes; later changes write nothing.
    void dispose();

public Q_SLOTS:
    // Marks the copy as out of date; arms the timer unless one is pending (never extends it).
    void schedule();

private:
    QCoro::Task<void> _write();

    std::shared_ptr<ShelfBackup> m_backup;
    SettingsSnapshot m_settingsSnapshot;
    QMetaObject::Connection m_subscription;
    QMetaObject::Connection m_releaseSubscription;
    QTimer m_timer;
    bool m_dirty = false;
    bool m_disposed = false;
    std::optional<QFuture<void>> m_running;
};

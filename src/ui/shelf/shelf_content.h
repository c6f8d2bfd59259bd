#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <chrono>
#include <optional>

#include "base/scheduler.h"
#include "ui/shelf/shelf_data.h"

class LibraryRepository;

// The shelf's content: the last ShelfData loaded from the repository, loaded again
// kReloadDelay after the last of a burst of library changes. UI thread only.
class ShelfContent : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kReloadDelay{120};

    explicit ShelfContent(Scheduler* scheduler = nullptr, QObject* parent = nullptr);
    ~ShelfContent() override;

    // Follows the repository's changes; later calls do nothing. The repository outlives this.
    void follow(LibraryRepository& repository);
    bool isFollowing() const { return m_repository != nullptr; }

    // None until the first load has finished.
    const std::optional<ShelfData>& data() const { return m_data; }
    bool isReloadPending() const { return m_reloadTimer.isActive(); }

    // Loads the content (nothing before follow()). A failed load keeps what was there and
    // passes on.
    QCoro::Task<> reload();

Q_SIGNALS:
    void reloadStarted();
    // data() holds the newly loaded content.
    void loaded();

private:
    void _libraryChanged();

    LibraryRepository* m_repository = nullptr;
    std::optional<ShelfData> m_data;
    QMetaObject::Connection m_changesSubscription;
    ScheduledCall m_reloadTimer;
};

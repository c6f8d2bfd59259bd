#pragma once

#include <qcoro/qcorotask.h>

#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <memory>

class LibraryEnvironment;
class LibraryServices;
class Scheduler;
class SettingsStore;
class ShelfAutoSave;

// The application object's services and life cycle, apart from the window: the library
// services and the shelf auto-save for the whole run, the shelf copy flushed when the
// application is paused or hidden, and written (at most kExitFlushLimit) on an exit request.
// UI thread only.
class ReaderAppState : public QObject {
    Q_OBJECT
public:
    // The delay of the shelf copy's automatic rewrite after the first unsaved change.
    static constexpr std::chrono::milliseconds kShelfSaveDelay{60'000};
    // How long the exit waits for the shelf copy.
    static constexpr std::chrono::milliseconds kExitFlushLimit{3000};

    // `store` must outlive this object; `library` gives the folders and the saved root. The
    // exit's time limit runs on `scheduler` (the system's when null), which must outlive it.
    ReaderAppState(SettingsStore& store, std::shared_ptr<LibraryEnvironment> library,
                   Scheduler* scheduler = nullptr, QObject* parent = nullptr);
    ~ReaderAppState() override;

    // Creates the library services and the auto-save, follows the application's state, and
    // has every library change and every settings change schedule a rewrite of the shelf copy.
    // Opens no file. Once only.
    void start();
    // Stops following the application and the settings, disposes of the auto-save and closes
    // the database without waiting for it. Once only; also done on destruction.
    void end();

    // Null before start.
    LibraryServices* library() const { return m_library.get(); }
    ShelfAutoSave* autoSave() const { return m_autoSave.get(); }

    // Paused or hidden: a pending rewrite of the shelf copy is written now (not waited for).
    // Every other state does nothing.
    void applicationStateChanged(Qt::ApplicationState state);
    // Schedules a rewrite of the shelf copy and writes it (also when nothing changed since its
    // last write), waiting at most kExitFlushLimit; failures and the time running out are
    // swallowed. Always answers true: the exit goes ahead. Holds nothing of this object once
    // it waits.
    QCoro::Task<bool> exitRequested();

Q_SIGNALS:
    // A write of the shelf copy moved the copy in the library folder aside; `text` tells the
    // user where and why (ShelfCopySetAside::describe).
    void shelfCopySetAside(const QString& text);

private:
    Scheduler& _scheduler() const;

    SettingsStore& m_store;
    std::shared_ptr<LibraryEnvironment> m_environment;
    Scheduler* m_scheduler;
    std::shared_ptr<LibraryServices> m_library;
    std::unique_ptr<ShelfAutoSave> m_autoSave;
    QMetaObject::Connection m_lifecycle;
    QMetaObject::Connection m_settingsWatch;
    bool m_started = false;
    bool m_ended = false;
};

#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/completion.h"
#include "l10n/message.h"
#include "library/shelf_copy/bring_back.h"
#include "library/shelf_copy/shelf_backup.h"
#include "ui/shelf/shelf_data.h"

class AppLocalizations;
class QWidget;
class SettingsStore;
class ShelfContent;

// A message with the reason of a failure in it.
using ShelfReasoned = QString (*)(const AppLocalizations&, const QString& reason);
// The problem dialog of a failed shelf operation: the title, the message with humanError of the
// failure, and its details to copy.
QCoro::Task<> reportShelfFailure(QPointer<QWidget> screen, const l10n::Message& title,
                                 ShelfReasoned message, std::exception_ptr failure);

// The shelf's bringing back of books and shelf into an empty library, with what loading a
// shelf copy shares of it: the copy of the screen's library, the settings merge, keeping the
// library services open. `screen` is the context of the services; the content is reloaded
// where a run needs to look at the shelf. UI thread only.
class ShelfBringBack : public QObject {
    Q_OBJECT
public:
    ShelfBringBack(QWidget* screen, ShelfContent& content, QObject* parent = nullptr);
    ~ShelfBringBack() override;

    // Rescans the library folder and restores reading states, bookmarks and settings from the
    // shelf copy there, taking the library queue's turn first. One run at a time: a request
    // during a run waits for it, then (unless `quiet`) runs again only while the shelf still
    // shows no books. `quiet` shows no working dialog and no problem; the outcome is a snack.
    QCoro::Task<> returnShelf(bool quiet = false);
    // After each load of the shelf: the first that finds the library empty starts the quiet
    // bringing back once; the first that finds books finishes quietly a bringing back that an
    // earlier run of the program left unfinished.
    void loaded(const ShelfData& data);
    bool autoBringBackTried() const { return m_autoBringBackTried; }

    // The run that is going on; adding books waits for it to end.
    void setRunning(std::optional<Completion<>> run) { m_running = std::move(run); }
    const std::optional<Completion<>>& running() const { return m_running; }
    // Ends when no run is going on.
    QCoro::Task<> waitForEnd();

    // A shelf copy of the screen's repository and library paths.
    ShelfBackup backup() const;
    // The window's settings store; null when it has none.
    SettingsStore* settingsStore() const;
    // Merges a copy's settings into the window's settings store; none without a store.
    SettingsApplier settingsApplier() const;
    // Keeps the window's library services from closing while the token lives (an operation
    // goes on after the screen has gone); null without them.
    std::shared_ptr<void> keepLibrary() const;

private:
    // One run of bringing back.
    QCoro::Task<> _run(bool quiet);
    // Runs the bringing back quietly again when an earlier one was cut short.
    QCoro::Task<> _finishCutBringBack();
    static QCoro::Task<void> _mergeSettings(QPointer<SettingsStore> store,
                                            nlohmann::ordered_json settings);

    QPointer<QWidget> m_screen;
    ShelfContent& m_content;
    std::optional<Completion<>> m_running;
    bool m_autoBringBackTried = false;
    bool m_resumeChecked = false;
};

#include "app/reader_program.h"

#include <QApplication>
#include <QThreadPool>

#include "app/window_placement.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"

namespace {

// How long the end waits for Qt's pool of background workers (file reads and writes); a worker
// stuck on a hung disk must not hold the exit for ever.
constexpr int kWorkerWaitMs = 3000;

}  // namespace

void setReaderProgramNames() {
    QApplication::setOrganizationName(QStringLiteral("Lunoka"));
    QApplication::setApplicationName(QStringLiteral("LunokaReader"));
    QApplication::setApplicationVersion(QStringLiteral(LUNOKA_VERSION));
}

ReaderProgram::ReaderProgram(QWidget* window, DesktopWindow* desktop,
                             std::shared_ptr<PreferencesStore> store,
                             ReaderAppEnvironment environment)
    : preferences(std::move(store)) {
    placement = setupDesktopWindow(*preferences, desktop);
    std::unique_ptr<SettingsStore> settings = SettingsStore::load(*preferences);
    reader = new ReaderApp(std::move(settings), preferences, window, std::move(environment));
}

ReaderProgram::~ReaderProgram() { end(); }

bool ReaderProgram::end() {
    delete reader;
    reader = nullptr;
    return QThreadPool::globalInstance()->waitForDone(kWorkerWaitMs);
}

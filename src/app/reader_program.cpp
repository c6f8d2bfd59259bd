#include "app/reader_program.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QThreadPool>

#include "app/window_placement.h"
#include "l10n/l10n.h"
#include "l10n/library_messages.h"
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

int tellLibraryTaken(ProgramInstance::Outcome outcome, PreferencesStore& preferences) {
    if (outcome == ProgramInstance::Outcome::forwarded) return 0;
    const std::unique_ptr<SettingsStore> settings = SettingsStore::load(preferences);
    QList<QLocale> system;
    for (const QString& name : QLocale::system().uiLanguages()) system.append(QLocale(name));
    L10n::use(L10n::localeInForce(settings->settings().language(), system));
    QMessageBox::information(nullptr, QString::fromLatin1(window_placement::kTitle),
                             L10n::current().text(msg::libraryInUse));
    return 1;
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

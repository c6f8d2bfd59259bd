/*
 * Sets the program's names, answers a start that did not get its library, and ties the running
 * program's parts to one object. tellLibraryTaken turns the outcome of a claim into an exit code,
 * with a message box in between when the user has to be told. ReaderProgram places and shows the
 * window first, then loads the settings and creates the ReaderApp over the same preferences; end()
 * deletes that ReaderApp before it waits for the workers.
 */
#include "app/reader_program.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>

#include "app/shown_report.h"
#include "app/termination_signal.h"
#include "app/window_placement.h"
#include "l10n/l10n.h"
#include "l10n/library_messages.h"
#include "library/failure_texts/human_error.h"
#include "library/files/file_system_error.h"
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

int tellLibraryTaken(const ProgramInstance::Claim& claim, PreferencesStore& preferences,
                     TerminationSignal* termination) {
    const ProgramInstance::Outcome outcome = claim.outcome;
    if (outcome == ProgramInstance::Outcome::forwarded ||
        outcome == ProgramInstance::Outcome::stopped)
        return 0;
    // A signal that came before the box exists ends the start here, before the settings are read.
    if (termination && termination->arrived()) return 0;
    const std::unique_ptr<SettingsStore> settings = SettingsStore::load(preferences);
    QList<QLocale> system;
    // The user's interface languages, in the system's order, go to localeInForce beside the saved
    // language.
    for (const QString& name : QLocale::system().uiLanguages()) system.append(QLocale(name));
    L10n::use(L10n::localeInForce(settings->settings().language(), system));
    const bool unusable = outcome == ProgramInstance::Outcome::unusable;
    const AppLocalizations& l = L10n::current();
    const QString text = unusable ? msg::libraryFolderUnusable(
                                        l, QDir::toNativeSeparators(claim.serviceDir),
                                        humanError(FileSystemException(
                                            QStringLiteral("lock"), claim.serviceDir, claim.error)))
                                  : l.text(msg::libraryInUse);
    QMessageBox box(unusable ? QMessageBox::Warning : QMessageBox::Information,
                    QString::fromLatin1(window_placement::kTitle), text);
    // A signal to end closes the box and ends the program as any end would.
    bool ended = false;
    if (termination) {
        // The box is the connection's context, so this lambda, which refers to locals of this
        // function, is disconnected when the box is destroyed.
        QObject::connect(termination, &TerminationSignal::received, &box, [&] {
            ended = true;
            box.done(0);
        });
    }
    if (qEnvironmentVariableIsSet(kShownReportVariable)) {
        const char* screen = unusable ? "library-folder-unusable" : "library-in-use";
        // The zero timer fires only once box.exec() runs its event loop, so the line is not
        // written before the box is being run.
        QTimer::singleShot(0, &box, [screen] {
            std::fprintf(stderr, "shown title=\"%s\" screen=%s\n", window_placement::kTitle,
                         screen);
            std::fflush(stderr);
        });
    }
    box.exec();
    return ended ? 0 : 1;
}

ReaderProgram::ReaderProgram(QWidget* window, DesktopWindow* desktop,
                             std::shared_ptr<PreferencesStore> store,
                             ReaderAppEnvironment environment)
    : preferences(std::move(store)) {
    // Null when there is no desktop window to place.
    placement = setupDesktopWindow(*preferences, desktop);
    std::unique_ptr<SettingsStore> settings = SettingsStore::load(*preferences);
    reader = new ReaderApp(std::move(settings), preferences, window, std::move(environment));
}

ReaderProgram::~ReaderProgram() { end(); }

bool ReaderProgram::end() {
    // A second call, such as the destructor's after an explicit end(), deletes null and just waits
    // for the pool again. As the window owns the reader too, this has to run while the window
    // still exists; afterwards the pointer would be stale.
    delete reader;
    reader = nullptr;
    return QThreadPool::globalInstance()->waitForDone(kWorkerWaitMs);
}

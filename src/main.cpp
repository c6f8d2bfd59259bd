#include <QApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/reader_app.h"
#include "app/shown_report.h"
#include "app/termination_signal.h"
#include "app/window_placement.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"

namespace {

// How long the end waits for Qt's pool of background workers (file reads and writes) before
// the process ends without it; a worker stuck on a hung disk must not hold the exit for ever.
constexpr int kWorkerWaitMs = 3000;

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer started;
    started.start();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Lunoka"));
    QApplication::setApplicationName(QStringLiteral("LunokaReader"));
    QApplication::setApplicationVersion(QStringLiteral(LUNOKA_VERSION));
    // Caught from here on; acted on once the window exists.
    TerminationSignal termination;

    auto preferences = std::make_shared<QSettingsPreferencesStore>();
    QWidget window;
    QtDesktopWindow desktop(&window);
    const std::unique_ptr<WindowPlacementRecorder> placement =
        setupDesktopWindow(*preferences, &desktop);
    std::unique_ptr<SettingsStore> store = SettingsStore::load(*preferences);
    auto* reader = new ReaderApp(std::move(store), preferences, &window);

    // A signal to end is an exit request like closing the window.
    QObject::connect(&termination, &TerminationSignal::received, reader, &ReaderApp::requestExit);
    QObject::connect(reader, &ReaderApp::exitFinished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (qEnvironmentVariableIsSet(kShownReportVariable))
        reportWhenShown(&window, reader->shelf(), started);

    const int code = QApplication::exec();
    delete reader;
    if (!QThreadPool::globalInstance()->waitForDone(kWorkerWaitMs)) {
        // Destroying the application would wait for the pool without limit.
        std::fprintf(stderr, "background work still running at exit, left behind\n");
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

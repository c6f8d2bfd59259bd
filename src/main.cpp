#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/program_instance.h"
#include "app/reader_app.h"
#include "app/reader_program.h"
#include "app/shown_report.h"
#include "app/termination_signal.h"
#include "app/window_placement.h"
#include "base/freed_memory.h"
#include "library/files/library_paths.h"
#include "settings/preferences_store.h"

int main(int argc, char** argv) {
    keepFreedMemoryForReuse();
    QElapsedTimer started;
    started.start();
    QApplication app(argc, argv);
    setReaderProgramNames();
    // Caught from here on: it ends the wait for the library and the box that says it is in
    // use, and once the window exists it is an exit request.
    TerminationSignal termination;

    auto preferences = std::make_shared<QSettingsPreferencesStore>();
    // One program on a library: a second start brings the first one's window forward and ends
    // before anything opens the library.
    ProgramInstance::Claim claim =
        ProgramInstance::claim(systemLibraryEnvironment(preferences)->appSupportDir(), 3000,
                               [&termination] { return termination.arrived(); });
    if (claim.outcome != ProgramInstance::Outcome::owner)
        return tellLibraryTaken(claim, *preferences, &termination);

    QWidget window;
    QtDesktopWindow desktop(&window);
    claim.instance->setBringForward([&desktop] { desktop.bringForward(); });
    ReaderProgram program(&window, &desktop, preferences);
    ReaderApp* reader = program.reader;

    // A signal to end is an exit request like closing the window.
    QObject::connect(&termination, &TerminationSignal::received, reader, &ReaderApp::requestExit);
    QObject::connect(reader, &ReaderApp::exitFinished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (qEnvironmentVariableIsSet(kShownReportVariable)) {
        reportWhenShown(&window, reader->shelf(), started);
        reportScreens(reader);
    }

    const int code = QApplication::exec();
    if (!program.end()) {
        // Destroying the application would wait for the pool without limit.
        std::fprintf(stderr, "background work still running at exit, left behind\n");
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

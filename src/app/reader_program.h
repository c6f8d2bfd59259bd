#pragma once

#include <memory>

#include "app/program_instance.h"
#include "app/reader_app.h"

class DesktopWindow;
class PreferencesStore;
class TerminationSignal;
class QWidget;
class WindowPlacementRecorder;

// The program's names: the service folder and the preferences follow them.
void setReaderProgramNames();

// A start that did not get its library: nothing when the owner brought its window forward or
// the start was told to stop, else a message box, in the language of the saved settings, that
// the library is in use or that its folder can't be written to (with the system's reason). A
// signal to end that `termination` (when given) receives meanwhile closes the box. The
// program's exit code: 0 when forwarded, stopped or ended by that signal, 1 otherwise.
int tellLibraryTaken(const ProgramInstance::Claim& claim, PreferencesStore& preferences,
                     TerminationSignal* termination = nullptr);

// The program in a window, as its entry starts it: the window's placement, the reader settings
// and the application object filling `window`, in that order, nothing awaited. The Linux
// program's main and the view the Windows host embeds both start it.
struct ReaderProgram {
    std::shared_ptr<PreferencesStore> preferences;
    std::unique_ptr<WindowPlacementRecorder> placement;
    ReaderApp* reader = nullptr;  // a child of the window

    ReaderProgram(QWidget* window, DesktopWindow* desktop,
                  std::shared_ptr<PreferencesStore> preferences,
                  ReaderAppEnvironment environment = {});
    ~ReaderProgram();
    ReaderProgram(const ReaderProgram&) = delete;
    ReaderProgram& operator=(const ReaderProgram&) = delete;

    // Deletes the application object (screens first, then the services) and waits at most 3 s
    // for Qt's background workers; false when some are still running (a hung disk).
    bool end();
};

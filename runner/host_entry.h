#pragma once

#include <string>
#include <vector>

class EngineEmbedding;
class Win32Api;

// Opens a console of its own for the diagnostic output and points the standard output and
// error streams (and the engine's) at it; a console or a stream that cannot be opened is
// ignored, a stream falling back to the standard output's descriptor.
void openDebugConsole(Win32Api& api, EngineEmbedding& embedding);

// The process's command-line arguments without the program's own path, each as UTF-8 (an
// argument that is not valid UTF-16 becomes "" and keeps its place); none when the command
// line cannot be split.
std::vector<std::string> commandLineArgumentsUtf8(Win32Api& api);

// The whole host program: console, COM, the engine project for the folder "data" with the
// arguments, the hidden main window (1280 x 720 at 10, 10, logical), the message loop. Exit
// code 0 after the window was closed, 1 when the window, the engine or its view could not be
// made (then no window was shown and no loop ran).
int runHostProgram(Win32Api& api, EngineEmbedding& embedding);

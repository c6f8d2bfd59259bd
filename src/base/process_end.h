#pragma once

// The end of a program's process once its work is done, everything it keeps written and its
// application object gone. On Windows the process ends here (its streams flushed), without the
// DLLs' detach routines: the C++ run time's may wait for ever there on a lock of one of the
// pool threads that the process's end has already stopped. Elsewhere it returns `code`, for
// `main` to return.
int endProcess(int code);

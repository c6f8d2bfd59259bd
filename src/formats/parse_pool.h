#pragma once

#include <QtGlobal>
#include <functional>

class QThreadPool;

// The threads that parse: each has kParseStackBytes of stack (formats/nesting_guard.h), as deep
// documents need. Never destroyed, so work still running at exit outlives no pool.
QThreadPool& parsePool();

// How many threads one parse may use at once: the machine's cores, the calling one included.
int parseThreads();

// Runs `work(0)` ... `work(count - 1)`, each once, in index order of starting, on the calling
// thread and on up to `threads - 1` threads of the parse pool, and returns when every call has
// returned. The calling thread works through the items itself, so a full pool (or a parse that
// runs on a pool thread) only makes it slower, never stuck. Helpers speak the caller's
// interface language. When calls fail, no further item starts and the failure of the lowest
// index is rethrown, as a loop in order would have thrown it.
void parallelFor(qsizetype count, int threads, const std::function<void(qsizetype)>& work);

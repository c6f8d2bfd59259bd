#pragma once

#include <qcoro/qcorotask.h>

// Lets a started task run on without anyone waiting for it; a failure is written to the log
// with `what` ("Reloading the shelf") and goes no further.
void runDetached(QCoro::Task<> task, const char* what);

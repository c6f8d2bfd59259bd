/*
 * Applies each operation to the calls listed in all(), so a new timer takes part only once listed
 * there.
 */
#include "ui/reader/reader_timers.h"

void ReaderTimers::attach(Scheduler& scheduler) {
    for (ScheduledCall* call : all()) call->setScheduler(&scheduler);
}

void ReaderTimers::stopAll() {
    for (ScheduledCall* call : all()) call->stop();
}

int ReaderTimers::activeCount() {
    int active = 0;
    for (ScheduledCall* call : all()) active += call->isActive() ? 1 : 0;
    return active;
}

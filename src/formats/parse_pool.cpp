#include "formats/parse_pool.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#include "base/freed_memory.h"
#include "formats/nesting_guard.h"
#include "l10n/l10n.h"

namespace {

// More threads than this gain a parse nothing: its sequential steps dominate by then.
constexpr int kMostThreads = 8;

// What the caller and its helpers share. A helper that starts after the last item was taken
// still holds it, sees that nothing is left and ends without touching `work`.
struct PoolRun {
    std::mutex mutex;
    std::condition_variable idle;
    const std::function<void(qsizetype)>* work = nullptr;
    qsizetype count = 0;
    qsizetype next = 0;  // items are taken in index order
    int active = 0;      // calls under way
    qsizetype failedAt = -1;
    std::exception_ptr failure;
    Language language = Language::en;
};

void workThrough(PoolRun& run) {
    std::unique_lock lock(run.mutex);
    while (run.next < run.count) {
        const qsizetype index = run.next++;
        ++run.active;
        lock.unlock();
        std::exception_ptr failure;
        try {
            (*run.work)(index);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        --run.active;
        if (failure) {
            // Every lower index has been taken already, so its failure, if any, still comes in.
            if (run.failedAt < 0 || index < run.failedAt) {
                run.failedAt = index;
                run.failure = failure;
            }
            run.next = run.count;
        }
        if (run.active == 0) run.idle.notify_all();
    }
}

}  // namespace

QThreadPool& parsePool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setStackSize(kParseStackBytes);
        return p;
    }();
    return *pool;
}

int parseThreads() { return std::clamp(QThread::idealThreadCount(), 1, kMostThreads); }

void parallelFor(qsizetype count, int threads, const std::function<void(qsizetype)>& work) {
    const qsizetype helpers = std::min<qsizetype>(threads - 1, count - 1);
    if (helpers <= 0) {
        for (qsizetype i = 0; i < count; ++i) work(i);
        return;
    }
    auto run = std::make_shared<PoolRun>();
    run->work = &work;
    run->count = count;
    run->language = L10n::current().language();
    for (qsizetype h = 0; h < helpers; ++h) {
        parsePool().start([run] {
            const L10n::ThreadLanguage scope(run->language);
            useLargePagesForThisThreadsHeap();
            workThrough(*run);
        });
    }
    workThrough(*run);
    std::unique_lock lock(run->mutex);
    run->idle.wait(lock, [&run] { return run->active == 0; });
    if (run->failure) std::rethrow_exception(run->failure);
}

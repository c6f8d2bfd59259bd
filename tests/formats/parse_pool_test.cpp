#include "formats/parse_pool.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

#include "l10n/l10n.h"

namespace {

// A flag one thread raises and others wait for, without a time limit.
class Signal {
public:
    void raise() {
        const std::lock_guard lock(m_mutex);
        m_raised = true;
        m_changed.notify_all();
    }
    void wait() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_raised; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_raised = false;
};

// Every item runs once; a helper thread takes part and speaks the caller's language.
TEST(ParsePool, EveryItemOnceWithTheCallersLanguage) {
    const L10n::ThreadLanguage german(Language::de);
    constexpr qsizetype kItems = 200;
    std::vector<std::atomic<int>> runs(kItems);
    std::vector<Language> languages(kItems, Language::en);
    std::vector<QThread*> threads(kItems, nullptr);
    Signal otherThread;
    QThread* firstThread = nullptr;
    std::mutex mutex;
    parallelFor(kItems, 4, [&](qsizetype i) {
        ++runs[size_t(i)];
        languages[size_t(i)] = L10n::current().language();
        threads[size_t(i)] = QThread::currentThread();
        {
            const std::lock_guard lock(mutex);
            if (!firstThread) firstThread = QThread::currentThread();
            if (firstThread != QThread::currentThread()) otherThread.raise();
        }
        // The first item waits until another thread has taken one.
        if (i == 0) otherThread.wait();
    });
    for (qsizetype i = 0; i < kItems; ++i) {
        EXPECT_EQ(runs[size_t(i)], 1) << i;
        EXPECT_EQ(languages[size_t(i)], Language::de) << i;
    }
    EXPECT_GT(std::set<QThread*>(threads.begin(), threads.end()).size(), 1u);
    EXPECT_EQ(L10n::current().language(), Language::de);
}

// Of two failures, the one of the lower index comes out, as in a loop; later items never start.
TEST(ParsePool, TheFailureOfTheLowestIndexIsRethrown) {
    Signal seventhStarted;
    std::vector<std::atomic<int>> runs(10);
    std::string message;
    try {
        parallelFor(10, 2, [&](qsizetype i) {
            ++runs[size_t(i)];
            if (i == 3) {
                seventhStarted.wait();
                throw std::runtime_error("three");
            }
            if (i == 7) {
                seventhStarted.raise();
                throw std::runtime_error("seven");
            }
        });
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "three");
    for (qsizetype i = 0; i <= 7; ++i) EXPECT_EQ(runs[size_t(i)], 1) << i;
    EXPECT_EQ(runs[8], 0);
    EXPECT_EQ(runs[9], 0);
}

// One thread: a plain loop on the calling thread that stops at the first failure.
TEST(ParsePool, OneThreadIsALoopOnTheCaller) {
    std::vector<qsizetype> order;
    QThread* const caller = QThread::currentThread();
    bool elsewhere = false;
    EXPECT_THROW(parallelFor(6, 1,
                             [&](qsizetype i) {
                                 elsewhere = elsewhere || QThread::currentThread() != caller;
                                 order.push_back(i);
                                 if (i == 4) throw std::runtime_error("four");
                             }),
                 std::runtime_error);
    EXPECT_EQ(order, (std::vector<qsizetype>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(elsewhere);
    parallelFor(0, 8, [&](qsizetype) { order.push_back(-1); });
    EXPECT_EQ(order.size(), 5u);
}

// Parses that run on every thread of the pool, each asking for helpers, all finish: the
// callers do the work themselves while their helpers wait for a free thread.
TEST(ParsePool, AFullPoolNeverStopsAParse) {
    QThreadPool& pool = parsePool();
    const int parses = std::max(2, pool.maxThreadCount());
    std::atomic<int> items = 0;
    std::vector<QFuture<void>> futures;
    for (int p = 0; p < parses; ++p)
        futures.push_back(QtConcurrent::run(
            &pool, [&items] { parallelFor(50, 8, [&items](qsizetype) { ++items; }); }));
    for (QFuture<void>& f : futures) f.waitForFinished();
    EXPECT_EQ(items, parses * 50);
}

}  // namespace

#include "formats/pdf/pdf_worker.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <string>

#include "formats/pdf/pdf_cover.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;

template <typename T>
std::optional<std::string> timeoutOf(QFuture<T> future) {
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>) (void)future.result();
    } catch (const PdfTimeoutError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

// Polls `done` (set by other threads) until it holds or the limit has passed.
template <typename F>
bool eventually(F done) {
    QDeadlineTimer deadline(testing_support::kWorkLimit);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(2);
    }
    return true;
}

QThread* threadOfTask(std::shared_ptr<PdfLane> lane) {
    QFuture<QThread*> f = runBoundedPdfTask<QThread*>(
        std::move(lane), [] { return QThread::currentThread(); }, 5s, "late");
    f.waitForFinished();
    return f.result();
}

// The lane's thread is running and idle, so a task posted next starts at once, also on a busy
// machine (a task whose limit passes before it starts times out as queued, not as hanging).
std::shared_ptr<PdfLane> warmLane() {
    std::shared_ptr<PdfLane> lane = currentPdfLane();
    EXPECT_NE(threadOfTask(lane), nullptr);
    return lane;
}

// A lane whose thread hangs in a task until `release` is released; the task has a short limit,
// so the lane is abandoned soon.
std::shared_ptr<PdfLane> hungLane(std::shared_ptr<QSemaphore> release) {
    std::shared_ptr<PdfLane> lane = warmLane();
    QFuture<void> hung = runBoundedPdfTask<void>(
        lane, [release] { release->acquire(); }, 200ms, "Timed out while hanging");
    EXPECT_EQ(timeoutOf(hung), std::string("Timed out while hanging"));
    return lane;
}

}  // namespace

TEST(PdfLaneTest, ResultsAndFailuresArePassedOn) {
    QFuture<int> ok = runBoundedPdfTask<int>(
        nullptr, [] { return 42; }, 5s, "late");
    ok.waitForFinished();
    EXPECT_EQ(ok.result(), 42);
    QFuture<int> failing = runBoundedPdfTask<int>(
        nullptr, []() -> int { throw std::runtime_error("broken"); }, 5s, "late");
    try {
        failing.waitForFinished();
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "broken");
    }
}

TEST(PdfLaneTest, HungTaskAbandonsItsLaneAndAFreshOneServesLaterWork) {
    auto release = std::make_shared<QSemaphore>();
    std::shared_ptr<PdfLane> stuck = hungLane(release);
    EXPECT_TRUE(stuck->abandoned());
    std::shared_ptr<PdfLane> fresh = currentPdfLane();
    ASSERT_NE(fresh, stuck);
    EXPECT_FALSE(fresh->abandoned());
    // Later work is served at once, on another thread, while the old one still hangs.
    QThread* freshThread = threadOfTask(nullptr);
    EXPECT_NE(freshThread, nullptr);
    EXPECT_EQ(release->available(), 0);
    release->release();
    // The abandoned lane ends once it has nothing left to do; work for it then fails at once.
    EXPECT_TRUE(eventually([&] { return pdfLaneThreadsRunning() == 1; }));
    // Well before the task's own 5 s.
    QDeadlineTimer quick(4000);
    EXPECT_EQ(timeoutOf(runBoundedPdfTask<int>(
                  stuck, [] { return 1; }, 5s, "Lane gone")),
              std::string("Lane gone"));
    EXPECT_FALSE(quick.hasExpired());
}

TEST(PdfLaneTest, WorkQueuedBehindAHungTaskTimesOutAndNeverRuns) {
    auto release = std::make_shared<QSemaphore>();
    std::shared_ptr<PdfLane> lane = warmLane();
    PdfLane::Resident resident(lane);
    QFuture<void> hung = runBoundedPdfTask<void>(
        lane, [release] { release->acquire(); }, 200ms, "hung");
    auto ran = std::make_shared<std::atomic<bool>>(false);
    QFuture<void> queued = runBoundedPdfTask<void>(
        lane, [ran] { *ran = true; }, 30ms, "Timed out while queued");
    EXPECT_EQ(timeoutOf(queued), std::string("Timed out while queued"));
    EXPECT_EQ(timeoutOf(hung), std::string("hung"));
    release->release();
    // A task posted to the same lane after both runs only once the queued one has passed.
    EXPECT_NE(threadOfTask(lane), nullptr);
    EXPECT_FALSE(*ran);
}

TEST(PdfLaneTest, LateResultIsDestroyedOnTheLaneThatMadeIt) {
    struct Tracked {
        std::shared_ptr<std::atomic<QThread*>> diedOn;
        ~Tracked() {
            if (diedOn) *diedOn = QThread::currentThread();
        }
    };
    // Work that the limit overtakes before it begins never runs (a busy machine may start the
    // lane late): then again with a longer limit, until the work has begun in time.
    for (std::chrono::milliseconds limit = 20ms;; limit *= 2) {
        ASSERT_LT(limit, 20s) << "the work never began before its limit";
        auto started = std::make_shared<QSemaphore>();
        auto release = std::make_shared<QSemaphore>();
        auto diedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
        auto ranOn = std::make_shared<std::atomic<QThread*>>(nullptr);
        QFuture<std::shared_ptr<Tracked>> late = runBoundedPdfTask<std::shared_ptr<Tracked>>(
            nullptr,
            [started, release, diedOn, ranOn] {
                started->release();
                release->acquire();
                *ranOn = QThread::currentThread();
                auto t = std::make_shared<Tracked>();
                t->diedOn = diedOn;
                return t;
            },
            limit, "late");
        EXPECT_TRUE(timeoutOf(late));
        const bool began = started->tryAcquire(1, 2000);
        release->release();
        if (!began) continue;
        ASSERT_TRUE(eventually([&] { return diedOn->load() != nullptr; }));
        EXPECT_EQ(diedOn->load(), ranOn->load());
        EXPECT_NE(diedOn->load(), QThread::currentThread());
        break;
    }
}

TEST(PdfLaneTest, ResidentKeepsAnAbandonedLaneServingItsOwnWork) {
    auto release = std::make_shared<QSemaphore>();
    std::shared_ptr<PdfLane> lane = currentPdfLane();
    auto resident = std::make_unique<PdfLane::Resident>(lane);
    (void)hungLane(release);
    release->release();
    // Something still lives on the old lane: work bound to it still runs there.
    QThread* first = threadOfTask(lane);
    QThread::msleep(20);
    QThread* second = threadOfTask(lane);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, threadOfTask(nullptr));
    resident.reset();
    EXPECT_TRUE(eventually([&] { return pdfLaneThreadsRunning() == 1; }));
}

TEST(PdfLaneTest, WatchdogsNeverOccupyTheSharedThreadPool) {
    auto release = std::make_shared<QSemaphore>();
    PdfSessionSteps steps;
    steps.open = [release] { release->acquire(); };
    steps.render = [] { return QByteArray("png"); };
    steps.close = [] {};
    const int before = QThreadPool::globalInstance()->activeThreadCount();
    QFuture<QByteArray> cover = runPdfSession(steps, 5s);
    QFuture<int> bounded = runBoundedPdfTask<int>(
        nullptr, [release] { return release->available(); }, 5s, "late");
    QThread::msleep(30);
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), before);
    release->release();
    cover.waitForFinished();
    EXPECT_EQ(cover.result(), QByteArray("png"));
    bounded.waitForFinished();
}

TEST(PdfLaneTest, EngineAndCoversWorkAfterAHungCall) {
    auto release = std::make_shared<QSemaphore>();
    (void)hungLane(release);
    // Work that waited for the hung lane would never end.
    QDeadlineTimer quick(15'000);
    ensurePdfEngine().waitForFinished();
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(300, 400), QPageSize::Point));
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, 50, 50), Qt::blue);
    }
    QFuture<QByteArray> cover = renderPdfCover(pdf);
    cover.waitForFinished();
    EXPECT_EQ(QImage::fromData(cover.result(), "PNG").height(), 400);
    EXPECT_FALSE(quick.hasExpired());
    release->release();
}

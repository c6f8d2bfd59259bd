#include "base/completion.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QStringList>

namespace {

QCoro::Task<> waitFor(Completion<int> done, QStringList* log, QString name) {
    const int value = co_await done;
    log->append(name + QString::number(value));
}

TEST(CompletionTest, EveryWaiterResumesOnTheNextTurnInOrder) {
    Completion<int> done;
    QStringList log;
    waitFor(done, &log, "a");
    waitFor(done, &log, "b");
    done.complete(7);
    EXPECT_TRUE(log.isEmpty());  // never inside complete()
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList({"a7", "b7"}));
    // Later waiters go on at once; a second value is ignored.
    done.complete(9);
    waitFor(done, &log, "c");
    EXPECT_EQ(log, QStringList({"a7", "b7", "c7"}));
}

}  // namespace

/*
 * Checks that cutting a string never separates the two halves of a surrogate pair, and that the
 * microsecond clock agrees with the standard system clock.
 */
#include "base/utf16.h"

#include <gtest/gtest.h>

#include <QString>

#include "base/clock.h"

namespace {

// "a", the pair of U+1F600, "b": the pair's halves are code units 1 and 2.
const QString kText = QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b");

TEST(Utf16Test, CutsNeverHalveAPair) {
    struct Row {
        QString text;
        qsizetype at;
        bool splits;
        qsizetype cut;
    };
    // A half without its partner forms no pair, so a cut on either side of it stays where it is.
    const QString loneHigh = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
    const QString loneLow = QStringLiteral("a") + QChar(0xDE00) + QStringLiteral("b");
    // In kText only position 2 lies between two halves, so its cut moves back to 1. Positions
    // outside the text, 9 and -1, come back unchanged.
    const Row rows[] = {
        {kText, 0, false, 0},   {kText, 1, false, 1},     {kText, 2, true, 1},
        {kText, 3, false, 3},   {kText, 4, false, 4},     {kText, 9, false, 9},
        {kText, -1, false, -1}, {loneHigh, 2, false, 2},  {loneLow, 1, false, 1},
        {loneLow, 2, false, 2}, {QString(), 0, false, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(splitsPair(r.text, r.at), r.splits) << r.at;
        EXPECT_EQ(pairSafeCut(r.text, r.at), r.cut) << r.at;
    }
}

TEST(Utf16Test, SystemMicrosecondsFollowTheSystemClock) {
    using namespace std::chrono;
    const std::int64_t before =
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const std::int64_t now = systemMicrosSinceEpoch();
    const std::int64_t after =
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // Equality is allowed, as all three readings may fall within one microsecond.
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

}  // namespace

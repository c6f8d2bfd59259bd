/*
 * Checks LocalDateTime, which holds an instant or none, against QDateTime as the reference. The
 * tests switch the zone of the whole process through the TZ variable, so those that do so hold a
 * ZoneGuard first, which puts the old zone back at the end. They cover conversion to local time, a
 * zone changed after the value was made, construction from a QDateTime, and ordering.
 */
#include "library/local_date_time.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <ctime>
#include <vector>

namespace {

// Sets TZ for its lifetime, then puts back what was there.
class ZoneGuard {
public:
    // Whether TZ was set is kept apart from its value, since qgetenv gives an empty array both for
    // an unset variable and for an empty one.
    ZoneGuard() : m_had(qEnvironmentVariableIsSet("TZ")), m_before(qgetenv("TZ")) {}
    ~ZoneGuard() {
        if (m_had) {
            qputenv("TZ", m_before);
        } else {
            qunsetenv("TZ");
        }
        // The C library keeps the zone it last read, so a changed TZ needs tzset() to take effect
        // for certain.
        tzset();
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;
    // Saves nothing itself: a guard must already be alive, or the zone stays changed for later
    // tests.
    static void set(const char* zone) {
        qputenv("TZ", zone);
        tzset();
    }

private:
    bool m_had;
    QByteArray m_before;
};

// POSIX zone rules, which need no zone database. Their sign counts westward: "JST-9" is nine hours
// ahead of UTC, "EST5EDT" five behind in winter.
constexpr const char* kZones[] = {
    "UTC0",
    "CET-1CEST,M3.5.0,M10.5.0/3",  // Berlin
    "EST5EDT,M3.2.0,M11.1.0",      // New York
    "JST-9",
    "<+0530>-5:30",
};

// Around the changes to and from summer time in Berlin and New York in 2024, the epoch, before
// it, past the 32-bit time_t and far ahead.
constexpr std::int64_t kInstants[] = {
    0,
    -1,
    -946'771'200'000,  // 1940-01-01
    1'711'846'800'000 - 1,
    1'711'846'800'000,
    1'711'846'800'000 + 3'600'000,
    1'729'990'800'000 - 3'600'001,
    1'729'990'800'000 - 1,
    1'729'990'800'000,
    1'710'054'000'000 - 1,
    1'710'054'000'000,
    1'730'613'600'000 - 1,
    1'730'613'600'000,
    1'700'000'000'123,
    2'147'483'648'000,
    4'115'404'800'000,  // 2100-06-01
};

TEST(LocalDateTimeTest, GivesQtsOwnLocalTimeInEveryZone) {
    const ZoneGuard guard;
    for (const char* zone : kZones) {
        ZoneGuard::set(zone);
        for (const std::int64_t ms : kInstants) {
            SCOPED_TRACE(std::string(zone) + " " + std::to_string(ms));
            const LocalDateTime instant = LocalDateTime::fromMSecsSinceEpoch(ms);
            const QDateTime qt = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
            const QDateTime local = instant.toLocalTime();
            EXPECT_TRUE(instant.isValid());
            EXPECT_EQ(instant.toMSecsSinceEpoch(), ms);
            EXPECT_EQ(local, qt);
            EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
            // QDateTime's == compares instants only, so the shown text, offset and summer time
            // flag are checked separately. In the hour that repeats in autumn, two instants show
            // the same clock time and differ just in these last two.
            EXPECT_EQ(local.toString(Qt::ISODateWithMs), qt.toString(Qt::ISODateWithMs));
            EXPECT_EQ(local.offsetFromUtc(), qt.offsetFromUtc());
            EXPECT_EQ(local.isDaylightTime(), qt.isDaylightTime());
            EXPECT_EQ(local.toMSecsSinceEpoch(), ms);
        }
    }
}

// Made once, shown in the zone of the moment it is shown.
TEST(LocalDateTimeTest, FollowsTheZoneOfTheMomentItIsShown) {
    const ZoneGuard guard;
    ZoneGuard::set("UTC0");
    const LocalDateTime instant = LocalDateTime::fromMSecsSinceEpoch(1'752'000'000'000);
    EXPECT_EQ(instant.toLocalTime().time(), QTime(18, 40));
    ZoneGuard::set("JST-9");
    // 1'752'000'000'000 is 18:40 UTC on 8 July 2025; nine hours more give 03:40 on the 9th, so the
    // date moves as well.
    EXPECT_EQ(instant.toLocalTime().time(), QTime(3, 40));
    EXPECT_EQ(instant.toLocalTime().date(), QDate(2025, 7, 9));
}

TEST(LocalDateTimeTest, TakesTheInstantOfAnyQDateTime) {
    constexpr std::int64_t ms = 1'711'846'800'000;
    // One instant in three forms: the system's zone, UTC, and a fixed offset five hours behind
    // UTC. The form must not matter for the result.
    const QDateTime given[] = {
        QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime),
        QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC),
        QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, -5 * 3600),
    };
    for (const QDateTime& dateTime : given) {
        SCOPED_TRACE(dateTime.toString(Qt::ISODate).toStdString());
        const LocalDateTime instant(dateTime);
        EXPECT_TRUE(instant.isValid());
        EXPECT_EQ(instant.toMSecsSinceEpoch(), ms);
        EXPECT_EQ(instant, LocalDateTime::fromMSecsSinceEpoch(ms));
        EXPECT_EQ(instant.toLocalTime(), dateTime);
    }
    // The braces matter: with QDateTime() this line would declare a function.
    const LocalDateTime none(QDateTime{});
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none, LocalDateTime());
    EXPECT_FALSE(none.toLocalTime().isValid());
    // No instant is not the same as the epoch, although 0 milliseconds might look like an empty
    // value.
    EXPECT_NE(none, LocalDateTime::fromMSecsSinceEpoch(0));
}

TEST(LocalDateTimeTest, OrdersByInstantWithNoneFirst) {
    std::vector<LocalDateTime> instants{LocalDateTime()};
    for (const std::int64_t ms : kInstants)
        instants.push_back(LocalDateTime::fromMSecsSinceEpoch(ms));
    // Moves the invalid value from the front to the back, so that the sort has to bring it
    // forward.
    std::reverse(instants.begin(), instants.end());
    std::sort(instants.begin(), instants.end());
    EXPECT_FALSE(instants.front().isValid());
    std::vector<std::int64_t> expected(std::begin(kInstants), std::end(kInstants));
    std::sort(expected.begin(), expected.end());
    std::vector<std::int64_t> sorted;
    // Starts after the invalid value, which has no counterpart in the expected list.
    for (auto it = instants.begin() + 1; it != instants.end(); ++it) {
        EXPECT_TRUE(it->isValid());
        sorted.push_back(it->toMSecsSinceEpoch());
    }
    EXPECT_EQ(sorted, expected);
    EXPECT_LT(LocalDateTime::fromMSecsSinceEpoch(-1), LocalDateTime::fromMSecsSinceEpoch(0));
    // None comes before instants below zero too, so ordering it as 0 would fail here.
    EXPECT_LT(LocalDateTime(), LocalDateTime::fromMSecsSinceEpoch(-946'771'200'000));
}

}  // namespace

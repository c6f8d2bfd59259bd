/*
 * Checks the functions that turn sizes, book formats, reading progress, durations and dates into
 * text for the user in English, German, Russian and Chinese. Most tests walk a table whose rows
 * name a language, an input and the exact text expected. The formatters take no language argument,
 * so the tables call useLanguage() for each row before they format. lastReadText() is also given
 * the current time, which keeps its results independent of the real clock.
 */
#include "ui/common/text_formatters.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <limits>

#include "test_support.h"

using namespace std::chrono_literals;
using testing_support::useLanguage;

namespace {

// A 64-bit integer, so products such as kMiB * 5 / 4 = 1310720 come out without a remainder. Such
// a row lies exactly on a rounding boundary, and one byte less lies just below it.
constexpr std::int64_t kMiB = 1024 * 1024;

struct SizeCase {
    Language language;
    std::int64_t bytes;
    const char* text;
};

TEST(FormatSizeTest, UnitBoundariesAndRoundingPerLanguage) {
    // The unit follows from the byte count before rounding. One byte under a megabyte is therefore
    // 1023.999 KB and prints as 1024 KB, not as 1.0 MB, and one byte under ten megabytes keeps its
    // decimal as 10.0 MB. Halves round away from zero, a negative size counts as zero, and MB is
    // the largest unit even for the largest 64-bit number.
    const SizeCase cases[] = {
        {Language::en, 0, "0 B"},
        {Language::en, 512, "512 B"},
        {Language::en, 1023, "1023 B"},
        {Language::en, 1024, "1 KB"},
        {Language::en, 1535, "1 KB"},
        {Language::en, 1536, "2 KB"},  // half a kilobyte rounds up
        {Language::en, kMiB - 1, "1024 KB"},
        {Language::en, kMiB, "1.0 MB"},
        {Language::en, kMiB * 5 / 4, "1.3 MB"},  // exactly 1.25: away from zero
        {Language::en, kMiB * 5 / 4 - 1, "1.2 MB"},
        {Language::en, kMiB * 11 / 4, "2.8 MB"},  // exactly 2.75
        {Language::en, 3565158, "3.4 MB"},
        {Language::en, 10 * kMiB - 1, "10.0 MB"},  // below ten: one decimal, rounded
        {Language::en, 10 * kMiB, "10 MB"},
        {Language::en, kMiB * 21 / 2, "11 MB"},  // exactly 10.5
        {Language::en, kMiB * 25 / 2, "13 MB"},  // exactly 12.5
        {Language::en, kMiB * 25 / 2 - 1, "12 MB"},
        {Language::en, std::numeric_limits<std::int64_t>::max(), "8796093022208 MB"},
        {Language::en, -5, "0 B"},
        {Language::de, 512, "512 B"},
        {Language::de, 1536, "2 KB"},
        {Language::de, kMiB, "1,0 MB"},
        {Language::de, 3565158, "3,4 MB"},
        {Language::de, 12 * kMiB, "12 MB"},
        {Language::ru, 512, "512 Б"},
        {Language::ru, 1536, "2 КБ"},
        {Language::ru, kMiB, "1,0 МБ"},
        {Language::ru, 12 * kMiB, "12 МБ"},
        {Language::zh, 512, "512 B"},
        {Language::zh, kMiB * 5 / 4, "1.3 MB"},
        {Language::zh, 12 * kMiB, "12 MB"},
    };
    for (const SizeCase& c : cases) {
        useLanguage(c.language);
        // The expected texts are UTF-8 bytes, as the Russian units are not ASCII, so they are
        // decoded before comparing.
        EXPECT_EQ(formatSize(c.bytes), QString::fromUtf8(c.text))
            << c.bytes << " in " << int(c.language);
    }
}

TEST(FormatNameTest, CapitalsAndZippedFb2) {
    // The one name that is more than the enumerator in capitals: it gets a dot.
    EXPECT_EQ(formatName(BookFormat::fb2zip), "FB2.ZIP");
    EXPECT_EQ(formatName(BookFormat::fb2), "FB2");
    EXPECT_EQ(formatName(BookFormat::epub), "EPUB");
    EXPECT_EQ(formatName(BookFormat::txt), "TXT");
    EXPECT_EQ(formatName(BookFormat::html), "HTML");
    EXPECT_EQ(formatName(BookFormat::rtf), "RTF");
    EXPECT_EQ(formatName(BookFormat::docx), "DOCX");
    EXPECT_EQ(formatName(BookFormat::pdf), "PDF");
}

struct PercentCase {
    Language language;
    double progress;
    const char* text;
};

TEST(PercentTextTest, ClampRoundAndForm) {
    // The value is limited to 0 to 1, multiplied by 100 and rounded with halves going up: 0.005
    // gives 0.5 and so 1%, while 0.004 gives 0.4 and so 0%. NaN has no place in the range and
    // counts as 0, but infinity is cut to 100%. German and Russian set the sign apart from the
    // number.
    const PercentCase cases[] = {
        {Language::en, -0.3, "0%"},
        {Language::en, 1.7, "100%"},
        {Language::en, 0.0, "0%"},
        {Language::en, 1.0, "100%"},
        {Language::en, 0.005, "1%"},
        {Language::en, 0.004, "0%"},
        {Language::en, 0.015, "2%"},
        {Language::en, 0.125, "13%"},  // exact 12.5: away from zero, not to even
        {Language::en, 0.426, "43%"},
        {Language::en, 0.425, "43%"},  // the product 42.5 rounds up
        {Language::en, 0.995, "100%"},
        {Language::en, std::numeric_limits<double>::quiet_NaN(), "0%"},
        {Language::en, std::numeric_limits<double>::infinity(), "100%"},
        {Language::de, 0.42, "42 %"},
        {Language::ru, 0.42, "42 %"},
        {Language::zh, 0.42, "42%"},
        {Language::de, 0.125, "13 %"},
    };
    for (const PercentCase& c : cases) {
        useLanguage(c.language);
        EXPECT_EQ(percentText(c.progress), QString::fromUtf8(c.text)) << c.progress;
    }
}

struct DurationCase {
    Language language;
    // Milliseconds, so that a row can hold a part of a second; the rows given in seconds convert
    // without loss.
    std::chrono::milliseconds duration;
    const char* text;
};

TEST(DurationTextTest, MinutesHoursAndRounding) {
    const DurationCase cases[] = {
        {Language::en, 0s, "less than a minute"},
        {Language::en, 29s, "less than a minute"},
        {Language::en, 29999ms, "less than a minute"},  // fractions of a second are dropped
        {Language::en, 30s, "1 min"},
        {Language::en, 89s, "1 min"},
        {Language::en, 90s, "2 min"},
        {Language::en, 2700s, "45 min"},
        {Language::en, 3569s, "59 min"},
        {Language::en, 3570s, "1 h"},
        {Language::en, 3599s, "1 h"},
        {Language::en, 3660s, "1 h 1 min"},
        {Language::en, 7500s, "2 h 5 min"},
        {Language::en, 10800s, "3 h"},
        {Language::en, -120s, "less than a minute"},
        {Language::de, 29s, "weniger als eine Minute"},
        {Language::de, 2700s, "45\u00A0Min."},
        {Language::de, 7500s, "2\u00A0Std. 5\u00A0Min."},
        {Language::de, 10800s, "3\u00A0Std."},
        {Language::ru, 29s, "меньше минуты"},
        {Language::ru, 2700s, "45\u00A0мин"},
        {Language::ru, 7500s, "2\u00A0ч 5\u00A0мин"},
        {Language::ru, 10800s, "3\u00A0ч"},
        {Language::zh, 29s, "不到一分钟"},
        {Language::zh, 2700s, "45 分钟"},
        {Language::zh, 7500s, "2 小时 5 分钟"},
        {Language::zh, 10800s, "3 小时"},
    };
    for (const DurationCase& c : cases) {
        useLanguage(c.language);
        EXPECT_EQ(durationText(c.duration), QString::fromUtf8(c.text)) << c.duration.count();
    }
}

TEST(DateTextTest, OrderPerLanguage) {
    // A month and a day of one digit each, to show that both get a leading zero.
    const QDateTime t(QDate(2025, 3, 7), QTime(21, 15));
    const std::pair<Language, const char*> cases[] = {
        {Language::en, "2025-03-07"},
        {Language::zh, "2025-03-07"},
        {Language::de, "07.03.2025"},
        {Language::ru, "07.03.2025"},
    };
    for (const auto& [language, text] : cases) {
        useLanguage(language);
        EXPECT_EQ(dateText(t), QString::fromUtf8(text));
    }
    // The loop ended in Russian, which puts the day first.
    useLanguage(Language::en);
    // A year below 1000 keeps its three digits and gets no leading zero.
    EXPECT_EQ(dateText(QDateTime(QDate(987, 11, 23), QTime(0, 0))), "987-11-23");
}

class LastReadTextTest : public ::testing::Test {
protected:
    // A fixed time zone gives the same days and clock times whatever zone the machine is set to.
    static QDateTime berlin(int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Europe/Berlin"));
    }
};

struct LastReadCase {
    Language language;
    QDateTime lastRead;
    const char* text;
};

TEST_F(LastReadTextTest, DayCountsPerLanguage) {
    // The zone comes from the time zone data Qt finds on the machine. If it is missing, the test
    // stops here instead of failing row by row on invalid times.
    ASSERT_TRUE(QTimeZone("Europe/Berlin").isValid());
    const QDateTime now = berlin(2025, 3, 10, 10, 0);
    // Days are counted by the calendar, not in spans of 24 hours: 23:59 on 9 March is only about
    // ten hours before now, yet it is yesterday. A time after now counts as today, even two days
    // ahead, and keeps its own clock time. 4 March is 6 days back and still counted in days; 3
    // March is 7 back and gets a date. The Russian rows for 3 and 5 days need different forms of
    // the word for day.
    const LastReadCase cases[] = {
        {Language::en, berlin(2025, 3, 10, 9, 5), "read today at 09:05"},
        {Language::en, berlin(2025, 3, 10, 0, 0), "read today at 00:00"},
        {Language::en, berlin(2025, 3, 10, 11, 30), "read today at 11:30"},  // later than now
        {Language::en, berlin(2025, 3, 12, 8, 0), "read today at 08:00"},    // days ahead
        {Language::en, berlin(2025, 3, 9, 23, 59), "read yesterday at 23:59"},
        {Language::en, berlin(2025, 3, 9, 0, 1), "read yesterday at 00:01"},
        {Language::en, berlin(2025, 3, 8, 12, 0), "read 2 days ago"},
        {Language::en, berlin(2025, 3, 4, 12, 0), "read 6 days ago"},
        {Language::en, berlin(2025, 3, 3, 23, 59), "read on 2025-03-03"},
        {Language::en, berlin(2024, 12, 31, 7, 0), "read on 2024-12-31"},
        {Language::de, berlin(2025, 3, 10, 9, 5), "heute um 09:05 gelesen"},
        {Language::de, berlin(2025, 3, 9, 23, 59), "gestern um 23:59 gelesen"},
        {Language::de, berlin(2025, 3, 7, 12, 0), "vor 3 Tagen gelesen"},
        {Language::de, berlin(2025, 3, 3, 12, 0), "am 03.03.2025 gelesen"},
        {Language::ru, berlin(2025, 3, 10, 9, 5), "читал сегодня в 09:05"},
        {Language::ru, berlin(2025, 3, 9, 23, 59), "читал вчера в 23:59"},
        {Language::ru, berlin(2025, 3, 7, 12, 0), "читал 3 дня назад"},
        {Language::ru, berlin(2025, 3, 5, 12, 0), "читал 5 дней назад"},
        {Language::ru, berlin(2025, 3, 3, 12, 0), "читал 03.03.2025"},
        {Language::zh, berlin(2025, 3, 10, 9, 5), "今天 09:05 读过"},
        {Language::zh, berlin(2025, 3, 9, 23, 59), "昨天 23:59 读过"},
        {Language::zh, berlin(2025, 3, 7, 12, 0), "3 天前读过"},
        {Language::zh, berlin(2025, 3, 3, 12, 0), "2025-03-03 读过"},
    };
    for (const LastReadCase& c : cases) {
        useLanguage(c.language);
        EXPECT_EQ(lastReadText(c.lastRead, now), QString::fromUtf8(c.text))
            << c.lastRead.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(LastReadTextTest, CalendarDaysAcrossClockChanges) {
    // Spring forward on 30 March 2025: that day has 23 hours, yet it is one day.
    EXPECT_EQ(lastReadText(berlin(2025, 3, 30, 20, 0), berlin(2025, 3, 31, 8, 0)),
              "read yesterday at 20:00");
    // Only 35 hours lie between the two, as one was skipped, but the dates are two apart.
    EXPECT_EQ(lastReadText(berlin(2025, 3, 29, 20, 0), berlin(2025, 3, 31, 8, 0)),
              "read 2 days ago");
    EXPECT_EQ(lastReadText(berlin(2025, 3, 24, 20, 0), berlin(2025, 3, 31, 8, 0)),
              "read on 2025-03-24");
    // With the check above this pins the limit of a week across the change: 25 March is 6 days
    // back, 24 March is 7.
    EXPECT_EQ(lastReadText(berlin(2025, 3, 25, 20, 0), berlin(2025, 3, 31, 8, 0)),
              "read 6 days ago");
    // Fall back on 26 October 2025: a 25-hour day.
    EXPECT_EQ(lastReadText(berlin(2025, 10, 26, 1, 0), berlin(2025, 10, 26, 23, 30)),
              "read today at 01:00");
    // 25.5 hours have passed, more than a plain day, and it is still yesterday.
    EXPECT_EQ(lastReadText(berlin(2025, 10, 25, 23, 0), berlin(2025, 10, 26, 23, 30)),
              "read yesterday at 23:00");
}

TEST_F(LastReadTextTest, LastReadIsSeenInNowsTimeZone) {
    // 23:30 UTC on 9 March is 00:30 on 10 March in Berlin.
    const QDateTime utc(QDate(2025, 3, 9), QTime(23, 30), QTimeZone::utc());
    // In its own zone the time would read as yesterday at 23:30, so both the day and the clock
    // time must be converted to the zone of now.
    EXPECT_EQ(lastReadText(utc, berlin(2025, 3, 10, 10, 0)), "read today at 00:30");
}

TEST_F(LastReadTextTest, LocalTimes) {
    // Without a zone, QDateTime uses the machine's local time. Both sides do so here, and the
    // result is the same on every machine.
    const QDateTime now(QDate(2025, 6, 10), QTime(12, 0));
    EXPECT_EQ(lastReadText(QDateTime(QDate(2025, 6, 10), QTime(9, 5)), now), "read today at 09:05");
    EXPECT_EQ(lastReadText(QDateTime(QDate(2025, 6, 9), QTime(23, 59)), now),
              "read yesterday at 23:59");
    // Exactly 7 days back, the first distance that gets a date.
    EXPECT_EQ(lastReadText(QDateTime(QDate(2025, 6, 3), QTime(12, 0)), now), "read on 2025-06-03");
}

}  // namespace

/*
 * Checks the book record's plain values without a database: status names that read back as the
 * status they came from, the estimate of the reading time left, and a fresh bookmark's defaults.
 */
#include "library/book_record.h"

#include <gtest/gtest.h>

namespace {

BookRecord _record(double progress, double startProgress, std::int64_t seconds) {
    BookRecord r;
    r.progress = progress;
    r.startProgress = startProgress;
    r.readingSeconds = seconds;
    return r;
}

TEST(BookStatusTest, NamesRoundTripAndUnknownReadsAsUnread) {
    for (BookStatus s : kAllBookStatuses) EXPECT_EQ(bookStatusFromName(bookStatusName(s)), s);
    EXPECT_EQ(bookStatusName(BookStatus::planned), "planned");
    EXPECT_EQ(bookStatusFromName("paused"), BookStatus::unread);
    EXPECT_EQ(bookStatusFromName("Reading"), BookStatus::unread);
    EXPECT_EQ(bookStatusFromName(""), BookStatus::unread);
}

TEST(EstimatedRemainingTest, Cases) {
    struct Case {
        double progress, start;
        std::int64_t seconds;
        std::optional<std::int64_t> expected;
    };
    // The estimate scales the time spent by what is left: 600 s for 0.25 of the book with 0.5 to
    // go give 600 / 0.25 * 0.5 = 1200.
    const Case cases[] = {
        {0.5, 0.25, 600, 1200},
        {0.51, 0.5, 100000, std::nullopt},  // read 0.01
        {0.9, 0.1, 299, std::nullopt},
        {0.75, 0.25, 301, 151},          // 301 / 0.5 * 0.25 = 150.5 -> 151
        {0.3, 0.6, 5000, std::nullopt},  // went back
        {1.0, 0.0, 3600, 0},
    };
    for (const Case& c : cases) {
        const auto got = _record(c.progress, c.start, c.seconds).estimatedRemaining();
        // Ends the test on a mismatch, since the check below dereferences the expected value,
        // which may be empty.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.progress;
        if (got) {
            EXPECT_EQ(got->count(), *c.expected);
        }
    }
}

TEST(BookmarkTest, NewBookmarkHasIdZero) {
    Bookmark b;
    EXPECT_EQ(b.id, 0);
    EXPECT_FALSE(b.note.has_value());
}

}  // namespace

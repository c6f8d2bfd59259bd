/*
 * Checks the texts shown about a book: format and size, status, author with series, and reading
 * time. The tests fill in a BookRecord, pass it to a formatter and compare the whole string. The
 * formatters take no language as an argument but follow the one that useLanguage has set, so the
 * switch has to come before the call. Expectations placed before a switch rely on English being in
 * use when the test begins.
 */
#include <gtest/gtest.h>

#include "library/book_record.h"
#include "test_support.h"
#include "ui/common/text_formatters.h"

using testing_support::useLanguage;

namespace {

BookRecord book() {
    BookRecord b;
    b.title = QStringLiteral("Война и мир");
    b.author = QStringLiteral("Лев Толстой");
    return b;
}

TEST(BookTextsTest, FormatAndSize) {
    BookRecord b = book();
    b.format = BookFormat::epub;
    b.sizeBytes = 1258291;  // 1.2 MiB
    // The unit is 1024 * 1024 bytes although the label says MB: 1258291 / 1048576 rounds to 1.2,
    // while dividing by a million would give 1.3.
    EXPECT_EQ(formatAndSize(b), "EPUB · 1.2 MB");
    b.format = BookFormat::fb2zip;
    b.sizeBytes = 700;
    useLanguage(Language::ru);
    EXPECT_EQ(formatAndSize(b), QStringLiteral("FB2.ZIP · 700 Б"));
}

TEST(BookTextsTest, StatusLabelsInEveryLanguage) {
    const std::pair<Language, const char*> labels[] = {
        {Language::en, "Unread|Planned|Reading|Finished"},
        {Language::de, "Ungelesen|Geplant|Lese ich|Gelesen"},
        {Language::ru, "Не прочитано|В планах|Читаю|Прочитано"},
        {Language::zh, "未读|计划阅读|在读|已读"},
    };
    for (const auto& [language, joined] : labels) {
        useLanguage(language);
        QStringList got;
        // The labels are joined in the order of kAllBookStatuses, so a change of that order fails
        // here as well.
        for (BookStatus s : kAllBookStatuses) got << statusLabel(s);
        EXPECT_EQ(got.join('|'), QString::fromUtf8(joined));
    }
}

TEST(BookTextsTest, StatusLineShowsPercentOnlyWhileStartedAndUnfinished) {
    BookRecord b = book();
    b.status = BookStatus::finished;
    b.progress = 1.0;
    EXPECT_EQ(statusLine(b), "Finished");
    b.status = BookStatus::unread;
    b.progress = 0.0;
    EXPECT_EQ(statusLine(b), "Unread");
    b.status = BookStatus::reading;
    // Rounded, not cut off: 42.6 becomes 43.
    b.progress = 0.426;
    EXPECT_EQ(statusLine(b), "Reading · 43%");
    // The percent depends on the progress and not on the status being reading, so a planned book
    // that was opened shows it too. German sets the sign apart from the number.
    b.status = BookStatus::planned;
    b.progress = 0.1;
    useLanguage(Language::de);
    EXPECT_EQ(statusLine(b), "Geplant · 10 %");
}

TEST(BookTextsTest, SeriesLine) {
    BookRecord b = book();
    // Without a series the line is the author alone; a series without a number is shown by its
    // name, with no number sign.
    EXPECT_EQ(seriesLine(b), QStringLiteral("Лев Толстой"));
    b.series = QStringLiteral("Эпопея");
    EXPECT_EQ(seriesLine(b), QStringLiteral("Лев Толстой · Эпопея"));
    // The decimal sign is a comma in English too, and whole numbers lose their decimals. 0 is a
    // number like the others and appears as #0, not as a missing one.
    const struct {
        Language language;
        double number;
        const char* text;
    } cases[] = {
        {Language::en, 2.5, "Лев Толстой · Эпопея #2,5"},
        {Language::en, 3.0, "Лев Толстой · Эпопея #3"},
        {Language::en, 0.1, "Лев Толстой · Эпопея #0,1"},
        {Language::en, 12.25, "Лев Толстой · Эпопея #12,25"},
        {Language::en, 0.0, "Лев Толстой · Эпопея #0"},
        {Language::de, 2.0, "Лев Толстой · Эпопея Nr. 2"},
        {Language::ru, 2.5, "Лев Толстой · Эпопея №2,5"},
        {Language::zh, 4.0, "Лев Толстой · Эпопея 第 4 册"},
    };
    for (const auto& c : cases) {
        useLanguage(c.language);
        b.seriesIndex = c.number;
        EXPECT_EQ(seriesLine(b), QString::fromUtf8(c.text)) << c.number;
    }
}

TEST(BookTextsTest, ReadingTime) {
    BookRecord b = book();
    // Under a full minute there is no text at all. From there on whole minutes are shown, split
    // into hours when there are enough: 4800 s are 80 min, so 1 h 20 min.
    b.readingSeconds = 59;
    EXPECT_EQ(readingTimeText(b), "");
    b.readingSeconds = 60;
    EXPECT_EQ(readingTimeText(b), "reading for 1 min");
    b.readingSeconds = 4800;
    EXPECT_EQ(readingTimeText(b), "reading for 1 h 20 min");
    // 600 s for a quarter of the book: half of it left takes 1200 s.
    b.readingSeconds = 600;
    // The pace counts from here and not from the start of the book: taken over the whole 0.5, 600
    // s would leave 10 min instead of 20.
    b.startProgress = 0.25;
    b.progress = 0.5;
    const struct {
        Language language;
        const char* text;
    } cases[] = {
        {Language::en, "reading for 10 min · about 20 min left"},
        {Language::de, "10\u00A0Min. gelesen · noch etwa 20\u00A0Min."},
        {Language::ru, "читаю уже 10\u00A0мин · осталось примерно 20\u00A0мин"},
        {Language::zh, "已读 10 分钟 · 大约还剩 20 分钟"},
    };
    for (const auto& c : cases) {
        useLanguage(c.language);
        EXPECT_EQ(readingTimeText(b), QString::fromUtf8(c.text));
    }
    useLanguage(Language::en);
    // With nothing left the estimate is 0 s, and the text still keeps its second half, worded as
    // less than a minute.
    b.progress = 1.0;
    b.startProgress = 0.0;
    EXPECT_EQ(readingTimeText(b), "reading for 10 min · about less than a minute left");
}

}  // namespace

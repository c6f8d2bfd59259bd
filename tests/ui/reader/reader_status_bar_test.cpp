/*
 * Checks the reader's status bar on its own: the clock format, the cutting of long page text, the
 * padding and colours, and the battery label. The bar is given a set of values, and the tests read
 * back label texts, geometry and drawn pixels. Tests that measure go through show(), because
 * positions and visibility need a shown parent. After setValues they process events before
 * measuring again.
 */
#include "ui/reader/reader_status_bar.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include "ui/common/kit/elided_label.h"
#include "ui/shell/app_theme.h"

namespace {

// The date is arbitrary but fixed; the tests depend only on the time of day.
QDateTime at(int hour, int minute, int second = 0) {
    return QDateTime(QDate(2025, 3, 7), QTime(hour, minute, second));
}

class StatusBarTest : public ::testing::Test {
protected:
    StatusBarTest() { AppTheme::registerFonts(); }

    // No layout manages the holder, so the bar's geometry is set by hand. Events are processed
    // before returning, so that callers can measure at once. The holder owns the bar, and callers
    // must not delete it.
    ReaderStatusBar* show(const ReaderStatusBar::Values& values, int width = 400) {
        auto* bar = new ReaderStatusBar(values, &holder);
        bar->setGeometry(0, 0, width, ReaderStatusBar::kHeight);
        holder.resize(width, ReaderStatusBar::kHeight);
        holder.show();
        QCoreApplication::processEvents();
        return bar;
    }

    QWidget holder;
};

TEST_F(StatusBarTest, ClockShowsTwoDigitHoursAndMinutes) {
    struct Row {
        QDateTime clock;
        const char* shown;
    };
    // A fixed clock at five past nine, the day's edges, and seconds that never round up.
    for (const Row& r : {Row{at(9, 5), "09:05"}, Row{at(9, 5, 59), "09:05"}, Row{at(0, 0), "00:00"},
                         Row{at(23, 59, 59), "23:59"}, Row{at(12, 30), "12:30"}}) {
        // Needs no window, since only the label's text is read.
        ReaderStatusBar bar({QStringLiteral("p. 3 of 10"), r.clock});
        EXPECT_EQ(bar.clockLabel()->text(), QString::fromLatin1(r.shown));
    }
}

TEST_F(StatusBarTest, LongPageTextIsCutWithAnEllipsisOnOneLine) {
    ReaderStatusBar::Values values;
    values.pageText =
        QStringLiteral("Chapter twelve, in which nothing happens for a long time ").repeated(5);
    values.clock = at(9, 5);
    ReaderStatusBar* bar = show(values, 360);
    ElidedLabel* page = bar->findChild<ElidedLabel*>(QStringLiteral("reader-page-info"));
    // The name lookup and the accessor must lead to the same label, which the rest of the test
    // measures.
    ASSERT_EQ(page, bar->pageLabel());
    const ElidedText& text = page->layoutText();
    EXPECT_EQ(text.lineCount(), 1);
    EXPECT_TRUE(text.isElided());
    EXPECT_TRUE(text.lineTexts().value(0).endsWith(QChar(0x2026)));
    // The clock stays whole beside it.
    EXPECT_EQ(bar->clockLabel()->text(), QStringLiteral("09:05"));
    EXPECT_FALSE(bar->clockLabel()->layoutText().isElided());
    // right() is the last pixel column inside the label: with the clock starting at column 300,
    // the page text may reach column 288 at most.
    EXPECT_LE(page->geometry().right(), bar->clockLabel()->geometry().left() - 12);

    // The same bar must drop the ellipsis once the text fits, so the cut is worked out afresh from
    // the new values.
    values.pageText = QStringLiteral("p. 3 of 10 · 4%");
    bar->setValues(values);
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->layoutText().isElided());
    EXPECT_EQ(page->layoutText().lineTexts(), QStringList{values.pageText});
}

TEST_F(StatusBarTest, PaddingHeightAndColour) {
    ReaderStatusBar::Values values{QStringLiteral("p. 1"), at(9, 5), std::nullopt,
                                   QColor(0xFF5B4636), 20};
    ReaderStatusBar* bar = show(values, 400);
    EXPECT_EQ(bar->height(), 26);
    EXPECT_EQ(bar->pageLabel()->geometry().left(), 20);
    // QRect's right() is left plus width minus 1, hence the added 1: the clock ends at 380 in a
    // bar 400 wide.
    EXPECT_EQ(bar->clockLabel()->geometry().right() + 1, 400 - 20);
    EXPECT_EQ(bar->pageLabel()->color(), QColor(0xFF5B4636));
    EXPECT_EQ(bar->clockLabel()->color(), QColor(0xFF5B4636));
    // 12 with a line height of 1.2.
    EXPECT_NEAR(bar->pageLabel()->layoutText().lineBox(), 14.4, 1e-9);
    EXPECT_NEAR(bar->clockLabel()->layoutText().lineBox(), 14.4, 1e-9);

    // Ink of the text colour is drawn, and only inside the padding.
    const QImage img = bar->grab().toImage();
    // Starting values that mean no ink. An empty image would leave 400 and -1, which pass both
    // padding checks, so the last comparison is the one that fails when nothing is drawn.
    int inkLeft = img.width(), inkRight = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 128) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    EXPECT_GE(inkLeft, 20);
    EXPECT_LT(inkRight, 380);
    EXPECT_GT(inkRight, inkLeft);
}

TEST_F(StatusBarTest, BatteryShowsOnlyWithALevel) {
    ReaderStatusBar::Values values{QStringLiteral("p. 1"), at(9, 5)};
    ReaderStatusBar* bar = show(values);
    // isVisible() also depends on the parent being shown, so this check means something only after
    // show().
    EXPECT_FALSE(bar->batteryLabel()->isVisible());
    const int clockRightWithout = bar->clockLabel()->geometry().right();

    values.battery = 57;
    bar->setValues(values);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->batteryLabel()->isVisible());
    EXPECT_EQ(bar->batteryLabel()->text(), QStringLiteral("57%"));
    // The battery label takes its room at the right end, pushing the clock to the left.
    EXPECT_LT(bar->clockLabel()->geometry().right(), clockRightWithout);

    values.battery.reset();
    bar->setValues(values);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->batteryLabel()->isVisible());
    // With the level gone, the clock must return to exactly where it was, leaving no gap for the
    // hidden label.
    EXPECT_EQ(bar->clockLabel()->geometry().right(), clockRightWithout);
}

}  // namespace

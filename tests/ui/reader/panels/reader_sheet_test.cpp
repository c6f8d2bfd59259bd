/*
 * Covers two things the reader's panels share: the text of a date and time in four languages, and
 * the sheet laid over the reader with a panel inside it. The sheet tests go through openSheet,
 * which starts showReaderSheet as a task, waits for the frame and hands back the task with
 * pointers to the frame and its BottomSheet. The task stays unfinished while the sheet is open, so
 * its done flag is how a test learns that the sheet has closed.
 */
#include "ui/reader/panels/reader_sheet.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <QWheelEvent>

#include "test_support.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/snack_host.h"
#include "ui/reader/panels_test_support.h"
#include "ui/reader/reader_test_support.h"

namespace {

using panels_test::topLayer;

TEST(FormatDateTimeTest, WritesTheDateAndTimeInEachLanguage) {
    // A one-digit day, month and hour show what is padded: the day stays 5, while the hour and the
    // minute become 09 and 05.
    const QDateTime fiveJanuary(QDate(2025, 1, 5), QTime(9, 5));
    const struct {
        Language language;
        const char* text;
    } cases[] = {
        {Language::en, "5 Jan 2025, 09:05"},
        {Language::de, "5. Jan. 2025, 09:05"},
        {Language::ru, "5 янв. 2025, 09:05"},
        {Language::zh, "2025年1月5日 09:05"},
    };
    for (const auto& c : cases) {
        testing_support::useLanguage(c.language);
        EXPECT_EQ(formatDateTime(fiveJanuary), QString::fromUtf8(c.text)) << int(c.language);
    }
}

TEST(FormatDateTimeTest, EveryMonthHasItsShortNameAndTheClockIsTwentyFourHours) {
    const char* german[] = {"Jan.", "Feb.", "März", "Apr.", "Mai",  "Juni",
                            "Juli", "Aug.", "Sep.", "Okt.", "Nov.", "Dez."};
    const char* russian[] = {"янв.", "февр.", "мар.",  "апр.", "мая",   "июн.",
                             "июл.", "авг.",  "сент.", "окт.", "нояб.", "дек."};
    for (int month = 1; month <= 12; ++month) {
        // Day 28 exists in every month, February included, and 23:59 would read differently on a
        // twelve-hour clock.
        const QDateTime t(QDate(2024, month, 28), QTime(23, 59));
        testing_support::useLanguage(Language::de);
        EXPECT_EQ(formatDateTime(t),
                  QStringLiteral("28. %1 2024, 23:59").arg(QString::fromUtf8(german[month - 1])));
        testing_support::useLanguage(Language::ru);
        EXPECT_EQ(formatDateTime(t),
                  QStringLiteral("28 %1 2024, 23:59").arg(QString::fromUtf8(russian[month - 1])));
        testing_support::useLanguage(Language::zh);
        // Chinese needs no table of names here: the month is its plain number, so March gives
        // 2024年3月28日 23:59.
        EXPECT_EQ(formatDateTime(t), QStringLiteral("2024年%1月28日 23:59").arg(month));
    }
}

// A sheet opened with a panel of its own, and whether it has closed.
struct Opened {
    std::shared_ptr<reader_test::Running> running;
    ReaderSheetFrame* frame = nullptr;
    BottomSheet* sheet = nullptr;
};

// By the time a frame is returned the builder has run, so locals that it captures by reference are
// already filled in for the caller. When no sheet comes up in time, both the frame and the sheet
// are null.
Opened openSheet(reader_test::Window& window, const QString& title, ReaderSheetBuilder build) {
    Opened o;
    o.running = reader_test::start(showReaderSheet(window.screen, title, std::move(build)));
    o.frame = panels_test::waitForSheet(window.root);
    o.sheet = o.frame ? o.frame->sheet() : nullptr;
    return o;
}

TEST(ReaderSheetTest, OpensAtMostOfTheHeightWithItsTitleAndClosesByItsCross) {
    reader_test::Window window({1200, 800});
    QWidget* panel = nullptr;
    Opened o = openSheet(window, QStringLiteral("Contents"), [&](ReaderSheetFrame&) {
        panel = new QWidget;
        return panel;
    });
    ASSERT_NE(o.frame, nullptr);
    EXPECT_EQ(o.frame->titleLabel()->text(), QStringLiteral("Contents"));
    EXPECT_EQ(o.frame->content(), panel);
    EXPECT_EQ(o.frame->closeButton()->toolTip(), QStringLiteral("Close"));
    QCoreApplication::processEvents();
    // 0.85 of the height, at most 680 wide, centred at the bottom.
    const QRect box = o.sheet->panel()->geometry();
    EXPECT_EQ(box.height(), 680);
    EXPECT_EQ(box.width(), kReaderSheetMaxWidth);
    EXPECT_EQ(box.left(), (1200 - 680) / 2);
    // QRect::bottom() is top + height - 1, so a panel that starts at 120 and is 680 high ends at
    // 799 when it touches the window's edge.
    EXPECT_EQ(box.bottom(), 799);
    // It is dragged between 0.4 and 0.95 of the height.
    o.sheet->setFraction(0.1);
    EXPECT_DOUBLE_EQ(o.sheet->fraction(), 0.4);
    o.sheet->setFraction(1.0);
    EXPECT_DOUBLE_EQ(o.sheet->fraction(), 0.95);

    EXPECT_FALSE(o.running->done);
    QTest::mouseClick(o.frame->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(reader_test::waitFor([&] { return o.running->done; }));
    EXPECT_EQ(topLayer(window.root), nullptr);
}

TEST(ReaderSheetTest, ThePanelsCloseAndTheSheetsOwnMessagesGoWithIt) {
    reader_test::Window window;
    Opened o = openSheet(window, QStringLiteral("Bookmarks"),
                         [](ReaderSheetFrame&) { return new QWidget; });
    ASSERT_NE(o.frame, nullptr);
    SnackHost* messages = o.frame->messages();
    ASSERT_NE(messages, nullptr);
    // The sheet has a message host of its own, apart from the window's. The message below must be
    // a descendant of the sheet to go away with it.
    EXPECT_NE(messages, window.snacks);
    messages->show(QStringLiteral("Bookmark removed"), QStringLiteral("Undo"), [] {});
    EXPECT_EQ(messages->currentText(), QStringLiteral("Bookmark removed"));
    EXPECT_TRUE(o.frame->sheet()->isAncestorOf(messages->current()));
    o.frame->close();
    EXPECT_TRUE(reader_test::waitFor([&] { return o.running->done; }));
}

TEST(ReaderSheetTest, WithoutAnOverlayHostNothingOpens) {
    // A bare widget has no overlay host above it, so the task must finish by itself and never call
    // the builder.
    QWidget lonely;
    bool built = false;
    auto running = reader_test::start(
        showReaderSheet(&lonely, QStringLiteral("Search in book"), [&](ReaderSheetFrame&) {
            built = true;
            return new QWidget;
        }));
    EXPECT_TRUE(reader_test::waitFor([&] { return running->done; }));
    EXPECT_FALSE(built);
}

// Turning the wheel on a list that follows the sheet raises the sheet before the list moves,
// and turning it back at the list's top lowers the sheet again.
TEST(ReaderSheetTest, AListThatFollowsTheSheetRaisesItBeforeItScrolls) {
    // In a window 1000 pixels high, 10 pixels of wheel are 0.01 of the sheet's fraction, so the
    // steps below can be followed in pixels: 850, then 900, then 950.
    reader_test::Window window({800, 1000});
    QListView* list = nullptr;
    Opened o = openSheet(window, QStringLiteral("Search in book"), [&](ReaderSheetFrame& frame) {
        list = new QListView;
        QStringList rows;
        for (int i = 0; i < 400; ++i) rows << QStringLiteral("Row %1").arg(i);
        list->setModel(new QStringListModel(rows, list));
        frame.followScroll(list);
        return list;
    });
    ASSERT_NE(list, nullptr);
    QCoreApplication::processEvents();
    // A negative amount turns the wheel toward the end of the list. The event goes to the
    // viewport, where a scroll area gets its wheel input.
    const auto wheel = [&](int pixels) {
        QWheelEvent event(QPointF(20, 20), list->viewport()->mapToGlobal(QPointF(20, 20)),
                          QPoint(0, pixels), QPoint(0, pixels), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list->viewport(), &event);
        QCoreApplication::processEvents();
    };
    EXPECT_NEAR(o.sheet->fraction(), 0.85, 0.002);
    wheel(-50);
    EXPECT_NEAR(o.sheet->fraction(), 0.9, 0.002);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    // Only 50 of these 100 pixels fit: 900 + 100 would be 1000, and the sheet stops at 950.
    wheel(-100);
    EXPECT_NEAR(o.sheet->fraction(), 0.95, 0.002);
    wheel(-100);
    EXPECT_NEAR(o.sheet->fraction(), 0.95, 0.002);
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    list->verticalScrollBar()->setValue(0);
    // 950 - 600 would be 350, below the lower limit of 400, so the sheet stops at 0.4 and stays
    // open.
    wheel(600);
    EXPECT_NEAR(o.sheet->fraction(), 0.4, 0.002);
    EXPECT_FALSE(o.sheet->isClosed());
    o.frame->close();
}

}  // namespace

/*
 * Builds each of the reader's two panels from a Fields struct of plain values and callbacks, then
 * works its buttons and slider and reads the labels back. The callbacks write to locals of the
 * test, so a click counts only if it travels from the button through the panel to the caller. The
 * top panel is rebuilt for each case, while the bottom panel is kept and given new fields, which
 * also checks that nothing of the earlier fields lingers.
 */
#include "ui/reader/reader_menu.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "l10n/l10n.h"
#include "reader_test_support.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/step_slider.h"

namespace {

TEST(ReaderMenuTest, TheTopPanelOffersTheOtherBackgroundAndTheReturnOnlyWithAHistory) {
    reader_test::Window window(QSize(800, 600));
    struct Case {
        bool dark;
        bool canReturn;
        const char* dayNightTip;
    };
    for (const Case& c :
         {Case{true, false, "Day background"}, Case{false, true, "Night background"}}) {
        int backs = 0;
        int switches = 0;
        int returns = 0;
        ReaderTopPanel::Fields fields;
        // Must be wider than the label's room in the 800 pixel panel, or the checks for a cut,
        // single line would fail.
        fields.title = QStringLiteral(
            "A title long enough to be cut at the end of its line, "
            "since it goes on and on and on and on");
        fields.dark = c.dark;
        fields.onBack = [&] { ++backs; };
        fields.onDayNight = [&] { ++switches; };
        // Leaving the callback unset is how the panel is told there is no place to return to. The
        // button still exists then, only hidden, so its name and tip can be read in both cases.
        if (c.canReturn) fields.onReturn = [&] { ++returns; };
        auto* panel = new ReaderTopPanel(fields, window.screen, window.screen);
        panel->setGeometry(0, 0, 800, ReaderTopPanel::kHeight);
        panel->show();
        // Lets pending layout and show events run, so the title has its final width before its cut
        // is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(panel->dayNightButton()->toolTip(), QString::fromUtf8(c.dayNightTip));
        EXPECT_EQ(panel->dayNightButton()->objectName(), QStringLiteral("reader-day-night"));
        EXPECT_EQ(panel->backButton()->toolTip(), QStringLiteral("To the shelf"));
        EXPECT_EQ(panel->returnButton()->isVisible(), c.canReturn);
        EXPECT_EQ(panel->returnButton()->objectName(), QStringLiteral("reader-return"));
        EXPECT_EQ(panel->returnButton()->toolTip(), QStringLiteral("Back to previous place"));
        EXPECT_TRUE(panel->titleLabel()->layoutText().isElided());
        EXPECT_EQ(panel->titleLabel()->layoutText().lineCount(), 1);
        panel->backButton()->click();
        panel->dayNightButton()->click();
        if (c.canReturn) panel->returnButton()->click();
        EXPECT_EQ(backs, 1);
        EXPECT_EQ(switches, 1);
        EXPECT_EQ(returns, c.canReturn ? 1 : 0);
        // The book menu: status and card.
        ReaderBookMenu& more = *panel->bookMenu();
        EXPECT_EQ(more.objectName(), QStringLiteral("reader-book-menu"));
        EXPECT_EQ(more.toolTip(), QStringLiteral("Book menu"));
        const QList<QAction*> items = more.menu()->actions();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->text(), QStringLiteral("Book status"));
        EXPECT_EQ(items[0]->data().toString(), QStringLiteral("status"));
        EXPECT_EQ(items[1]->text(), QStringLiteral("Book card"));
        EXPECT_EQ(items[1]->data().toString(), QStringLiteral("info"));
        // The callbacks refer to counters that live for one pass of the loop, so the panel must
        // not outlive them.
        delete panel;
    }
}

TEST(ReaderMenuTest, TheBottomPanelShowsTheChapterThePercentAndTheButtonsInOrder) {
    reader_test::Window window(QSize(800, 600));
    QStringList tapped;
    ReaderBottomPanel::Fields fields;
    // The cast cuts the fraction off: 0.85 gives "Chapter at 8". Below 0.5 there is no chapter to
    // name.
    fields.chapterAt = [](double v) -> std::optional<QString> {
        if (v < 0.5) return std::nullopt;
        return QStringLiteral("Chapter at %1").arg(int(v * 10));
    };
    for (const char* label : {"Home", "Contents", "Bookmarks", "Search", "Settings"})
        fields.buttons.append(
            {KitIcon::home, QString::fromLatin1(label), [&tapped, label] { tapped << label; }});
    auto* panel = new ReaderBottomPanel(fields, window.screen);
    panel->setGeometry(0, 0, 800, panel->heightForWidth(800));
    panel->show();
    struct Case {
        double progress;
        // Rounded down, so 0.999 gives 99% and 100% is kept for the very end. In doubles 0.57 *
        // 100 falls just under 57, so a bare cast would show 56%.
        const char* percent;
        // An empty string leaves the field unset, and the label must then be empty too.
        const char* chapter;
    };
    // At rest the line names the chapter of the place shown, not the one at the progress (the
    // end of the page, which may stand in the next chapter already).
    for (const Case& c : {Case{0.999, "99%", "Chapter at 9"}, Case{1.0, "100%", "Chapter at 10"},
                          Case{0.57, "57%", "Chapter at 5"}, Case{0.2, "20%", ""}}) {
        // Starts from the base fields, so a chapter set by the previous case cannot leak into one
        // without a chapter.
        ReaderBottomPanel::Fields next = fields;
        next.progress = c.progress;
        if (*c.chapter) next.chapter = QString::fromLatin1(c.chapter);
        panel->setFields(next);
        EXPECT_EQ(panel->percentLabel()->text(), QString::fromLatin1(c.percent)) << c.progress;
        EXPECT_EQ(panel->chapterLabel()->text(), QString::fromLatin1(c.chapter)) << c.progress;
        EXPECT_EQ(panel->slider()->value(), c.progress);
    }
    {
        ReaderBottomPanel::Fields next = fields;
        next.progress = 0.3;
        // A name that chapterAt never returns, so the label shows which of the two sources it was
        // taken from.
        next.chapter = QStringLiteral("The title page");
        panel->setFields(next);
        EXPECT_EQ(panel->chapterLabel()->text(), QStringLiteral("The title page"));
        // While the thumb is dragged the line follows it.
        StepSlider& slider = *panel->slider();
        const int y = slider.height() / 2;
        // The press lands on the thumb, which stands at 0.3; the move then carries it to 0.85.
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(int(slider.positionOf(0.3)), y));
        QTest::mouseMove(&slider, QPoint(int(slider.positionOf(0.85)), y));
        EXPECT_EQ(panel->chapterLabel()->text(), QStringLiteral("Chapter at 8"));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(int(slider.positionOf(0.85)), y));
        // The fields were not changed by the drag, so on release the line falls back to their
        // chapter.
        EXPECT_EQ(panel->chapterLabel()->text(), QStringLiteral("The title page"));
    }
    EXPECT_EQ(panel->slider()->objectName(), QStringLiteral("reader-slider"));
    EXPECT_EQ(panel->percentLabel()->objectName(), QStringLiteral("reader-slider-percent"));
    EXPECT_FALSE(panel->goBackButton()->isVisible());
    const QList<QAbstractButton*> buttons = panel->buttons();
    // Stops the test here on a wrong count, since the first and the fifth button are read by index
    // below.
    ASSERT_EQ(buttons.size(), 5);
    for (QAbstractButton* b : buttons) {
        EXPECT_GE(b->height(), 56);
        // Equal shares of the width.
        EXPECT_NEAR(b->width(), buttons.first()->width(), 1);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The clicks followed the list, so this proves the list keeps the order of the fields; the x
    // check then ties its two ends to the screen.
    EXPECT_EQ(tapped, (QStringList{"Home", "Contents", "Bookmarks", "Search", "Settings"}));
    EXPECT_LT(buttons[0]->x(), buttons[4]->x());
}

}  // namespace

/*
 * Checks a list of choices as a user meets it: which row carries the accent mark, what a click or
 * Return reports, and where keyboard focus lands in a dialog. The mark is found by counting pixels
 * in a grabbed image of the row, so these tests depend on the light theme's secondary colour.
 */
#include "ui/common/kit/choice_list.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "test_support.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/shell/app_theme.h"

namespace {

// Pixels of the accent colour in the space in front of a row's label.
int markPixels(QAbstractButton* row) {
    const QImage img = row->grab().toImage();
    const QColor accent = AppTheme::light().secondary;
    int count = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < 40 && x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Each channel may differ by up to 39, so blended edge pixels close to the accent
            // count too.
            if (std::abs(c.red() - accent.red()) < 40 &&
                std::abs(c.green() - accent.green()) < 40 &&
                std::abs(c.blue() - accent.blue()) < 40)
                ++count;
        }
    return count;
}

TEST(ChoiceListTest, MarksTheCurrentRowAndReportsChoices) {
    AppTheme::registerFonts();
    ChoiceList list({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}, 1);
    list.resize(300, 200);
    list.show();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.current(), 1);
    EXPECT_EQ(markPixels(list.row(0)), 0);
    EXPECT_GT(markPixels(list.row(1)), 10);
    EXPECT_EQ(markPixels(list.row(2)), 0);
    EXPECT_EQ(list.row(0)->text(), QStringLiteral("One"));

    QSignalSpy chosen(&list, &ChoiceList::chosen);
    QTest::mouseClick(list.row(2), Qt::LeftButton);
    list.row(0)->setFocus();
    QTest::keyClick(list.row(0), Qt::Key_Return);
    // Clicking row 2 and pressing Return on row 0 must give one signal each, in that order; the
    // assert also guards the indexing below.
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[0].first().toInt(), 2);
    EXPECT_EQ(chosen[1].first().toInt(), 0);

    // With -1 as the current index no row is marked.
    ChoiceList none({QStringLiteral("A")}, -1);
    none.resize(200, 60);
    EXPECT_EQ(markPixels(none.row(0)), 0);
}

// A dialog opening on the list focuses the marked row, not the first; Tab goes on row by row.
TEST(ChoiceListTest, ADialogOpensWithTheFocusOnTheMarkedRow) {
    AppTheme::registerFonts();
    // The largest index is 2 because the Tab step below needs a row after it: from 2 it goes to 3,
    // the last of four.
    for (int current : {-1, 0, 2}) {
        QWidget root;
        root.resize(600, 500);
        OverlayHost host(&root);
        root.show();
        auto* dialog = new DialogLayer(QStringLiteral("Pick"));
        auto* list = new ChoiceList({QStringLiteral("One"), QStringLiteral("Two"),
                                     QStringLiteral("Three"), QStringLiteral("Four")},
                                    current);
        dialog->setBody(list);
        host.show(dialog);
        QApplication::setActiveWindow(&root);
        // Focus may arrive only once events have run, and the key clicks below need a widget that
        // isn't null.
        ASSERT_TRUE(testing_support::waitUntil([&] { return root.focusWidget() != nullptr; }));
        // With no current row (-1) the focus is expected on row 0.
        const int first = current < 0 ? 0 : current;
        EXPECT_EQ(root.focusWidget(), list->row(first)) << current;
        QTest::keyClick(root.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(root.focusWidget(), list->row(first + 1)) << current;
        QTest::keyClick(root.focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(root.focusWidget(), list->row(first)) << current;
    }
}

}  // namespace

/*
 * Checks that a LinearProgress keeps its value within 0 to 1 and paints its fill up to that share
 * of the width, with NaN and infinity both becoming 0.
 */
#include "ui/common/kit/progress.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <cmath>

namespace {

TEST(LinearProgressTest, ValuesAreClampedAndTheBarFillsToThem) {
    LinearProgress bar;
    const std::pair<double, double> cases[] = {{0.25, 0.25},      {-1, 0},       {1.5, 1},
                                               {std::nan(""), 0}, {INFINITY, 0}, {1, 1}};
    for (const auto& [given, kept] : cases) {
        bar.setValue(given);
        EXPECT_EQ(bar.value(), kept) << given;
    }
    EXPECT_EQ(bar.height(), 6);
    bar.resize(200, 6);
    bar.setValue(0.5);
    const QImage image = bar.grab().toImage();
    const QColor fill = image.pixelColor(50, 3), track = image.pixelColor(150, 3);
    EXPECT_NE(fill, track);
    // Half of 200 puts the edge at x = 100, so 90 and 110 pin it from both sides.
    EXPECT_EQ(image.pixelColor(90, 3), fill);
    EXPECT_EQ(image.pixelColor(110, 3), track);
}

}  // namespace

/*
 * Checks the two halves of following a link: finding which characters of a block carry a target,
 * and deciding which link box a tapped point belongs to. Ranges come from the runs of a block in
 * text order. Hit testing first widens each box to a minimum area, then picks the nearest box by
 * distanceToRect, which is also tested alone.
 */
#include "reader/layout/link_hits.h"

#include <gtest/gtest.h>

#include "core/model/block.h"

namespace {

Inline linked(const char* text, const char* target) {
    Inline run{QString::fromUtf8(text)};
    run.link = QString::fromUtf8(target);
    return run;
}

}  // namespace

TEST(LinkRangesTest, RunsWithLinksInOrder) {
    const BlockPtr block =
        makeParagraph({Inline{QStringLiteral("See ")}, linked("note", "n1"), linked("", "empty"),
                       linked("s", "n2"), Inline{QStringLiteral(" and ")}, linked("here", "#a")});
    // Offsets count characters over all runs, linked or not, and the end is exclusive: "See "
    // takes 0 to 4, "note" 4 to 8, "s" 8 to 9, " and " 9 to 14.
    const QList<LinkRange> ranges = linkRangesOf(*block);
    const QList<LinkRange> expected{{4, 8, QStringLiteral("n1")},
                                    // An empty link run gives nothing; the next one touches.
                                    {8, 9, QStringLiteral("n2")},
                                    {14, 18, QStringLiteral("#a")}};
    EXPECT_EQ(ranges, expected);
    EXPECT_EQ(linkRangesOf(*makeHeading(2, {linked("Chapter", "c")})),
              (QList<LinkRange>{{0, 7, QStringLiteral("c")}}));
    // Blocks without text runs give an empty list.
    EXPECT_TRUE(linkRangesOf(*makeImage(QStringLiteral("i"))).isEmpty());
    EXPECT_TRUE(linkRangesOf(*makeBreak()).isEmpty());
}

TEST(LinkAtPointTest, HitAreasOfAtLeast48) {
    // A link 40 wide and 16 high at (100, 100): its hit area is 48 x 48 around its centre
    // (120, 108), from (96, 84) to (144, 132), right and bottom edges outside.
    const QList<LinkBox> one{{QRectF(100, 100, 40, 16), QStringLiteral("a")}};
    const struct {
        const char* name;
        QPointF point;
        bool hit;
    } cases[] = {
        {"inside", {110, 105}, true},
        {"10 above", {110, 90}, true},
        {"20 above", {110, 80}, false},
        {"on the area's top edge", {110, 84}, true},
        {"on the area's bottom edge", {110, 132}, false},
        {"on the area's left edge", {96, 108}, true},
        {"on the area's right edge", {144, 108}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(linkAtPoint(c.point, one).has_value(), c.hit) << c.name;
    EXPECT_FALSE(linkAtPoint({0, 0}, {}).has_value());

    // A wide box keeps its own width.
    const QList<LinkBox> wide{{QRectF(0, 0, 200, 10), QStringLiteral("w")}};
    // Only the height is raised to 48 here, so the area spans 0 to 200 across and -19 to 29 down.
    EXPECT_TRUE(linkAtPoint({199, 5}, wide).has_value());
    EXPECT_FALSE(linkAtPoint({200, 5}, wide).has_value());
}

TEST(LinkAtPointTest, NearestOfOverlappingAreasWins) {
    // The widened areas run from -14 to 34 and from 16 to 64, so x from 16 up to 34 lies in both.
    // Distance is measured to the original boxes: 22 is 2 from the left one and 8 from the right,
    // 27 is 7 and 3, 25 is 5 from each.
    const QList<LinkBox> boxes{{QRectF(0, 0, 20, 16), QStringLiteral("left")},
                               {QRectF(30, 0, 20, 16), QStringLiteral("right")}};
    EXPECT_EQ(linkAtPoint({22, 8}, boxes), QStringLiteral("left"));
    EXPECT_EQ(linkAtPoint({27, 8}, boxes), QStringLiteral("right"));
    // Equally near: the earlier box.
    EXPECT_EQ(linkAtPoint({25, 8}, boxes), QStringLiteral("left"));
    // Inside a box the distance is 0, whatever box comes first.
    const QList<LinkBox> nested{{QRectF(0, 0, 100, 100), QStringLiteral("big")},
                                {QRectF(40, 40, 10, 10), QStringLiteral("small")}};
    // Both distances are 0, so list order decides and the smaller box gets no preference.
    EXPECT_EQ(linkAtPoint({45, 45}, nested), QStringLiteral("big"));
}

TEST(DistanceToRectTest, ZeroInsideEuclideanOutside) {
    const QRectF r(10, 10, 20, 10);
    EXPECT_DOUBLE_EQ(distanceToRect(r, {15, 15}), 0);
    EXPECT_DOUBLE_EQ(distanceToRect(r, {5, 15}), 5);
    // Straight below the rectangle only the vertical gap counts: its bottom is at 20, so 26 - 20 =
    // 6.
    EXPECT_DOUBLE_EQ(distanceToRect(r, {15, 26}), 6);
    EXPECT_DOUBLE_EQ(distanceToRect(r, {33, 24}), 5);  // 3-4-5 from the corner
}

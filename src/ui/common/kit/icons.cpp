/*
 * Draws the kit's icons as vector shapes on a 24 by 24 grid and packs them into a QIcon on
 * request. paintKitIcon maps the grid onto the target box and sets a round outline pen without
 * fill; the case for the icon then draws with that, changing pen or brush where it needs solid
 * parts. The save and restore around it hand the painter back unchanged, so a case need not reset
 * anything. kitIcon runs the same drawing on transparent pixmaps for three pixel ratios.
 */
#include "ui/common/kit/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <utility>

void paintKitIcon(QPainter& p, const QRectF& box, KitIcon icon, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    // The pen scales along with the shapes: a 48 pixel box doubles the grid and gives strokes 4
    // pixels wide. A box that is not square stretches the icon.
    p.scale(box.width() / 24.0, box.height() / 24.0);
    // Strokes reach one unit past their coordinates, half the pen's width: a line ending at 19 has
    // ink up to 20. Shapes need that margin to stay inside the grid.
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // There is no default, so a value without a case draws nothing.
    switch (icon) {
        case KitIcon::infoOutline:
            p.drawEllipse(QPointF(12, 12), 9, 9);
            p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
            // The dot is filled without a pen; the stroke would grow its radius from 1.25 to 2.25.
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(QPointF(12, 7.8), 1.25, 1.25);
            break;
        case KitIcon::close:
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case KitIcon::arrowBack: {
            // The shaft stops at 5.5, short of the tip at 5, so its round cap does not stick out
            // beyond the head.
            p.drawLine(QPointF(19, 12), QPointF(5.5, 12));
            QPainterPath head(QPointF(11, 6));
            head.lineTo(5, 12);
            head.lineTo(11, 18);
            p.drawPath(head);
            break;
        }
        case KitIcon::moreVert:
            // Solid dots 3.6 across and 6 apart, which leaves gaps of 2.4.
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            for (double y : {6.0, 12.0, 18.0}) p.drawEllipse(QPointF(12, y), 1.8, 1.8);
            break;
        case KitIcon::add:
            p.drawLine(QPointF(12, 5), QPointF(12, 19));
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
            break;
        case KitIcon::check: {
            // One path rather than two lines, so the corner gets the pen's round join.
            QPainterPath tick(QPointF(5, 12.5));
            tick.lineTo(9.5, 17);
            tick.lineTo(19, 7);
            p.drawPath(tick);
            break;
        }
        case KitIcon::search:
            p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
            // The handle starts at the lens's rim: on the diagonal that lies at 10.5 + 6 × 0.707,
            // about 14.7.
            p.drawLine(QPointF(15, 15), QPointF(20, 20));
            break;
        // The mirror image of chevronRight, with each x replaced by 24 - x; change the two
        // together.
        case KitIcon::chevronLeft: {
            QPainterPath angle(QPointF(15, 5));
            angle.lineTo(8, 12);
            angle.lineTo(15, 19);
            p.drawPath(angle);
            break;
        }
        case KitIcon::chevronRight: {
            QPainterPath angle(QPointF(9, 5));
            angle.lineTo(16, 12);
            angle.lineTo(9, 19);
            p.drawPath(angle);
            break;
        }
        case KitIcon::menu:
            for (double y : {6.5, 12.0, 17.5}) p.drawLine(QPointF(4.5, y), QPointF(19.5, y));
            break;
        case KitIcon::battery:
            p.drawRoundedRect(QRectF(7, 4.5, 10, 17), 1.5, 1.5);
            p.drawLine(QPointF(10.5, 2.5), QPointF(13.5, 2.5));
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            // The charge keeps 1.5 units clear of the body's stroke at the sides and the bottom:
            // the left inner edge is at 7 + 1 = 8, the fill starts at 9.5.
            p.drawRect(QRectF(9.5, 12, 5, 7));
            break;
        case KitIcon::edit: {
            // A pencil from the bottom left up to the top right, its tip at the bottom.
            QPainterPath pencil(QPointF(4.5, 19.5));
            pencil.lineTo(5.5, 15.5);
            pencil.lineTo(15.5, 5.5);
            pencil.lineTo(18.5, 8.5);
            pencil.lineTo(8.5, 18.5);
            pencil.closeSubpath();
            p.drawPath(pencil);
            // A band across the pencil: its ends lie on the two long edges, where x + y is 21 and
            // 27.
            p.drawLine(QPointF(13.5, 7.5), QPointF(16.5, 10.5));
            break;
        }
        case KitIcon::bookmark:
        case KitIcon::bookmarkFilled: {
            QPainterPath ribbon(QPointF(6.5, 4));
            ribbon.lineTo(17.5, 4);
            ribbon.lineTo(17.5, 20);
            ribbon.lineTo(12, 15.5);
            ribbon.lineTo(6.5, 20);
            ribbon.closeSubpath();
            // The pen stays on for the filled form too, so both bookmarks have the same outer size
            // and can be swapped in place.
            if (icon == KitIcon::bookmarkFilled) p.setBrush(color);
            p.drawPath(ribbon);
            break;
        }
        case KitIcon::home: {
            QPainterPath house(QPointF(4, 11));
            house.lineTo(12, 4);
            house.lineTo(20, 11);
            p.drawPath(house);
            // The walls start just below the roof line, which is at about y 8.8 for x 6.5, so
            // their caps merge with its stroke. The path runs around the doorway and leaves its
            // floor open.
            QPainterPath walls(QPointF(6.5, 9.5));
            walls.lineTo(6.5, 19.5);
            walls.lineTo(10, 19.5);
            walls.lineTo(10, 14.5);
            walls.lineTo(14, 14.5);
            walls.lineTo(14, 19.5);
            walls.lineTo(17.5, 19.5);
            walls.lineTo(17.5, 9.5);
            p.drawPath(walls);
            break;
        }
        case KitIcon::contents:
            // The lines come first because they need the pen, which the dots then switch off.
            for (double y : {7.0, 12.0, 17.0}) p.drawLine(QPointF(9, y), QPointF(20, y));
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            for (double y : {7.0, 12.0, 17.0}) p.drawEllipse(QPointF(5, y), 1.4, 1.4);
            break;
        // Two pages side by side, where pageScroll stacks them. Both leave 3 units between the
        // outlines, of which the strokes take 2.
        case KitIcon::pageByPage:
            p.drawRoundedRect(QRectF(3, 5, 7.5, 14), 1.2, 1.2);
            p.drawRoundedRect(QRectF(13.5, 5, 7.5, 14), 1.2, 1.2);
            break;
        case KitIcon::pageScroll:
            p.drawRoundedRect(QRectF(6, 2.5, 12, 8), 1.2, 1.2);
            p.drawRoundedRect(QRectF(6, 13.5, 12, 8), 1.2, 1.2);
            break;
        case KitIcon::nightMode: {
            // A disc less a disc shifted up and to the right.
            QPainterPath moon;
            moon.addEllipse(QPointF(12, 12), 8, 8);
            QPainterPath bite;
            bite.addEllipse(QPointF(16.5, 8), 7, 7);
            // Subtracting the paths strokes just the crescent's outline and leaves the background
            // untouched, which painting over the disc would not.
            p.drawPath(moon.subtracted(bite));
            break;
        }
        case KitIcon::dayMode:
            p.drawEllipse(QPointF(12, 12), 4, 4);
            for (int i = 0; i < 8; ++i) {
                // Each ray starts from the unrotated grid; without save and restore the shifts and
                // turns would add up. The ray points up from the centre, so turning by 45 degrees
                // steps gives eight even rays.
                p.save();
                p.translate(12, 12);
                p.rotate(45.0 * i);
                // With its cap the ray begins 6 units from the centre and the disc's stroke ends
                // at 5, which leaves a gap of 1.
                p.drawLine(QPointF(0, -7), QPointF(0, -9.5));
                p.restore();
            }
            break;
        case KitIcon::deleteOutline: {
            p.drawLine(QPointF(4.5, 6.5), QPointF(19.5, 6.5));
            // The handle and the bin are open paths: the lid line at 6.5 closes both.
            QPainterPath handle(QPointF(9.5, 6.5));
            handle.lineTo(9.5, 4);
            handle.lineTo(14.5, 4);
            handle.lineTo(14.5, 6.5);
            p.drawPath(handle);
            QPainterPath bin(QPointF(6.5, 6.5));
            bin.lineTo(7.5, 20);
            bin.lineTo(16.5, 20);
            bin.lineTo(17.5, 6.5);
            p.drawPath(bin);
            p.drawLine(QPointF(10.5, 10), QPointF(10.5, 16.5));
            p.drawLine(QPointF(13.5, 10), QPointF(13.5, 16.5));
            break;
        }
        case KitIcon::library: {
            p.drawLine(QPointF(3, 20.5), QPointF(21, 20.5));
            // The upright books end on the shelf line: 6 + 14.5 and 4 + 16.5 both give 20.5. The
            // leaning one touches it with one corner.
            p.drawRect(QRectF(4.5, 6, 3.5, 14.5));
            p.drawRect(QRectF(9.5, 4, 3.5, 16.5));
            QPainterPath leaning(QPointF(14.5, 8.5));
            leaning.lineTo(17.8, 7.6);
            leaning.lineTo(21, 19.6);
            leaning.lineTo(17.7, 20.5);
            leaning.closeSubpath();
            p.drawPath(leaning);
            break;
        }
        case KitIcon::person: {
            p.drawEllipse(QPointF(12, 8), 3.8, 3.8);
            QPainterPath shoulders(QPointF(4.5, 20));
            // Both control points at 14.5 pull the curve up to about 15.9 at its middle, which
            // keeps it clear of the head.
            shoulders.cubicTo(QPointF(5, 14.5), QPointF(19, 14.5), QPointF(19.5, 20));
            p.drawPath(shoulders);
            break;
        }
        case KitIcon::series: {
            // Just the top and right edges of the back shape are drawn. The front one has no fill
            // to hide the others.
            QPainterPath back(QPointF(9, 3.5));
            back.lineTo(19, 3.5);
            back.lineTo(19, 17);
            p.drawPath(back);
            QPainterPath front(QPointF(5, 7));
            front.lineTo(15, 7);
            front.lineTo(15, 20.5);
            front.lineTo(10, 16.8);
            front.lineTo(5, 20.5);
            front.closeSubpath();
            p.drawPath(front);
            break;
        }
        case KitIcon::titles: {
            QPainterPath a(QPointF(2.5, 18));
            a.lineTo(6.5, 6);
            a.lineTo(10.5, 18);
            p.drawPath(a);
            // The crossbar ends just inside the legs, which are at about x 3.8 and 9.2 at this
            // height.
            p.drawLine(QPointF(4, 14), QPointF(9, 14));
            QPainterPath z(QPointF(13.5, 6));
            z.lineTo(21, 6);
            z.lineTo(13.5, 18);
            z.lineTo(21, 18);
            p.drawPath(z);
            break;
        }
        case KitIcon::openBook: {
            // One outline for both pages, mirrored about x 12, so a point changed on one side
            // needs its counterpart at 24 - x.
            QPainterPath left(QPointF(12, 7));
            left.cubicTo(QPointF(9.5, 5), QPointF(5.5, 4.8), QPointF(2.5, 5.8));
            left.lineTo(2.5, 18.5);
            left.cubicTo(QPointF(5.5, 17.5), QPointF(9.5, 17.8), QPointF(12, 19.8));
            left.cubicTo(QPointF(14.5, 17.8), QPointF(18.5, 17.5), QPointF(21.5, 18.5));
            left.lineTo(21.5, 5.8);
            left.cubicTo(QPointF(18.5, 4.8), QPointF(14.5, 5), QPointF(12, 7));
            p.drawPath(left);
            p.drawLine(QPointF(12, 7), QPointF(12, 19.5));
            break;
        }
        case KitIcon::calendarNote:
            p.drawRoundedRect(QRectF(4, 5, 16, 15.5), 2, 2);
            p.drawLine(QPointF(4, 9.5), QPointF(20, 9.5));
            // The two rings cross the sheet's top edge at y 5.
            p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
            p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
            p.drawLine(QPointF(8, 13.5), QPointF(16, 13.5));
            p.drawLine(QPointF(8, 17), QPointF(12.5, 17));
            break;
        case KitIcon::checkCircle: {
            // The same ring as in circle, so swapping the two icons changes the tick alone.
            p.drawEllipse(QPointF(12, 12), 9, 9);
            QPainterPath tick(QPointF(8, 12.3));
            tick.lineTo(10.9, 15.2);
            tick.lineTo(16.2, 9.4);
            p.drawPath(tick);
            break;
        }
        case KitIcon::circle:
            p.drawEllipse(QPointF(12, 12), 9, 9);
            break;
        case KitIcon::restore: {
            // Clockwise from nine o'clock round to the lower left; the head turns it back.
            p.drawArc(QRectF(5.5, 4.5, 15, 15), 180 * 16, -290 * 16);
            // The arc starts at (5.5, 12) and the head's tip lies just below it, pointing down,
            // against the arc's clockwise sweep.
            QPainterPath head(QPointF(2.8, 9.6));
            head.lineTo(5.5, 12.4);
            head.lineTo(8.2, 9.6);
            p.drawPath(head);
            QPainterPath hands(QPointF(13, 8));
            hands.lineTo(13, 12);
            hands.lineTo(15.8, 14.2);
            p.drawPath(hands);
            break;
        }
        case KitIcon::undo: {
            // From the right end along the bottom, up and round to the left, where the head is.
            QPainterPath bend(QPointF(19, 18));
            bend.lineTo(19, 14);
            bend.cubicTo(19, 10.5, 16.5, 9, 13.5, 9);
            bend.lineTo(5.5, 9);
            p.drawPath(bend);
            // The tip is the bend's last point, (5.5, 9); move both together.
            QPainterPath head(QPointF(9.5, 5));
            head.lineTo(5.5, 9);
            head.lineTo(9.5, 13);
            p.drawPath(head);
            break;
        }
        case KitIcon::tune:
            // Three tracks, each knob at another place.
            for (const auto& [y, knob] : {std::pair{6.0, 15.0}, {12.0, 8.0}, {18.0, 13.0}}) {
                // The track is broken around the knob: for a knob at 15 it runs from 4 to 12.5 and
                // from 17.5 to 20, with an upright bar at each break and nothing between them.
                p.drawLine(QPointF(4, y), QPointF(knob - 2.5, y));
                p.drawLine(QPointF(knob + 2.5, y), QPointF(20, y));
                p.drawLine(QPointF(knob - 2.5, y - 2.5), QPointF(knob - 2.5, y + 2.5));
                p.drawLine(QPointF(knob + 2.5, y - 2.5), QPointF(knob + 2.5, y + 2.5));
            }
            break;
        case KitIcon::gridView:
            // Squares of 6.5 at 4 and 13.5 span 4 to 20, so the block is centred on 12.
            for (double x : {4.0, 13.5})
                for (double y : {4.0, 13.5}) p.drawRoundedRect(QRectF(x, y, 6.5, 6.5), 1.2, 1.2);
            break;
        case KitIcon::viewList:
            for (double y : {5.0, 10.5, 16.0}) {
                p.drawRoundedRect(QRectF(3.5, y, 3.5, 3.5), 0.8, 0.8);
                // Half of the 3.5 box height centres the line on its box.
                p.drawLine(QPointF(10, y + 1.75), QPointF(20.5, y + 1.75));
            }
            break;
        case KitIcon::folderMove: {
            QPainterPath folder(QPointF(3, 7));
            folder.lineTo(3, 5);
            folder.lineTo(9, 5);
            folder.lineTo(11, 7.5);
            folder.lineTo(21, 7.5);
            folder.lineTo(21, 19);
            folder.lineTo(3, 19);
            folder.closeSubpath();
            p.drawPath(folder);
            // 13.25 is midway between the folder's front edge at 7.5 and its bottom at 19; the
            // shaft ends at the arrow's tip.
            p.drawLine(QPointF(7.5, 13.25), QPointF(15.5, 13.25));
            QPainterPath head(QPointF(12.5, 10.25));
            head.lineTo(15.5, 13.25);
            head.lineTo(12.5, 16.25);
            p.drawPath(head);
            break;
        }
        case KitIcon::copy: {
            p.drawRoundedRect(QRectF(8.5, 8.5, 11, 12), 1.5, 1.5);
            // The back sheet shows just its left and top edges, as the unfilled front one would
            // not cover the rest. The curve rounds its corner by 1.5, like the front sheet's
            // corners.
            QPainterPath back(QPointF(5, 16));
            back.lineTo(5, 5.5);
            back.quadTo(5, 4, 6.5, 4);
            back.lineTo(15.5, 4);
            p.drawPath(back);
            break;
        }
        case KitIcon::bookmarkAdd: {
            // The ribbon is left open at its top right corner to make room for the plus, which is
            // centred on (18.5, 6.5).
            QPainterPath ribbon(QPointF(13, 4));
            ribbon.lineTo(5, 4);
            ribbon.lineTo(5, 20);
            ribbon.lineTo(10.5, 15.5);
            ribbon.lineTo(16, 20);
            ribbon.lineTo(16, 11.5);
            p.drawPath(ribbon);
            p.drawLine(QPointF(18.5, 3.5), QPointF(18.5, 9.5));
            p.drawLine(QPointF(15.5, 6.5), QPointF(21.5, 6.5));
            break;
        }
        case KitIcon::note: {
            QPainterPath sheet(QPointF(5, 4));
            sheet.lineTo(14.5, 4);
            sheet.lineTo(19, 8.5);
            sheet.lineTo(19, 20);
            sheet.lineTo(5, 20);
            sheet.closeSubpath();
            // The lines are cut out of the filled sheet, so any background shows through.
            QPainterPath lines;
            for (double y : {11.0, 14.0, 17.0}) {
                lines.moveTo(8, y);
                lines.lineTo(16, y);
            }
            // Bare lines enclose no area to subtract, so the stroker first turns them into bars
            // 1.6 wide. The pen is off because its stroke would narrow the slots.
            QPainterPathStroker stroker;
            stroker.setWidth(1.6);
            stroker.setCapStyle(Qt::RoundCap);
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawPath(sheet.subtracted(stroker.createStroke(lines)));
            break;
        }
        case KitIcon::editNote: {
            // The outline stays open from (16, 9) to (12, 20), where the pencil lies.
            QPainterPath sheet(QPointF(12, 20));
            sheet.lineTo(4, 20);
            sheet.lineTo(4, 4);
            sheet.lineTo(16, 4);
            sheet.lineTo(16, 9);
            p.drawPath(sheet);
            for (double y : {8.5, 12.0}) p.drawLine(QPointF(7, y), QPointF(12, y));
            QPainterPath pencil(QPointF(13.5, 21));
            pencil.lineTo(14, 18.5);
            pencil.lineTo(19.5, 13);
            pencil.lineTo(21.5, 15);
            pencil.lineTo(16, 20.5);
            pencil.closeSubpath();
            p.drawPath(pencil);
            break;
        }
        case KitIcon::remove:
            // The same bar as the horizontal one in add, so a plus and a minus button line up.
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
            break;
        case KitIcon::restart: {
            // From the top, anticlockwise nearly all the way round; the head points on.
            p.drawArc(QRectF(4.5, 4.5, 15, 15), 90 * 16, 300 * 16);
            // The tip is the arc's starting point at the top, (12, 4.5), and points into the 60
            // degrees that the arc leaves open.
            QPainterPath head(QPointF(9, 2.5));
            head.lineTo(12, 4.5);
            head.lineTo(9.5, 7.5);
            p.drawPath(head);
            break;
        }
        case KitIcon::warning: {
            QPainterPath triangle(QPointF(12, 3.5));
            triangle.lineTo(21, 19.5);
            triangle.lineTo(3, 19.5);
            triangle.closeSubpath();
            p.drawPath(triangle);
            p.drawLine(QPointF(12, 9.5), QPointF(12, 13.5));
            // The pen goes off for the dot, which keeps a gap of 0.9 to the bar: the bar's cap
            // ends at 14.5, the dot starts at 15.4.
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(QPointF(12, 16.6), 1.2, 1.2);
            break;
        }
        case KitIcon::arrowDropDown: {
            QPainterPath triangle(QPointF(7, 10));
            triangle.lineTo(17, 10);
            triangle.lineTo(12, 15);
            triangle.closeSubpath();
            // The pen stays on with the fill and rounds the triangle's corners.
            p.setBrush(color);
            p.drawPath(triangle);
            break;
        }
    }
    p.restore();
}

// Gives the icon one pixmap per ratio, so that Qt can pick a sharp one for the screen: size 24
// yields pixmaps of 24, 48 and 72 pixels, all 24 units wide in layout terms.
QIcon kitIcon(KitIcon icon, const QColor& color, int size) {
    QIcon result;
    for (qreal ratio : {1.0, 2.0, 3.0}) {
        const int side = qRound(size * ratio);
        QPixmap pixmap(side, side);
        // A new pixmap's content is undefined until it is filled.
        pixmap.fill(Qt::transparent);
        {
            // The block ends the painter before the pixmap is changed and added to the icon.
            QPainter p(&pixmap);
            paintKitIcon(p, QRectF(0, 0, side, side), icon, color);
        }
        // Set after painting: with the ratio already in place the painter would count in logical
        // units, and a box of `side` would overrun the pixmap.
        pixmap.setDevicePixelRatio(ratio);
        result.addPixmap(pixmap);
    }
    return result;
}

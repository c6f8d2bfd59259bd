// Draws the program's own pictures: the mascot's two poses ("empty" and "error", 320 x 320 on
// white), the header's round avatar (transparent around the mascot) and the logo for dark bars,
// written as WebP under <assets>/mascot and <assets>/brand. Shapes come from fixed seeds and
// the logo's text from the shipped Commissioner font, so a run gives the same files again.
//
//   brand_pictures <assets-folder>

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "seeded_pictures.h"

namespace {

// Each picture function gets a filled image from _canvas, paints it back to front with one
// QPainter and returns it; main makes the four in turn and hands each to savePicture. The two
// poses and the avatar share _moon, which scales everything by its radius and takes the mood and
// crater seed as arguments. The painter's pen and brush carry over from one step to the next, so a
// helper sets what it needs and leaves its last choice behind. The logo is the only picture that
// needs the font main loads first.
const QColor kInk(0x18, 0x2B, 0x3A);
const QColor kAccent(0x46, 0xE0, 0xCC);
const QColor kTeal(0x08, 0x72, 0x66);
const QColor kNavy(0x1F, 0x54, 0x70);
const QColor kMoonLight(0xFF, 0xF4, 0xD2);
const QColor kMoonDeep(0xF1, 0xCF, 0x78);
const QColor kCrater(0xE2, 0xB9, 0x5E);
const QColor kBlush(0xFF, 0x9E, 0x8A);

// Only the brows and the mouth depend on this; calm has no brows.
enum class Mood { calm, puzzled, worried };

// The mascot Lunoka: a round moon with craters and a face, centred at `c` with radius `r`.
void _moon(QPainter& p, QPointF c, double r, Mood mood, std::uint64_t seed) {
    // The light sits up and to the left: with r = 96 the gradient starts 33.6 left of and 38.4
    // above the centre and spans 144, so the deep colour is reached only about the lower right
    // rim.
    QRadialGradient body(c + QPointF(-r * 0.35, -r * 0.4), r * 1.5);
    body.setColorAt(0, kMoonLight);
    body.setColorAt(1, kMoonDeep);
    p.setPen(QPen(kCrater.darker(125), r * 0.035));
    p.setBrush(body);
    p.drawEllipse(c, r, r);

    // Craters kept away from the face.
    SeededRng rng(seed);
    p.setPen(Qt::NoPen);
    int placed = 0;
    // Rejected spots are drawn again, and the cap on tries ends the loop even if fewer than six
    // craters found a place.
    for (int tries = 0; placed < 6 && tries < 200; ++tries) {
        // The order of the draws is part of the picture: a rejected try uses three numbers and a
        // placed crater five, so adding or moving a draw changes the craters that follow for the
        // same seed.
        const double angle = rng.range(0, 2 * M_PI);
        // The farthest centre (0.8 r) plus the largest size (0.15 r) gives 0.95 r, which keeps
        // craters inside the outline.
        const double dist = rng.range(0.45, 0.8) * r;
        const QPointF at = c + QPointF(std::cos(angle), std::sin(angle)) * dist;
        const double size = rng.range(0.07, 0.15) * r;
        const QPointF rel = at - c;
        // Only the crater's centre is tested, so its rim may reach into the face area. With r =
        // 96, a centre 48 to the right at eye level is rejected, one 67 to the right is kept.
        if (std::abs(rel.x()) < 0.55 * r && rel.y() > -0.35 * r && rel.y() < 0.5 * r) continue;
        QColor crater = kCrater;
        crater.setAlphaF(static_cast<float>(rng.range(0.45, 0.8)));
        p.setBrush(crater);
        p.drawEllipse(at, size, size * rng.range(0.75, 1.0));
        ++placed;
    }

    // Eyes with a highlight each.
    const double eyeY = c.y() - r * 0.05;
    const double eyeDx = r * 0.3;
    for (int side : {-1, 1}) {
        const QPointF eye(c.x() + side * eyeDx, eyeY);
        p.setBrush(kInk);
        p.drawEllipse(eye, r * 0.1, r * 0.13);
        p.setBrush(Qt::white);
        // The highlight's offset is not multiplied by side: both eyes catch the light from the
        // upper left, like the body.
        p.drawEllipse(eye + QPointF(-r * 0.03, -r * 0.05), r * 0.035, r * 0.035);
        QColor blush = kBlush;
        blush.setAlphaF(0.55f);
        p.setBrush(blush);
        p.drawEllipse(QPointF(c.x() + side * r * 0.52, c.y() + r * 0.18), r * 0.12, r * 0.07);
    }
    // Brows and mouth by mood.
    QPen line(kInk, r * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    // Without this the open mouth curve would be filled with the blush colour left from the
    // cheeks.
    p.setBrush(Qt::NoBrush);
    if (mood != Mood::calm) {
        for (int side : {-1, 1}) {
            const double inner = mood == Mood::worried ? -0.26 : -0.3;
            const double outer = mood == Mood::worried ? -0.34 : -0.3;
            const QPointF a(c.x() + side * r * 0.18, c.y() + r * inner);
            const QPointF b(c.x() + side * r * 0.42, c.y() + r * outer);
            // Only the brow on the picture's right is raised, its outer end more than its inner
            // one: 8.6 against 4.8 pixels at r = 96.
            if (mood == Mood::puzzled && side == 1)
                p.drawLine(a + QPointF(0, -r * 0.05), b + QPointF(0, -r * 0.09));
            else
                p.drawLine(a, b);
        }
    }
    QPainterPath mouth;
    const QPointF m(c.x(), c.y() + r * 0.3);
    // y grows downwards, so a control point above the ends gives a frown and one below them a
    // smile. The curve goes only halfway to it: the worried mouth has its ends at 0.05 r and its
    // middle at -0.015 r.
    if (mood == Mood::worried) {
        mouth.moveTo(m + QPointF(-r * 0.14, r * 0.05));
        mouth.quadTo(m + QPointF(0, -r * 0.08), m + QPointF(r * 0.14, r * 0.05));
    } else if (mood == Mood::puzzled) {
        mouth.moveTo(m + QPointF(-r * 0.1, 0));
        mouth.quadTo(m + QPointF(0, r * 0.04), m + QPointF(r * 0.12, -r * 0.03));
    } else {
        mouth.moveTo(m + QPointF(-r * 0.16, -r * 0.02));
        mouth.quadTo(m + QPointF(0, r * 0.14), m + QPointF(r * 0.16, -r * 0.02));
    }
    p.drawPath(mouth);
}

QImage _canvas(int w, int h, const QColor& fill) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the fill is needed for the transparent pictures
    // too.
    img.fill(fill);
    return img;
}

void _shadow(QPainter& p, QPointF c, double w) {
    QRadialGradient g(c, w);
    g.setColorAt(0, QColor(0x18, 0x2B, 0x3A, 46));
    g.setColorAt(1, QColor(0x18, 0x2B, 0x3A, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.save();
    p.translate(c);
    p.scale(1, 0.22);
    p.drawEllipse(QPointF(0, 0), w, w);
    p.restore();
}

// An open book with a teal cover and blank pages, its spine at `c`.
void _openBook(QPainter& p, QPointF c, double w) {
    // For w = 150 the height is 63: the pages' outer corners lie 31.5 above `c` and the cover's
    // top edge 25.5, so the pages stand 6 above the cover.
    const double h = w * 0.42;
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    QPainterPath cover;
    cover.moveTo(c + QPointF(-w / 2 - 6, -h / 2 + 6));
    cover.lineTo(c + QPointF(w / 2 + 6, -h / 2 + 6));
    cover.lineTo(c + QPointF(w / 2 + 6, h / 2 + 8));
    cover.lineTo(c + QPointF(-w / 2 - 6, h / 2 + 8));
    cover.closeSubpath();
    p.drawPath(cover);
    p.setPen(QPen(QColor(0xC9, 0xD5, 0xDA), 1.5));
    p.setBrush(Qt::white);
    // side mirrors only the x values, so both pages share the spine edge and the same curves.
    for (int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(c + QPointF(0, -h / 2 + 10));
        page.quadTo(c + QPointF(side * w * 0.25, -h / 2 - 4), c + QPointF(side * w / 2, -h / 2));
        page.lineTo(c + QPointF(side * w / 2, h / 2));
        page.quadTo(c + QPointF(side * w * 0.25, h / 2 - 6), c + QPointF(0, h / 2 + 4));
        page.closeSubpath();
        p.drawPath(page);
    }
}

QImage _emptyPose() {
    QImage img = _canvas(320, 320, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    _shadow(p, QPointF(160, 282), 110);
    _moon(p, QPointF(160, 138), 96, Mood::puzzled, 0x404);
    // Drawn after the moon to stand in front of it: the pages meet the spine at y = 226.5, above
    // the moon's lowest point at 234.
    _openBook(p, QPointF(160, 248), 150);
    // A question mark over the moon's right shoulder.
    QPen pen(kAccent.darker(115), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath q;
    q.moveTo(250, 40);
    q.cubicTo(252, 18, 288, 16, 290, 40);
    q.cubicTo(292, 58, 270, 58, 270, 78);
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent.darker(115));
    // The stroke's round cap ends at y = 82.5 and the dot begins at 90, which leaves a visible
    // gap.
    p.drawEllipse(QPointF(270, 96), 6, 6);
    return img;
}

QImage _errorPose() {
    QImage img = _canvas(320, 320, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    _shadow(p, QPointF(150, 282), 110);
    _moon(p, QPointF(140, 160), 96, Mood::worried, 0x5709);
    // A stop sign on a post at the right.
    p.setPen(QPen(QColor(0x8A, 0x99, 0xA3), 8, Qt::SolidLine, Qt::RoundCap));
    // The post starts inside the sign, whose lower edge is near y = 134, and the octagon painted
    // later hides its top.
    p.drawLine(QPointF(262, 120), QPointF(262, 282));
    QPainterPath octagon;
    const QPointF c(262, 92);
    for (int i = 0; i < 8; ++i) {
        // The half step of 22.5 degrees puts flat edges at the top, bottom and sides. The first
        // corner is at about (304.5, 109.6), and the flat edges lie 42.5 from the centre, not 46.
        const double a = M_PI / 8 + i * M_PI / 4;
        const QPointF v = c + QPointF(std::cos(a), std::sin(a)) * 46;
        if (i == 0)
            octagon.moveTo(v);
        else
            octagon.lineTo(v);
    }
    octagon.closeSubpath();
    p.setPen(QPen(Qt::white, 5));
    p.setBrush(QColor(0xC2, 0x36, 0x2B));
    p.drawPath(octagon);
    // A bar across the sign.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(c.x() - 28, c.y() - 7, 56, 14), 4, 4);
    return img;
}

QImage _avatar() {
    QImage img = _canvas(144, 144, Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The disc spans 12 to 132 across and 16 to 136 down, which leaves room for the outline within
    // 144.
    _moon(p, QPointF(72, 76), 60, Mood::calm, 0xA7A7);
    return img;
}

QImage _logo(const QString& family) {
    // Three pixels per logical pixel of the header's 24-pixel-high logo.
    const int h = 72;
    QFont font(family);
    // A size in pixels, unlike one in points, does not depend on the screen's resolution.
    font.setPixelSize(52);
    font.setWeight(QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    // The metrics keep the font as it is here, so size, weight and spacing must be set before.
    const QFontMetricsF fm(font);
    const QString brand = QStringLiteral("[Lunoka]");
    const QString rest = QStringLiteral("Reader");
    // The 4 extra pixels cover the 1-pixel start offset and leave a margin at the right.
    const double w = fm.horizontalAdvance(brand) + fm.horizontalAdvance(rest) + 4;
    QImage img = _canvas(static_cast<int>(std::ceil(w)), h, Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    // Centres the ascent and descent together: an ascent of 50 and a descent of 12 would give 55,
    // with 5 pixels free above and below.
    const double baseline = (h + fm.ascent() - fm.descent()) / 2;
    p.setPen(kAccent);
    p.drawText(QPointF(1, baseline), brand);
    p.setPen(Qt::white);
    p.drawText(QPointF(1 + fm.horizontalAdvance(brand), baseline), rest);
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform when constructed; a value
    // already set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Counted after the application object is made, because Qt removes the options it knows from
    // argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: brand_pictures <assets-folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int id = QFontDatabase::addApplicationFont(dir + "/fonts/Commissioner-ExtraBold.ttf");
    // A font that fails to load has the id -1, which yields an empty list, so the check below
    // covers that case.
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        std::fprintf(stderr, "no Commissioner font under %s/fonts\n", qPrintable(dir));
        return 1;
    }
    bool ok = true;
    // &= does not short-circuit, so the remaining pictures are still attempted after one fails,
    // and the exit code reports the failure.
    ok &= savePicture(_emptyPose(), dir + "/mascot/404-320.webp", 90);
    ok &= savePicture(_errorPose(), dir + "/mascot/stop-320.webp", 90);
    ok &= savePicture(_avatar(), dir + "/mascot/lunoka-nobg.webp", 92);
    ok &= savePicture(_logo(families.first()), dir + "/brand/logo-dark.webp", 95);
    return ok ? 0 : 1;
}

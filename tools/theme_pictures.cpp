// Draws the reading themes' pictures: two seamless textures and four page pictures, written as
// WebP into <assets>/textures and <assets>/pages. Every picture comes from a fixed seed, so a
// run gives the same pictures again.
//
//   theme_pictures <assets-folder>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "seeded_pictures.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Hash of a lattice point to [0, 1).
double _lattice(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                      static_cast<std::uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return (h & 0xFFFFFFu) / static_cast<double>(0x1000000);
}

double _smooth(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

int _wrap(int v, int period) { return ((v % period) + period) % period; }

// Value noise in [0, 1) whose lattice repeats every `period` cells in both directions.
double _noise(double x, double y, int periodX, int periodY, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = _smooth(x - x0);
    const double fy = _smooth(y - y0);
    auto at = [&](int dx, int dy) {
        return _lattice(_wrap(x0 + dx, periodX), _wrap(y0 + dy, periodY), seed);
    };
    const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * fx;
    const double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

// Fractal noise over a picture of size w x h, seamless at its edges: `cells` lattice cells across
// the smaller side at the coarsest octave, each octave twice as fine and half as strong. -1..1.
double _fbm(double px, double py, int w, int h, int cells, int octaves, std::uint32_t seed) {
    const double cell = std::min(w, h) / static_cast<double>(cells);
    const int periodX = std::max(1, static_cast<int>(std::lround(w / cell)));
    const int periodY = std::max(1, static_cast<int>(std::lround(h / cell)));
    double sum = 0, amplitude = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        const int scale = 1 << o;
        const double x = px / w * periodX * scale;
        const double y = py / h * periodY * scale;
        sum +=
            amplitude * (_noise(x, y, periodX * scale, periodY * scale, seed + o * 7919u) * 2 - 1);
        norm += amplitude;
        amplitude *= 0.5;
    }
    return sum / norm;
}

int _clampByte(double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

QColor _mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor(_clampByte(a.red() + (b.red() - a.red()) * t),
                  _clampByte(a.green() + (b.green() - a.green()) * t),
                  _clampByte(a.blue() + (b.blue() - a.blue()) * t),
                  _clampByte(a.alpha() + (b.alpha() - a.alpha()) * t));
}

// Fills every pixel from `shade(x, y)`.
QImage _render(int w, int h, const std::function<QColor(int, int)>& shade) {
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) line[x] = shade(x, y).rgba();
    }
    return img;
}

// Draws `path` at the nine offsets that make strokes crossing an edge come back on the other.
void _drawWrapped(QPainter& p, const QPainterPath& path, int w, int h) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) p.drawPath(path.translated(dx * w, dy * h));
}

// Short, slightly bent paper fibres, a shade lighter or darker than the paper.
void _fibres(QImage& img, int count, double maxLength, double alpha, std::uint64_t seed) {
    SeededRng rng(seed);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        const QPointF a(rng.range(0, img.width()), rng.range(0, img.height()));
        const double angle = rng.range(0, 2 * kPi);
        const double length = rng.range(maxLength * 0.3, maxLength);
        const QPointF b = a + QPointF(std::cos(angle), std::sin(angle)) * length;
        const QPointF bend = (a + b) / 2 + QPointF(rng.range(-3, 3), rng.range(-3, 3));
        QPainterPath path(a);
        path.quadTo(bend, b);
        const bool light = rng.unit() < 0.5;
        QColor c = light ? QColor(255, 252, 244) : QColor(120, 96, 60);
        c.setAlphaF(static_cast<float>(alpha * rng.range(0.4, 1.0)));
        p.setPen(QPen(c, rng.range(0.4, 0.9), Qt::SolidLine, Qt::RoundCap));
        _drawWrapped(p, path, img.width(), img.height());
    }
}

// Fine grey-white paper with a soft cloudy fill and fibres; tiles seamlessly.
QImage _paperGrain() {
    const int s = 256;
    const QColor base(0xF3, 0xED, 0xDF);
    SeededRng grain(0x5EED0001);
    QImage img = _render(s, s, [&](int x, int y) {
        const double cloud = _fbm(x, y, s, s, 4, 5, 101) * 7;
        // Grain a few pixels across survives the encoder; single-pixel specks alone would not.
        const double tooth = _fbm(x, y, s, s, 64, 2, 102) * 9;
        const double speck = (grain.unit() - 0.5) * 8;
        const double d = cloud + tooth + speck;
        return QColor(_clampByte(base.red() + d), _clampByte(base.green() + d),
                      _clampByte(base.blue() + d * 1.15));
    });
    _fibres(img, 140, 14, 0.22, 0x5EED0002);
    return img;
}

// Warm parchment with large mottled stains, fine grain and a few fibres; tiles seamlessly.
QImage _parchmentTexture() {
    const int s = 512;
    const QColor base(0xEC, 0xDD, 0xBC);
    const QColor stain(0xC9, 0xAE, 0x7C);
    const QColor light(0xF6, 0xEC, 0xD4);
    SeededRng grain(0x5EED0003);
    QImage img = _render(s, s, [&](int x, int y) {
        const double mottle = _fbm(x, y, s, s, 3, 6, 202);
        const double blotch = std::max(0.0, _fbm(x, y, s, s, 6, 3, 203) - 0.25) * 0.9;
        QColor c = mottle > 0 ? _mix(base, stain, mottle * 0.55 + blotch)
                              : _mix(base, light, -mottle * 0.5);
        const double speck = (grain.unit() - 0.5) * 7;
        return QColor(_clampByte(c.red() + speck), _clampByte(c.green() + speck),
                      _clampByte(c.blue() + speck));
    });
    _fibres(img, 260, 22, 0.16, 0x5EED0004);
    return img;
}

// An old sheet with ragged, darkened edges on a transparent ground; the text area stays clear.
QImage _parchmentSheet() {
    const int w = 400, h = 560;
    const QColor base(0xF3, 0xE0, 0xC0);
    const QColor aged(0xB8, 0x8A, 0x52);
    const QColor burnt(0x6E, 0x45, 0x1E);
    SeededRng grain(0x5EED0005);
    return _render(w, h, [&](int x, int y) {
        const double edge = std::min({x + 0.5, w - x - 0.5, y + 0.5, h - y - 0.5});
        // The sheet's border wanders between 3 and 12 pixels in from the picture's edge.
        const double ragged = 7.5 + 4.5 * _fbm(x, y, w, h, 12, 4, 301);
        const double alpha = std::clamp((edge - ragged) / 1.5, 0.0, 1.0);
        if (alpha <= 0) return QColor(0, 0, 0, 0);
        const double inside = edge - ragged;
        const double mottle = _fbm(x, y, w, h, 4, 5, 302);
        QColor c = _mix(base, aged, std::max(0.0, mottle) * 0.35);
        // Age darkens the border band, unevenly.
        const double band = std::exp(-inside / (10 + 8 * (_fbm(x, y, w, h, 8, 3, 303) + 1)));
        c = _mix(c, aged, band * 0.8);
        c = _mix(c, burnt, std::exp(-inside / 2.5) * 0.7);
        const double speck = (grain.unit() - 0.5) * 6;
        return QColor(_clampByte(c.red() + speck), _clampByte(c.green() + speck),
                      _clampByte(c.blue() + speck), _clampByte(alpha * 255));
    });
}

// A rolled paper body between two rolls, with wooden knobs, on a transparent ground.
QImage _scroll() {
    const int w = 400, h = 600;
    const QColor paper(0xEA, 0xDB, 0xBF);
    const QColor aged(0xC6, 0xA4, 0x72);
    const int paperLeft = 22, paperRight = w - 22;
    const int rollHeight = 46, rollTop = 8, rollBottom = h - 8 - rollHeight;
    SeededRng grain(0x5EED0006);
    QImage img = _render(w, h, [&](int x, int y) {
        const bool inPaper = x >= paperLeft && x < paperRight && y >= rollTop + rollHeight / 2 &&
                             y < rollBottom + rollHeight / 2;
        if (!inPaper) return QColor(0, 0, 0, 0);
        const double mottle = _fbm(x, y, w, h, 4, 5, 401);
        QColor c = _mix(paper, aged, std::max(0.0, mottle) * 0.35);
        const double side = std::min(x - paperLeft, paperRight - 1 - x);
        c = _mix(c, aged, std::exp(-side / 7.0) * 0.6);
        // The rolls cast a shadow on the paper right beside them.
        const double fromRoll = std::min(y - (rollTop + rollHeight), rollBottom - y);
        if (fromRoll > -1) c = _mix(c, QColor(0x8A, 0x6A, 0x42), std::exp(-fromRoll / 6.0) * 0.45);
        const double speck = (grain.unit() - 0.5) * 6;
        return QColor(_clampByte(c.red() + speck), _clampByte(c.green() + speck),
                      _clampByte(c.blue() + speck));
    });

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (const int top : {rollTop, rollBottom}) {
        // Knobs first, so the roll overlaps their inner ends.
        const QRectF knobs[] = {QRectF(2, top + 9, 30, rollHeight - 18),
                                QRectF(w - 32, top + 9, 30, rollHeight - 18)};
        for (const QRectF& k : knobs) {
            QLinearGradient wood(k.topLeft(), k.bottomLeft());
            wood.setColorAt(0, QColor(0x5A, 0x36, 0x1A));
            wood.setColorAt(0.35, QColor(0x9C, 0x68, 0x3A));
            wood.setColorAt(1, QColor(0x3E, 0x24, 0x10));
            p.setBrush(wood);
            p.drawRoundedRect(k, 8, 8);
        }
        const QRectF roll(paperLeft - 6, top, paperRight - paperLeft + 12, rollHeight);
        QLinearGradient shade(roll.topLeft(), roll.bottomLeft());
        shade.setColorAt(0, QColor(0xA8, 0x86, 0x58));
        shade.setColorAt(0.3, QColor(0xF4, 0xE7, 0xCC));
        shade.setColorAt(0.55, QColor(0xDE, 0xC6, 0x9C));
        shade.setColorAt(1, QColor(0x86, 0x62, 0x38));
        p.setBrush(shade);
        p.drawRoundedRect(roll, 10, rollHeight / 2.0);
        // The paper's edge winding round the roll.
        p.setPen(QPen(QColor(0x8A, 0x68, 0x3E, 150), 1.2));
        p.setBrush(Qt::NoBrush);
        for (double f : {0.62, 0.8}) {
            QPainterPath curl;
            curl.moveTo(roll.left() + 8, roll.top() + roll.height() * f);
            curl.cubicTo(roll.left() + roll.width() * 0.3, roll.top() + roll.height() * (f + 0.08),
                         roll.left() + roll.width() * 0.7, roll.top() + roll.height() * (f - 0.08),
                         roll.right() - 8, roll.top() + roll.height() * f);
            p.drawPath(curl);
        }
        p.setPen(Qt::NoPen);
    }
    return img;
}

// Whitewashed vertical planks with faint grain, seams and a couple of knots; the whole picture is
// the page, so everything stays pale and low in contrast.
QImage _whiteWood() {
    const int w = 400, h = 600, planks = 4;
    const QColor wash(0xED, 0xE9, 0xE6);
    const QColor wood(0xC9, 0xBC, 0xAE);
    const QColor seam(0xB4, 0xAB, 0xA2);
    struct Knot {
        double x, y, rx, ry;
    };
    SeededRng rng(0x5EED0007);
    Knot knots[3];
    for (Knot& k : knots)
        k = {rng.range(20, w - 20), rng.range(40, h - 40), rng.range(6, 10), rng.range(14, 22)};
    SeededRng grain(0x5EED0008);
    return _render(w, h, [&](int x, int y) {
        const double plankWidth = static_cast<double>(w) / planks;
        const int plank = std::min(planks - 1, static_cast<int>(x / plankWidth));
        const double inPlank = x - plank * plankWidth;
        // Grain runs along the plank: fine across, stretched along, bent by a slow noise.
        double bend = _fbm(x, y * 0.15, w, h, 3, 3, 500 + plank) * 18;
        double px = x + bend;
        for (const Knot& k : knots) {
            const double dx = (x - k.x) / k.rx, dy = (y - k.y) / k.ry;
            const double r2 = dx * dx + dy * dy;
            px += 25 * std::exp(-r2 * 0.6) * (dx >= 0 ? 1 : -1);
        }
        const double rings = 0.5 + 0.5 * std::sin(px * 0.55 + 3 * _fbm(x, y, w, h, 6, 3, 510));
        double darkness = 0.10 * std::pow(rings, 4) + 0.05 * (_fbm(x, y, w, h, 5, 4, 520) + 1);
        for (const Knot& k : knots) {
            const double dx = (x - k.x) / k.rx, dy = (y - k.y) / k.ry;
            darkness += 0.22 * std::exp(-(dx * dx + dy * dy) * 1.8);
        }
        QColor c = _mix(wash, wood, darkness);
        const double toSeam = std::min(inPlank, plankWidth - inPlank);
        if (plank > 0 || inPlank > plankWidth / 2) c = _mix(c, seam, std::exp(-toSeam / 1.2) * 0.8);
        const double speck = (grain.unit() - 0.5) * 5;
        return QColor(_clampByte(c.red() + speck), _clampByte(c.green() + speck),
                      _clampByte(c.blue() + speck));
    });
}

// One leaf at `base`, pointing along `angle`, with its midrib.
void _leaf(QPainter& p, QPointF base, double angle, double length, SeededRng& rng) {
    p.save();
    p.translate(base);
    p.rotate(angle * 180 / kPi);
    const double width = length * rng.range(0.32, 0.42);
    QPainterPath leaf(QPointF(0, 0));
    leaf.cubicTo(length * 0.25, -width, length * 0.7, -width * 0.8, length, 0);
    leaf.cubicTo(length * 0.7, width * 0.8, length * 0.25, width, 0, 0);
    static const QColor greens[] = {QColor(0x6F, 0xA8, 0x6B), QColor(0x8C, 0xC0, 0x7E),
                                    QColor(0x5B, 0x96, 0x5A), QColor(0xA6, 0xCF, 0x8E)};
    const QColor green = greens[rng.next() % 4];
    QLinearGradient fill(0, -width, 0, width);
    fill.setColorAt(0, green.lighter(118));
    fill.setColorAt(1, green.darker(112));
    p.setPen(QPen(green.darker(135), 0.8));
    p.setBrush(fill);
    p.drawPath(leaf);
    p.setPen(QPen(green.darker(150), 1.0));
    p.drawLine(QPointF(0, 0), QPointF(length * 0.92, 0));
    p.restore();
}

// A twig running down one edge with leaves on both sides of it.
void _vine(QPainter& p, double x, int h, bool left, SeededRng& rng) {
    QPainterPath twig(QPointF(x, -10));
    const int segments = 6;
    QList<QPointF> points;
    for (int i = 1; i <= segments; ++i) {
        const double y = -10 + (h + 20) * i / static_cast<double>(segments);
        const QPointF end(x + rng.range(-6, 6), y);
        const QPointF c1(x + rng.range(-14, 14), y - (h + 20) / (segments * 1.5));
        twig.quadTo(c1, end);
    }
    p.setPen(QPen(QColor(0x6B, 0x5A, 0x3A, 200), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(twig);
    const int leaves = 22;
    for (int i = 0; i < leaves; ++i) {
        const double t = (i + rng.range(0.2, 0.8)) / leaves;
        const QPointF at = twig.pointAtPercent(t);
        const bool inward = (i % 2 == 0);
        // Leaves lean down the twig; the inward ones stay short so the text area stays clear.
        const double side = (inward == left) ? 0 : kPi;
        const double angle = side + (left == inward ? 1 : -1) * rng.range(0.35, 0.9);
        _leaf(p, at, angle, inward ? rng.range(18, 26) : rng.range(22, 34), rng);
    }
}

// A pale green page with leafy twigs down both sides and a few leaves in the corners.
QImage _springLeaves() {
    const int w = 400, h = 600;
    const QColor base(0xEC, 0xF5, 0xEC);
    const QColor tint(0xD6, 0xEA, 0xD3);
    SeededRng grain(0x5EED0009);
    QImage img = _render(w, h, [&](int x, int y) {
        const double side = std::min(x, w - 1 - x) / (w * 0.18);
        QColor c = _mix(tint, base, std::min(1.0, side));
        const double cloud = _fbm(x, y, w, h, 4, 4, 601) * 4 + (grain.unit() - 0.5) * 4;
        return QColor(_clampByte(c.red() + cloud), _clampByte(c.green() + cloud),
                      _clampByte(c.blue() + cloud));
    });
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    SeededRng rng(0x5EED000A);
    p.setOpacity(0.85);
    _vine(p, 16, h, true, rng);
    _vine(p, w - 16, h, false, rng);
    // Corner sprigs that lean along the top and bottom edges.
    const struct {
        QPointF at;
        double angle;
    } sprigs[] = {{{30, 8}, 0.15},
                  {{w - 30.0, 8}, kPi - 0.15},
                  {{30, h - 8.0}, -0.15},
                  {{w - 30.0, h - 8.0}, kPi + 0.15}};
    for (const auto& s : sprigs)
        for (int i = 0; i < 3; ++i)
            _leaf(p, s.at, s.angle + (i - 1) * 0.25, rng.range(18, 24), rng);
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: theme_pictures <assets-folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    ok &= savePicture(_paperGrain(), dir + "/textures/paper_grain.webp", 90);
    ok &= savePicture(_parchmentTexture(), dir + "/textures/parchment.webp", 85);
    ok &= savePicture(_parchmentSheet(), dir + "/pages/parchment_sheet.webp", 80);
    ok &= savePicture(_scroll(), dir + "/pages/scroll.webp", 80);
    ok &= savePicture(_whiteWood(), dir + "/pages/white_wood.webp", 80);
    ok &= savePicture(_springLeaves(), dir + "/pages/spring_leaves.webp", 80);
    return ok ? 0 : 1;
}

/*
 * Draws a substitute cover from a title and an author: a gradient chosen by the title, an accent
 * bar, the author below it and the title at the bottom. layoutDrawnCover does all the measuring
 * and returns positioned lines, and paintDrawnCover only paints them, so text placement can be
 * worked out without a painter. The author is placed first, but only where at least one title line
 * at the smallest size still fits under it. The title then shrinks until it fits the room left,
 * and is cut with an ellipsis only at the smallest size.
 */
#include "ui/common/drawn_cover.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/utf16.h"
#include "ui/common/kit/elided_text.h"
#include "ui/shell/app_theme.h"

namespace {

struct Pair {
    QRgb topLeft, bottomRight;
};
constexpr Pair kPairs[] = {
    {0xFF22607F, 0xFF12364A}, {0xFF2B8193, 0xFF1F5470}, {0xFF1F5470, 0xFF12364A},
    {0xFF087266, 0xFF12364A}, {0xFFA3400A, 0xFF12364A},
};
constexpr QRgb kAccent = 0xFF46E0CC;
constexpr QRgb kAuthorColor = 0xFFDCEEF6;

}  // namespace

// A rolling hash over UTF-16 units, masked to 31 bits, so a title gets the same colours each time.
// For "AB" it is 65 * 31 + 66 = 2081, and 2081 % 5 gives index 1. The divisor has to match the
// number of pairs in kPairs.
int coverColorIndex(const QString& title) {
    std::uint32_t h = 0;
    for (QChar u : title) h = (h * 31u + u.unicode()) & 0x7FFFFFFFu;
    return static_cast<int>(h % 5u);
}

QPair<QColor, QColor> coverColors(int index) {
    // The remainder of a negative number is negative in C++, so 5 is added and the remainder taken
    // again: -1 gives 4.
    const Pair& p = kPairs[((index % 5) + 5) % 5];
    return {QColor::fromRgba(p.topLeft), QColor::fromRgba(p.bottomRight)};
}

namespace {

constexpr qreal kTitleLineFactor = 1.15;

struct TitleLines {
    QStringList texts;
    QList<qreal> widths;
    bool overflows = false;  // a word wider than the width
};

// `text` wrapped at `width` between words only; a word wider than the width keeps its line.
TitleLines _wrapAtWords(const QString& text, const QFont& font, qreal width) {
    TitleLines out;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    const QFontMetricsF fm(font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // The space at which a line breaks is trimmed before measuring, so it cannot make a
        // fitting line count as too wide.
        const QString lineText = text.mid(line.textStart(), line.textLength()).trimmed();
        const qreal w = fm.horizontalAdvance(lineText);
        if (w > width + 0.01) out.overflows = true;
        out.texts.append(lineText);
        out.widths.append(w);
    }
    layout.endLayout();
    return out;
}

// The longest start of `text` that fits `width` with "…" after it; a surrogate pair stays whole.
QString _elided(const QString& text, const QFontMetricsF& fm, qreal width) {
    const QString ellipsis(QChar(0x2026));
    QString rest = text.trimmed();
    int lo = 0, hi = static_cast<int>(rest.size());
    while (lo < hi) {
        // Rounding up makes the search end: with lo 3 and hi 4, mid is 4, so either lo rises or hi
        // falls. If not even one unit fits, lo stays 0 and the result is the ellipsis alone.
        const int mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(rest.left(mid) + ellipsis) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    lo = int(pairSafeCut(rest, lo));
    return rest.left(lo).trimmed() + ellipsis;
}

// The line height is 1.15 times the size, 16.1 at size 14, unless the font's own ascent and
// descent need more.
qreal _lineBox(const QFont& font, qreal size) {
    const QFontMetricsF fm(font);
    return std::max(size * kTitleLineFactor, fm.ascent() + fm.descent());
}

}  // namespace

DrawnCoverLayout layoutDrawnCover(const QRectF& box, const QString& title, const QString& author) {
    DrawnCoverLayout out;
    const bool small = box.width() < 80;
    const qreal margin = small ? 8 : 12;
    out.inner = box.adjusted(margin, margin, -margin, -margin);
    const QRectF& inner = out.inner;
    // A box no larger than its margins gets an empty layout; paintDrawnCover makes the same test
    // and stops after the gradient.
    if (inner.width() <= 0 || inner.height() <= 0) return out;

    const qreal barWidth = small ? 18 : 28;
    out.bar = QRectF(inner.left(), inner.top(), std::min(barWidth, inner.width()),
                     std::min<qreal>(3, inner.height()));
    // Measured from the bar's full height of 3, so in a large box at the origin the author starts
    // at 12 + 3 + 8 = 23.
    const qreal authorTop = inner.top() + 3 + (small ? 4 : 8);

    const qreal baseSize = small ? 11 : 14;
    const qreal floorSize = small ? 8 : 10;
    // A cover shows a few hundred characters at most: a longer title is cut before anything
    // looks at it (the layout runs at every paint).
    constexpr qsizetype kMaxCoverTitleUnits = 4096;
    bool cut = title.size() > kMaxCoverTitleUnits;
    QString text = cut ? title.left(pairSafeCut(title, kMaxCoverTitleUnits)) : title;
    text = text.simplified();
    out.titleFont = themeFont(AppTheme::headingFamily(), floorSize, 800);
    const qreal floorLineBox = _lineBox(out.titleFont, floorSize);
    // Room the title needs at least; the author gives way to it.
    const qreal titleRoom = text.isEmpty() ? 0 : floorLineBox;

    if (box.width() >= 60 && !author.isEmpty()) {
        const qreal size = small ? 9 : 11;
        out.authorFont = themeFont(AppTheme::textFamily(), size, 400);
        const QFontMetricsF fm(out.authorFont);
        const qreal gap = small ? 3 : 4;
        // Tries the author on two lines, then on one. If neither leaves the title its room, the
        // author is left out altogether.
        for (int maxLines = 2; maxLines > 0; --maxLines) {
            const ElidedText authorText(author, out.authorFont, size * 1.2, inner.width(),
                                        maxLines);
            if (authorTop + authorText.height() + gap + titleRoom > inner.bottom() + 0.01) continue;
            // Half the spare height of the line box goes above the glyphs, so the text sits in the
            // middle of its line.
            const qreal inset = (authorText.lineBox() - (fm.ascent() + fm.descent())) / 2;
            const QStringList lines = authorText.lineTexts();
            for (int i = 0; i < lines.size(); ++i)
                out.author.append(
                    {lines[i], QRectF(inner.left(), authorTop + i * authorText.lineBox() + inset,
                                      fm.horizontalAdvance(lines[i]), fm.ascent() + fm.descent())});
            break;
        }
    }

    if (text.isEmpty()) return out;
    qreal titleTop = authorTop;
    if (!out.author.isEmpty()) titleTop = out.author.back().rect.bottom() + (small ? 3 : 4);
    const qreal room = inner.bottom() - titleTop;
    // The 0.01 here and below absorbs rounding in the sums, so a line that fits exactly is not
    // rejected.
    if (room < floorLineBox - 0.01) return out;

    // Only as much of a title is laid out as the cover could show at the floor size: one line
    // more than fits, each of its width over a quarter of the letter "i". A title cut there fits
    // at no size, so it is set at the floor at once and its last line ends in "…".
    const QFontMetricsF floorMetrics(out.titleFont);
    // The lower bound of 0.5 keeps the division below finite even if the font reports no width for
    // the letter.
    const qreal narrow = std::max<qreal>(0.5, floorMetrics.horizontalAdvance(QLatin1Char('i')) / 4);
    qsizetype shownUnits = (qsizetype(std::floor((room + 0.01) / floorLineBox)) + 1) *
                           (qsizetype(inner.width() / narrow) + 8);
    // With a floor line box of 11.5, room 46, inner width 96 and narrow 0.5, the limit is (4 + 1)
    // * (192 + 8) = 1000 units; a longer text is shortened to that before wrapping.
    if (text.size() > shownUnits) {
        cut = true;
        shownUnits = pairSafeCut(text, shownUnits);
        text.truncate(shownUnits);
    }

    // The largest size at which every line is whole and all of them fit.
    TitleLines lines;
    // Sizes go down in steps of 0.5, from 14 to 10 in a large box and from 11 to 8 in a small one.
    // Every step wraps the text anew, since a smaller font breaks lines elsewhere. A cut title
    // starts at the floor and so is wrapped once.
    qreal size = cut ? floorSize : baseSize;
    qreal lineBox = 0;
    for (;; size -= 0.5) {
        size = std::max(size, floorSize);
        out.titleFont = themeFont(AppTheme::headingFamily(), size, 800);
        lineBox = _lineBox(out.titleFont, size);
        lines = _wrapAtWords(text, out.titleFont, inner.width());
        if (!lines.overflows && lines.texts.size() * lineBox <= room + 0.01) break;
        if (size <= floorSize) break;
    }
    out.titleSize = size;

    // At the floor: what still does not fit is cut with "…".
    const QFontMetricsF fm(out.titleFont);
    // At least one line is kept, and any lines beyond this number are folded into the last one
    // shown.
    const int maxLines = std::max(1, static_cast<int>(std::floor((room + 0.01) / lineBox)));
    const int shown = std::min(static_cast<int>(lines.texts.size()), maxLines);
    QStringList texts;
    QList<qreal> widths;
    for (int i = 0; i < shown; ++i) {
        QString lineText = lines.texts[i];
        qreal w = lines.widths[i];
        // The last shown line takes over the text of all the lines after it, so the ellipsis falls
        // as late as the width allows and not at the old line break. A single word too wide for
        // its line is shortened in place, and the lines after it stay.
        const bool cutRest = i == shown - 1 && (lines.texts.size() > shown || cut);
        if (cutRest || w > inner.width() + 0.01) {
            lineText =
                _elided(cutRest ? QStringList(lines.texts.mid(i)).join(QLatin1Char(' ')) : lineText,
                        fm, inner.width());
            w = fm.horizontalAdvance(lineText);
            out.titleElided = true;
        }
        texts.append(lineText);
        widths.append(w);
    }
    const qreal inset = (lineBox - (fm.ascent() + fm.descent())) / 2;
    // The title hangs from the bottom edge: two lines of 16.1 above an inner bottom of 100 start
    // at 67.8, and spare room stays between author and title.
    const qreal top = inner.bottom() - shown * lineBox;
    for (int i = 0; i < shown; ++i)
        out.title.append({texts[i], QRectF(inner.left(), top + i * lineBox + inset, widths[i],
                                           fm.ascent() + fm.descent())});
    return out;
}

void paintDrawnCover(QPainter& p, const QRectF& box, const QString& title, const QString& author) {
    const auto [from, to] = coverColors(coverColorIndex(title));
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    // The clip, hints, font and pen set below are undone by restore(), which the early return has
    // to call too.
    p.save();
    p.fillRect(box, gradient);

    const DrawnCoverLayout layout = layoutDrawnCover(box, title, author);
    if (layout.inner.width() <= 0 || layout.inner.height() <= 0) {
        p.restore();
        return;
    }
    // Intersecting keeps a clip the caller has set, such as the rounded corners in
    // CoverCache::drawn; replacing it would let text run past them.
    p.setClipRect(layout.inner, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(layout.bar, QColor::fromRgba(kAccent));

    const auto paintLines = [&p](const QList<DrawnCoverLine>& lines, const QFont& font,
                                 const QColor& color) {
        if (lines.isEmpty()) return;
        p.setFont(font);
        p.setPen(color);
        // drawText takes a point on the baseline, while the layout gives the top of each line, so
        // the ascent is added.
        const qreal ascent = QFontMetricsF(font).ascent();
        for (const DrawnCoverLine& line : lines)
            p.drawText(QPointF(line.rect.left(), line.rect.top() + ascent), line.text);
    };
    paintLines(layout.author, layout.authorFont, QColor::fromRgba(kAuthorColor));
    paintLines(layout.title, layout.titleFont, Qt::white);
    p.restore();
}

DrawnCover::DrawnCover(const QString& title, const QString& author, qreal width, qreal height,
                       QWidget* parent)
    : QWidget(parent), m_title(title), m_author(author), m_size(width, height) {
    // The widget takes whole pixels, but m_size keeps the exact size, and painting lays the cover
    // out for that one.
    setFixedSize(static_cast<int>(std::round(width)), static_cast<int>(std::round(height)));
    setAccessibleName(title);
}

QSize DrawnCover::sizeHint() const { return m_size.toSize(); }

void DrawnCover::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintDrawnCover(p, QRectF(QPointF(0, 0), m_size), m_title, m_author);
}

#include "moc_drawn_cover.cpp"

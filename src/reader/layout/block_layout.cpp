#include "reader/layout/block_layout.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "reader/layout/block_style.h"
#include "reader/layout/block_text.h"
#include "reader/layout/page_geometry.h"

namespace {

// The advance Qt gives the picture character in `font` (whatever face draws it), measured the
// way the block's layout will shape it.
double pictureCharAdvance(const QFont& font) {
    QTextLayout probe(QString(QChar(kPictureChar)), font, textLayoutDevice());
    probe.beginLayout();
    QTextLine line = probe.createLine();
    probe.endLayout();
    return line.isValid() ? line.naturalTextWidth() : 0;
}

}  // namespace

BlockLayout::BlockLayout(const BlockText& text, double width, double textScale, bool keepShaping)
    : m_width(width) {
    const double scale = effectiveTextScale(textScale);
    const TextStyle& style = text.style().textStyle;
    const QFont font(style.font(scale), textLayoutDevice());
    m_pitch = style.fontSize.value_or(18) * scale * style.lineHeight.value_or(1);

    m_text = text.span().toPlainText();
    m_layout.setText(m_text);
    m_layout.setFont(font);
    QList<QTextLayout::FormatRange> formats;
    for (const StyledRun& run : text.span().runs()) {
        QTextCharFormat format = run.style.charFormat(scale);
        if (run.pictureKey) {
            // The picture's character takes exactly the picture's width and shows nothing;
            // the picture is drawn into its box afterwards.
            const QFont pictureFont(run.style.font(scale), textLayoutDevice());
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            format.setFontLetterSpacing(run.pictureSize.width() - pictureCharAdvance(pictureFont));
            format.setForeground(QColor(Qt::transparent));
            m_pictures.append({run.start, run.pictureSize, *run.pictureKey});
        }
        formats.append({run.start, run.length, std::move(format)});
    }
    m_layout.setFormats(formats);
    QTextOption option(toQtAlignment(text.style().align));
    option.setTextDirection(Qt::LeftToRight);
    // A word longer than the line is broken inside rather than run past the column.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QFontMetricsF metrics(font, textLayoutDevice());

    // The indent placeholder takes no room itself (U+2060): the first line starts that much
    // further right. An indent wider than half the column is capped there.
    const double indent = text.prefix() == 1 ? std::min(text.style().firstIndent, width / 2) : 0;
    // A list item's marker stands at the start of the first line, its tab stops at the end of
    // the marker's room (at least a space behind the marker), and the further lines start
    // there. A tab is no justification point, so the gap never widens.
    double hang = 0;
    if (text.prefix() == 0 && text.marker() > 0) {
        const QString marker = m_text.left(text.marker() - 1);
        hang = std::max(text.style().hang, metrics.horizontalAdvance(marker) +
                                               metrics.horizontalAdvance(QLatin1Char(' ')));
        hang = std::min(hang, width / 2);
        option.setTabs({QTextOption::Tab(hang, QTextOption::LeftTab)});
    }
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(keepShaping);

    // The baseline of the block font stands where its ascent and descent, centred in the
    // pitch, put it, whatever the runs of the line are.
    const double baseline =
        (m_pitch - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    m_baseline = baseline;

    m_layout.beginLayout();
    for (int k = 0;; ++k) {
        QTextLine line = m_layout.createLine();
        if (!line.isValid()) break;
        const double x = k == 0 ? indent : hang;
        line.setLineWidth(width - x);
        line.setPosition(QPointF(x, k * m_pitch + baseline - line.ascent()));
    }
    m_layout.endLayout();
}

double BlockLayout::widthFor(const BlockStyle& style, double contentWidth) {
    return std::max(20.0, contentWidth - style.left - style.right);
}

int BlockLayout::lineStart(int line) const { return m_layout.lineAt(line).textStart(); }

int BlockLayout::lineOf(int displayOffset) const {
    const int n = lineCount();
    int lo = 0, hi = n - 1;  // the last line whose start is at or before the offset
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (m_layout.lineAt(mid).textStart() <= displayOffset) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return std::max(lo, 0);
}

int BlockLayout::positionAt(QPointF point) const {
    const int n = lineCount();
    if (n == 0 || m_pitch <= 0) return 0;
    const double row = std::floor(point.y() / m_pitch);
    const int k = row < 0 ? 0 : row >= n ? n - 1 : int(row);
    return m_layout.lineAt(k).xToCursor(point.x());
}

QList<QRectF> BlockLayout::boxesFor(int start, int end) const {
    QList<QRectF> out;
    if (start >= end) return out;
    const int n = lineCount();
    for (int k = lineOf(start); k < n; ++k) {
        const QTextLine line = m_layout.lineAt(k);
        const int from = line.textStart(), to = from + line.textLength();
        if (from >= end) break;
        if (to <= start) continue;
        double x1 = line.cursorToX(std::max(start, from));
        double x2 = line.cursorToX(std::min(end, to));
        if (x2 < x1) std::swap(x1, x2);
        if (x2 > x1) out.append(QRectF(QPointF(x1, lineTop(k)), QPointF(x2, lineBottom(k))));
    }
    return out;
}

QRectF BlockLayout::pictureRect(const Picture& picture) const {
    const int k = lineOf(picture.offset);
    if (k >= lineCount()) return {};
    const double x = m_layout.lineAt(k).cursorToX(picture.offset);
    const double h = std::min(picture.size.height(), m_pitch);
    // On the baseline like a letter when it fits above it, else in the middle of the line.
    const double top =
        h <= m_baseline ? lineTop(k) + m_baseline - h : lineTop(k) + (m_pitch - h) / 2;
    return QRectF(x, top, picture.size.width(), h);
}

void BlockLayout::draw(QPainter* painter, QPointF origin, const QRectF& clip) const {
    m_layout.draw(painter, origin, {}, clip);
}

std::pair<int, int> BlockLayout::linesIn(double top, double bottom) const {
    const int n = lineCount();
    if (n == 0 || m_pitch <= 0) return {0, 0};
    // Pieces start and end on line boundaries; rounding absorbs the sums' last bits.
    const auto line = [&](double y) { return std::clamp(int(std::lround(y / m_pitch)), 0, n); };
    const int first = line(top);
    return {first, std::max(first, line(bottom))};
}

void BlockLayout::drawLines(QPainter* painter, QPointF origin, int first, int end) const {
    first = std::max(first, 0);
    end = std::min(end, lineCount());
    for (int k = first; k < end; ++k) m_layout.lineAt(k).draw(painter, origin);
}

#include "ui/common/kit/elided_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "base/utf16.h"
#include "ui/shell/app_theme.h"

namespace {

const QChar kEllipsis(0x2026);

// Laid out by its first draw, in the painter's font: a layout that is only measured (a trial
// width, a size hint) never pays for the glyphs.
QStaticText _unprepared(const QString& text) {
    QStaticText s(text);
    s.setTextFormat(Qt::PlainText);
    s.setPerformanceHint(QStaticText::AggressiveCaching);
    return s;
}

// The longest start of `text` that fits `width` with "…" after it.
QString _elide(const QString& text, const QFontMetricsF& fm, qreal width) {
    QString rest = text;
    while (!rest.isEmpty() && rest.back().isSpace()) rest.chop(1);
    if (fm.horizontalAdvance(rest + kEllipsis) <= width) return rest + kEllipsis;
    // Binary search over the cut; a surrogate pair is never split.
    int lo = 0, hi = rest.size();
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(rest.left(mid) + kEllipsis) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    lo = int(pairSafeCut(rest, lo));
    QString cut = rest.left(lo);
    while (!cut.isEmpty() && cut.back().isSpace()) cut.chop(1);
    return cut + kEllipsis;
}

// Code units laid out for one line at most, whatever its width: far more than any window shows.
constexpr qsizetype kMaxLineUnits = 4096;
// ... and for a text of as many lines as it needs.
constexpr qsizetype kMaxUnlimitedUnits = 65'536;

// How many code units of a text can be shown in `maxLines` lines of `width`: each line holds no
// more characters than its width over a quarter of the font's narrowest common letter. Only
// that much is laid out, so a title of megabytes costs what a line of it costs.
qsizetype shownUnits(const QFontMetricsF& fm, qreal width, int maxLines) {
    if (maxLines <= 0) return kMaxUnlimitedUnits;
    const qreal narrow = std::max<qreal>(0.5, fm.horizontalAdvance(QLatin1Char('i')) / 4);
    const qreal perLine = std::min<qreal>(qreal(kMaxLineUnits), std::ceil(width / narrow) + 8);
    return qsizetype(perLine) * maxLines;
}

}  // namespace

ElidedText::ElidedText(const QString& text, const RoleStyle& style, qreal width, int maxLines)
    : ElidedText(text, style.font(), style.lineBox(), width, maxLines) {}

ElidedText::ElidedText(const QString& source, const QFont& font, qreal lineBox, qreal width,
                       int maxLines)
    : m_font(font), m_lineBox(lineBox), m_width(std::max<qreal>(0, width)) {
    const QFontMetricsF fm(font);
    m_ascent = fm.ascent();
    m_descent = fm.descent();
    if (source.isEmpty()) return;
    qsizetype shown = shownUnits(fm, m_width, maxLines);
    const bool cut = source.size() > shown;
    if (cut) shown = pairSafeCut(source, shown);
    QString text = cut ? source.left(shown) : source;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    struct Range {
        int start, length;
    };
    QList<Range> ranges;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(m_width);
        if (maxLines > 0 && ranges.size() == maxLines) {
            m_elided = true;
            break;
        }
        ranges.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    // Text past what was laid out: the last line shown ends in "…" all the same.
    if (cut && !ranges.isEmpty()) m_elided = true;

    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const bool last = i == ranges.size() - 1;
        // The cut line may fill its width past its last word, never more than a line holds.
        QString lineText =
            m_elided && last
                ? _elide(text.mid(ranges[i].start, shownUnits(fm, m_width, 1)), fm, m_width)
                : text.mid(ranges[i].start, ranges[i].length);
        // Line ends (spaces, separators) take no room.
        while (!lineText.isEmpty() &&
               (lineText.back().isSpace() || lineText.back() == QChar::LineSeparator))
            lineText.chop(1);
        Line line;
        line.width = fm.horizontalAdvance(lineText);
        line.staticText = _unprepared(lineText);
        line.text = std::move(lineText);
        m_lines.append(std::move(line));
    }
}

QStringList ElidedText::lineTexts() const {
    QStringList texts;
    for (const Line& line : m_lines) texts.append(line.text);
    return texts;
}

qreal ElidedText::naturalWidth() const {
    qreal w = 0;
    for (const Line& line : m_lines) w = std::max(w, line.width);
    return w;
}

void ElidedText::paint(QPainter& painter, QPointF topLeft, const QColor& color,
                       Qt::Alignment alignment) const {
    if (m_lines.isEmpty()) return;
    painter.save();
    painter.setFont(m_font);
    painter.setPen(color);
    const qreal inset = (m_lineBox - (m_ascent + m_descent)) / 2;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        qreal x = topLeft.x();
        if (alignment & Qt::AlignHCenter)
            x += (m_width - line.width) / 2;
        else if (alignment & Qt::AlignRight)
            x += m_width - line.width;
        painter.drawStaticText(QPointF(x, topLeft.y() + i * m_lineBox + inset), line.staticText);
    }
    painter.restore();
}

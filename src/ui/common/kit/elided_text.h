#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QStaticText>
#include <QString>

class QPainter;
struct RoleStyle;

// A text laid out for one width in lines of a fixed line box: wrapped at word boundaries (long
// words anywhere), at most `maxLines` lines (0: no limit), the last one cut with "…" when the
// text needs more. Each line is centred in its box. Immutable and cheap to paint, so item
// delegates keep one per item and width.
class ElidedText {
public:
    ElidedText() = default;
    ElidedText(const QString& text, const QFont& font, qreal lineBox, qreal width, int maxLines);
    ElidedText(const QString& text, const RoleStyle& style, qreal width, int maxLines);

    int lineCount() const { return static_cast<int>(m_lines.size()); }
    qreal height() const { return lineCount() * m_lineBox; }
    qreal lineBox() const { return m_lineBox; }
    qreal width() const { return m_width; }
    // Whether the text did not fit and the last line ends in "…".
    bool isElided() const { return m_elided; }
    // The text of each line as shown (the last one with its "…").
    QStringList lineTexts() const;
    // Widest line's natural width.
    qreal naturalWidth() const;

    // Draws the lines from `topLeft` down, each placed by `alignment` (left, centre or right)
    // inside the layout width.
    void paint(QPainter& painter, QPointF topLeft, const QColor& color,
               Qt::Alignment alignment = Qt::AlignLeft) const;

private:
    struct Line {
        QString text;
        qreal width = 0;
        QStaticText staticText;
    };
    QList<Line> m_lines;
    QFont m_font;
    qreal m_lineBox = 0;
    qreal m_width = 0;
    qreal m_ascent = 0;
    qreal m_descent = 0;
    bool m_elided = false;
};

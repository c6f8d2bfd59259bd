#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <utility>

class BlockText;
class QPainter;
struct BlockStyle;

// The displayed text of one block laid out at a fixed width: one QTextLayout, its lines made
// by hand at a constant pitch (font size x text scale x line height of the block style), so
// line k spans [k x pitch, (k + 1) x pitch). Every text layout has at least one line; an empty
// text has one blank line. Offsets here are displayed offsets (BlockText converts them). Shared
// by every piece of the block on pages and by the scroll view; not copyable, UI thread only.
class BlockLayout {
public:
    // A picture standing in a line of the text: its displayed offset, its box and its key.
    struct Picture {
        int offset = 0;
        QSizeF size;
        QString key;
    };

    // `keepShaping` keeps Qt's shaped glyphs after layout, so drawing does not shape the text
    // again: for the few blocks a scroll holds, not for whole sections of pages.
    BlockLayout(const BlockText& text, double width, double textScale, bool keepShaping = false);
    BlockLayout(const BlockLayout&) = delete;
    BlockLayout& operator=(const BlockLayout&) = delete;

    // The layout width of a block in a content box `contentWidth` wide: its side indents taken
    // off, at least 20.
    static double widthFor(const BlockStyle& style, double contentWidth);

    // The layout width, used as the minimum and the maximum width of the lines.
    double width() const { return m_width; }
    double pitch() const { return m_pitch; }
    int lineCount() const { return m_layout.lineCount(); }
    double height() const { return lineCount() * m_pitch; }
    double lineTop(int line) const { return line * m_pitch; }
    double lineBottom(int line) const { return (line + 1) * m_pitch; }
    // Displayed offset of the first character of a line.
    int lineStart(int line) const;
    // The displayed text laid out.
    const QString& text() const { return m_text; }
    // The line that shows a displayed offset (the last line for the text's end).
    int lineOf(int displayOffset) const;

    // The displayed offset nearest to a point of the layout: the line at its height (the
    // first or last one above or below the text), the caret place nearest to its x.
    int positionAt(QPointF point) const;
    // Tight boxes, one per line, of the displayed range [start, end); lines are the full pitch
    // high. Empty boxes are left out.
    QList<QRectF> boxesFor(int start, int end) const;

    // The pictures in the lines, in text order.
    const QList<Picture>& pictures() const { return m_pictures; }
    // Where a picture of pictures() is drawn, in layout coordinates: at its place in its line,
    // standing on the baseline, or centred on the line when it is taller than the room above
    // the baseline.
    QRectF pictureRect(const Picture& picture) const;

    // Draws with the layout's top-left corner at `origin`; lines outside `clip` (painter
    // coordinates, if valid) are skipped.
    void draw(QPainter* painter, QPointF origin, const QRectF& clip = {}) const;
    // The lines [first, end) whose pitch boxes lie between two heights of the layout.
    std::pair<int, int> linesIn(double top, double bottom) const;
    // Draws only the lines [first, end), their glyphs whole even where they reach beyond
    // their pitch box (fonts whose ascent and descent exceed the line height).
    void drawLines(QPainter* painter, QPointF origin, int first, int end) const;

private:
    QTextLayout m_layout;
    QString m_text;
    QList<Picture> m_pictures;
    double m_baseline = 0;
    double m_width = 0;
    double m_pitch = 0;
};

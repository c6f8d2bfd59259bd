#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

// The colour pair (top left, bottom right) of a title's drawn cover: a 31-bit string hash of
// the title's UTF-16 code units, modulo 5. "" and "A" give 0, "abc" gives 4.
int coverColorIndex(const QString& title);
QPair<QColor, QColor> coverColors(int index);

// One line of text on a drawn cover: what is shown and the rectangle its glyphs take (the
// font's ascent to descent over the line's width).
struct DrawnCoverLine {
    QString text;
    QRectF rect;
};

// Where the parts of a drawn cover go. The author (from 60 wide on, at most 2 lines, cut with
// "…") sits under the accent bar; the title sits on the bottom edge below it, in the largest
// size from the normal one down to a floor at which it fits, wrapped only between words. At the
// floor a word wider than the cover and the last line that fits are cut with "…". When even
// one title line at the floor has no room, the author gives up its second line, then itself.
struct DrawnCoverLayout {
    QRectF inner;  // inside the margins
    QRectF bar;
    QFont authorFont;
    QList<DrawnCoverLine> author;
    QFont titleFont;
    qreal titleSize = 0;  // pixels
    QList<DrawnCoverLine> title;
    bool titleElided = false;
};
DrawnCoverLayout layoutDrawnCover(const QRectF& box, const QString& title, const QString& author);

// Paints the drawn cover of a title and author into `box` as `layoutDrawnCover` places them:
// the colour pair's diagonal gradient, the accent bar, the author and the title; below 80 wide
// everything is smaller. Square corners: callers that round them clip first.
void paintDrawnCover(QPainter& painter, const QRectF& box, const QString& title,
                     const QString& author);

// A generated cover for a book without a picture, as a widget of a fixed size.
class DrawnCover : public QWidget {
    Q_OBJECT
public:
    DrawnCover(const QString& title, const QString& author, qreal width, qreal height,
               QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_author;
    QSizeF m_size;
};

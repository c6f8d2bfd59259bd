#pragma once

#include <QColor>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

// The colour pair (top left, bottom right) of a title's drawn cover: a 31-bit string hash of
// the title's UTF-16 code units, modulo 5. "" and "A" give 0, "abc" gives 4.
int coverColorIndex(const QString& title);
QPair<QColor, QColor> coverColors(int index);

// Paints the drawn cover of a title and author into `box`: the colour pair's diagonal gradient,
// an accent bar, the author (from 60 wide on, at most 2 lines) and the title at the bottom left
// (at most 10 lines, 8 when small), both cut with "…"; below 80 wide everything is smaller.
// Square corners: callers that round them clip first.
void paintDrawnCover(QPainter& painter, const QRectF& box, const QString& title,
                     const QString& author);

// A generated cover for a book without a picture, as a widget of a fixed size.
class DrawnCover : public QWidget {
    Q_OBJECT
public:
    DrawnCover(const QString& title, const QString& author, qreal width, qreal height,
               QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString author() const { return m_author; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_author;
    QSizeF m_size;
};

#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// An indeterminate progress circle: an arc in the accent colour that turns while the widget is
// shown (the animation stops while it is hidden). 48 x 48 by default, the arc 4 thick; a
// small one (a field's busy sign) gets its own size and stroke.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setStrokeWidth(qreal width);
    bool isSpinning() const;

    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color;
    QVariantAnimation* m_turn;
    qreal m_angle = 0;
    qreal m_stroke = 4;
};

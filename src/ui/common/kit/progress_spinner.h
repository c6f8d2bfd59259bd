#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// An indeterminate progress indicator: an arc that turns once every 1.2 s in the accent colour
// while the widget is visible. Its preferred size is 40 x 40.
class ProgressSpinner : public QWidget {
    Q_OBJECT
public:
    explicit ProgressSpinner(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    bool isSpinning() const;
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_turn;
    QColor m_color;
    qreal m_angle = 0;
};

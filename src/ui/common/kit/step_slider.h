#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

// A horizontal slider over real numbers from `minimum` to `maximum`, in `divisions` equal steps
// (0: continuous). A value set from outside is shown where it lies, between steps too; the user
// only ever picks step values. While the thumb is dragged `valueChanged` fires each time the
// picked value changes (for a stepped slider: each time it reaches another step); `released`
// fires once at the end with the last value. Arrow keys move one step (continuous: 1 % of the
// range). Colours default to the theme's: active track accent, inactive track divider, thumb
// secondary. With a value label, a small bubble with the label of the value stands above the
// thumb while it is dragged (it is painted on the window, so it may reach above the slider).
class StepSlider : public QWidget {
    Q_OBJECT
public:
    explicit StepSlider(QWidget* parent = nullptr);
    ~StepSlider() override;

    void setRange(double minimum, double maximum, int divisions = 0);
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    int divisions() const { return m_divisions; }
    // Shown clamped to the range, not snapped; a value that is not a number shows the minimum.
    void setValue(double value);
    double value() const { return m_value; }
    bool isDragging() const { return m_dragging; }

    void setColors(const QColor& active, const QColor& inactive, const QColor& thumb);
    // Text announced to accessibility services for a value (default: none).
    void setValueText(std::function<QString(double)> text);
    // Text of the bubble shown above the thumb while dragging (default: none, no bubble).
    void setValueLabel(std::function<QString(double)> label);
    // The bubble's text while it is shown, else "".
    QString shownValueLabel() const;

    // The value picked at a point of the widget: snapped to a step and clamped.
    double valueAt(qreal x) const;
    // The x of a value's thumb centre.
    qreal positionOf(double value) const;

    QSize sizeHint() const override { return {200, 48}; }
    QSize minimumSizeHint() const override { return {64, 48}; }

Q_SIGNALS:
    void dragStarted();
    void valueChanged(double value);
    void released(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double _snap(double value) const;
    void _pick(double value);
    void _updateAccessible();
    void _updateBubble();

    double m_min = 0;
    double m_max = 1;
    int m_divisions = 0;
    double m_value = 0;
    bool m_dragging = false;
    QColor m_active;
    QColor m_inactive;
    QColor m_thumb;
    std::function<QString(double)> m_valueText;
    std::function<QString(double)> m_valueLabel;
    QPointer<QWidget> m_bubble;
};

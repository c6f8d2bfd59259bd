#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A thin bar with rounded ends filled to `value` (clamped to 0..1): the accent on the divider
// colour by default. Without a value (indeterminate) a short segment runs along the bar while
// it is shown. Its height is its own (6 unless told otherwise); it takes any width.
class LinearProgress : public QWidget {
    Q_OBJECT
public:
    explicit LinearProgress(QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return m_value; }
    // Shows work of unknown length instead of the value; setValue keeps the value for later.
    void setIndeterminate(bool indeterminate);
    bool isIndeterminate() const { return m_indeterminate; }
    // The running segment moves (indeterminate and shown).
    bool isRunning() const;
    void setBarHeight(int height);

    QSize sizeHint() const override { return {120, m_height}; }
    QSize minimumSizeHint() const override { return {24, m_height}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void _updateRun();

    double m_value = 0;
    int m_height = 6;
    QColor m_fill;
    QColor m_track;
    bool m_indeterminate = false;
    QVariantAnimation* m_run = nullptr;
    qreal m_phase = 0;
};

#pragma once

#include <QAbstractButton>

// An on/off switch: a pill track (accent when on, outlined when off) with a round thumb at its
// right or left end. It shows `isOn` and never flips itself: a click only emits `clicked`, and
// the owner sets the new state from its data.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }

    QSize sizeHint() const override { return {52, 32}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on = false;
};

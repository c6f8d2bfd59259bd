#pragma once

#include <QAbstractButton>

// A pill-shaped chip with a border of the divider colour and a label in the label-medium role.
// Checkable chips (choice and filter chips) show their selected state filled with the primary
// container colour and a tick before the label.
class Chip : public QAbstractButton {
    Q_OBJECT
public:
    explicit Chip(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};

#pragma once

#include <QAbstractButton>

// A pill-shaped chip with a border of the divider colour and a label in the label-medium role.
// Checkable chips (choice and filter chips) show their selected state filled with the primary
// container colour and a tick before the label. A chip given less than its full width (down to
// `kMinWidth`) cuts its label with "…".
class Chip : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 96;

    explicit Chip(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};

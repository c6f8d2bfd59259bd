#pragma once

#include <QScrollArea>

// A vertical scroll area that asks for its content's height at a width (heightForWidth), so a
// fitted sheet or a layout gives it the whole content until the window is too short, and the
// content scrolls from then on.
class FittedScrollArea : public QScrollArea {
    Q_OBJECT
public:
    // Takes the content over.
    explicit FittedScrollArea(QWidget* content, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

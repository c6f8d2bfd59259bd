#pragma once

#include <QLabel>

// A label that only ever shows a picture. Its size comes from the picture alone (a single
// pixel before one is set), so laying it out loads no font: an empty QLabel measures a line
// of text in its font, which made a font engine that nothing drew with.
class PictureLabel : public QLabel {
    Q_OBJECT
public:
    explicit PictureLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

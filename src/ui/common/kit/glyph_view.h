#pragma once

#include <QColor>
#include <QWidget>

#include "ui/common/kit/icons.h"

// One kit glyph at a fixed square size in one colour, for symbols beside texts; it takes no
// input, so presses reach what lies beneath.
class GlyphView : public QWidget {
    Q_OBJECT
public:
    GlyphView(KitIcon icon, int size, const QColor& color, QWidget* parent = nullptr);

    void setColor(const QColor& color);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitIcon m_icon;
    int m_size;
    QColor m_color;
};

/*
 * Paints one kit icon over a fixed square; setColor stores the new colour and schedules the
 * repaint in which paintEvent uses it.
 */
#include "ui/common/kit/glyph_view.h"

#include <QPainter>

GlyphView::GlyphView(KitIcon icon, int size, const QColor& color, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_size(size), m_color(color) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void GlyphView::setColor(const QColor& color) {
    m_color = color;
    update();
}

void GlyphView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintKitIcon(p, QRectF(rect()), m_icon, m_color);
}

#include "moc_glyph_view.cpp"

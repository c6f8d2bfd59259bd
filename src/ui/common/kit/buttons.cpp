/*
 * Builds push buttons through one shared helper and paints a round glyph button by hand. The push
 * buttons carry properties for the style sheet to match, while `IconButton` draws its halo, focus
 * ring and glyph from its own hover, pressed, focus and enabled state. Its setters and hover
 * handlers change a field and call `update()`, so the change shows at the next paint.
 */
#include "ui/common/kit/buttons.h"

#include <QPainter>

#include "ui/shell/app_theme.h"

namespace {
QPushButton* _button(const char* kind, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // Set before the button is first shown: Qt does not restyle a widget by itself when a dynamic
    // property used in a style sheet selector changes later.
    button->setProperty("kind", QString::fromLatin1(kind));
    button->setFont(AppTheme::light().font(TextRole::labelLarge));
    button->setCursor(Qt::PointingHandCursor);
    // Tab reaches it and Return presses it (OverlayHost); a click does not take the keyboard,
    // so the focus frame marks only where the keys are.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}
}  // namespace

QPushButton* filledButton(const QString& text, QWidget* parent) {
    return _button("filled", text, parent);
}

QPushButton* outlinedButton(const QString& text, QWidget* parent) {
    return _button("outlined", text, parent);
}

QPushButton* textButton(const QString& text, QWidget* parent) {
    return _button("text", text, parent);
}

QPushButton* dangerButton(const QString& text, QWidget* parent) {
    return _button("danger", text, parent);
}

QPushButton* errorOutlinedButton(const QString& text, QWidget* parent) {
    QPushButton* button = _button("outlined", text, parent);
    // The kind stays "outlined", so a style rule can match on both properties.
    button->setProperty("tone", QStringLiteral("error"));
    return button;
}

IconButton::IconButton(KitIcon icon, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_color(AppTheme::light().text) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void IconButton::setIconColor(const QColor& color) {
    m_color = color;
    update();
}

void IconButton::setGlyph(KitIcon icon) {
    m_icon = icon;
    update();
}

void IconButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // A disabled button gets neither halo nor ring, even under the pointer.
    if (isEnabled() && (m_hovered || isDown() || hasFocus())) {
        QColor halo = m_color;
        halo.setAlphaF(isDown() ? 0.16f : 0.08f);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        // At 48 x 48 the halo is 40 across, which leaves 4 pixels free on each side.
        const qreal d = std::min(box.width(), box.height()) - 8;
        p.drawEllipse(box.center(), d / 2, d / 2);
        // The keyboard's place: a ring in the glyph's own colour, seen on any ground.
        if (hasFocus()) {
            p.setPen(QPen(m_color, 2));
            p.setBrush(Qt::NoBrush);
            // The pen is 2 wide and straddles the outline, so a radius one smaller keeps the ring
            // inside the halo: 19 plus half the pen is the halo's 20.
            p.drawEllipse(box.center(), d / 2 - 1, d / 2 - 1);
        }
    }
    QColor color = m_color;
    if (!isEnabled()) color.setAlphaF(0.38f);
    const QRectF glyph(box.center().x() - 12, box.center().y() - 12, 24, 24);
    paintKitIcon(p, glyph, m_icon, color);
}

#include "moc_buttons.cpp"

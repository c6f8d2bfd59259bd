/*
 * Draws the box, label, icon and error text itself and places a bare line edit inside for the
 * typing. Focus and text live in the edit; an event filter and its textChanged signal bring
 * changes back here as repaints and hint updates. _place computes the child geometry and must run
 * again whenever the width, the leading icon or the trailing widget changes. The error adds to the
 * height below the box, so setting it triggers a new layout as well as a repaint.
 */
#include "ui/common/kit/text_field.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <cmath>

#include "ui/common/kit/elided_text.h"
#include "ui/common/kit/outlined_box.h"
#include "ui/shell/app_theme.h"

namespace {
// Room above the box for the upper half of the floating label.
constexpr int kLabelTop = OutlinedBox::kLabelTop;
constexpr qreal kInset = OutlinedBox::kInset;
constexpr int kEditHeight = 28;
constexpr int kErrorGap = 4;
constexpr int kErrorLines = 2;
constexpr qreal kRestingSize = OutlinedBox::kRestingLabelSize;
constexpr int kIconSize = 24;
constexpr int kIconGap = 12;
}  // namespace

void paintFieldBox(QPainter& p, const QRectF& rect, bool focused, bool failed) {
    const AppTheme& theme = AppTheme::light();
    const qreal borderWidth = focused || failed ? 2 : 1;
    // A pen is centred on its path, so the box is inset by half the border to keep the stroke
    // inside the rectangle. With a border of 2, a rectangle 200 by 52 gives a path 198 by 50.
    const QRectF box =
        rect.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    // An error wins over focus, so a failed field keeps the error colour while it is being edited.
    p.setPen(QPen(failed ? theme.error : focused ? theme.secondary : theme.outline, borderWidth));
    p.setBrush(theme.surface);
    p.drawRoundedRect(box, AppTheme::kInputRadius, AppTheme::kInputRadius);
}

TextField::TextField(const QString& label, QWidget* parent) : QWidget(parent), m_label(label) {
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    // The field draws the box; the edit is only the text inside it.
    m_edit->setStyleSheet(QStringLiteral(
        "QLineEdit { border: none; background: transparent; padding: 0px; font-size: 16px; }"));
    m_edit->setFont(themeFont(AppTheme::textFamily(), kRestingSize, 400));
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        _updateHint();
        // The label's position depends on whether there is text, and the label is painted here,
        // not by the edit.
        update();
    });
    _place();
}

QString TextField::text() const { return m_edit->text(); }

void TextField::setText(const QString& text) { m_edit->setText(text); }

void TextField::setHint(const QString& hint) {
    m_hint = hint;
    _updateHint();
}

void TextField::setLeadingIcon(std::optional<KitIcon> icon) {
    m_leading = icon;
    // Moves the edit first, since paintEvent takes the label's resting position from the edit's x.
    _place();
    update();
}

void TextField::setTrailingWidget(QWidget* widget) {
    // The previous widget is owned by the field and deleted once control returns to the event
    // loop; passing the same widget again keeps it. The guarded pointer turns null if the widget
    // is destroyed elsewhere.
    if (m_trailing && m_trailing != widget) m_trailing->deleteLater();
    m_trailing = widget;
    if (widget) {
        widget->setParent(this);
        widget->show();
    }
    _place();
}

void TextField::setError(const QString& error) {
    if (error == m_error) return;
    m_error = error;
    // The error text takes room below the box, so the size hints change with it.
    updateGeometry();
    update();
}

bool TextField::isLabelFloating() const { return m_edit->hasFocus() || !m_edit->text().isEmpty(); }

int TextField::_errorHeight(int width) const {
    if (m_error.isEmpty()) return 0;
    const RoleStyle style = AppTheme::light().textStyle(TextRole::bodySmall);
    // The width, its floor of 40 and the line limit must match those in paintEvent, or the
    // reserved height would not fit the text drawn. A text height of 31.2 gives 4 + 32 = 36.
    const ElidedText text(m_error, style, std::max<qreal>(40, width - 2 * kInset), kErrorLines);
    return kErrorGap + static_cast<int>(std::ceil(text.height()));
}

int TextField::heightForWidth(int width) const {
    return kLabelTop + kBoxHeight + _errorHeight(width);
}

QSize TextField::sizeHint() const {
    // The height depends on how the error wraps, so it is taken at the current width, with 280
    // standing in while the width is zero.
    const int w = width() > 0 ? width() : 280;
    return {280, heightForWidth(w)};
}

QSize TextField::minimumSizeHint() const {
    return {120, heightForWidth(width() > 0 ? width() : 280)};
}

void TextField::_place() {
    const int inset = static_cast<int>(kInset);
    // An icon moves the text 36 to the right: 24 for the glyph and 12 for the gap.
    const int left = inset + (m_leading ? kIconSize + kIconGap : 0);
    int right = inset;
    if (m_trailing) {
        const QSize size = m_trailing->sizeHint();
        // The widget keeps its hinted size and is centred in the box, not in the whole field: one
        // 20 high sits 16 below the box's top. The room it takes is added to the edit's right
        // inset.
        m_trailing->setGeometry(width() - inset - size.width(),
                                kLabelTop + (kBoxHeight - size.height()) / 2, size.width(),
                                size.height());
        right += size.width() + kIconGap;
    }
    // The edit is 28 high in a box of 52, leaving 12 above and below. Its width stops at zero when
    // the field is narrower than its insets.
    m_edit->setGeometry(left, kLabelTop + (kBoxHeight - kEditHeight) / 2,
                        std::max(0, width() - left - right), kEditHeight);
}

// A line edit shows its placeholder only while it is empty, so the text needs no test here. Focus
// does, which is why the event filter calls this on each focus change.
void TextField::_updateHint() {
    // Only a floating label leaves room for the hint inside the box; without a label the hint
    // is the field's only text.
    m_edit->setPlaceholderText(m_label.isEmpty() || m_edit->hasFocus() ? m_hint : QString());
}

void TextField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
    // The error text may wrap differently at the new width.
    if (!m_error.isEmpty()) updateGeometry();
}

void TextField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The opacity in paintEvent follows the enabled state.
    if (event->type() == QEvent::EnabledChange) update();
}

bool TextField::eventFilter(QObject* watched, QEvent* event) {
    // The edit receives the focus events, being the focus proxy. Both the hint and the painted
    // border and label depend on them.
    if (watched == m_edit &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        _updateHint();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void TextField::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::light();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before any drawing, so it covers the box, icon, label and error alike.
    if (!isEnabled()) p.setOpacity(0.38);
    const bool focused = m_edit->hasFocus();
    const bool failed = !m_error.isEmpty();
    const QColor accent = failed ? theme.error : focused ? theme.secondary : theme.muted();
    paintFieldBox(p, QRectF(0, kLabelTop, width(), kBoxHeight), focused, failed);

    if (m_leading)
        paintKitIcon(
            p, QRectF(kInset, kLabelTop + (kBoxHeight - kIconSize) / 2.0, kIconSize, kIconSize),
            *m_leading, theme.muted());

    const bool floating = isLabelFloating();
    const QColor resting = failed ? theme.error : theme.muted();
    // Passing the edit's x lets the resting label line up with the text, also behind an icon.
    paintFieldLabel(p, width(), m_label, floating, floating ? accent : resting, m_edit->x());

    if (failed) {
        const RoleStyle style = theme.textStyle(TextRole::bodySmall);
        const ElidedText text(m_error, style, std::max<qreal>(40, width() - 2 * kInset),
                              kErrorLines);
        text.paint(p, QPointF(kInset, kLabelTop + kBoxHeight + kErrorGap), theme.error);
    }
}

#include "moc_text_field.cpp"

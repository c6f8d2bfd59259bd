/*
 * Turns a pointer position or a key into a value from m_min to m_max, snapped to equal steps when
 * m_divisions is above 0. Mouse events go through valueAt and keys through _snap; both end in
 * _pick, which stores a changed value and emits valueChanged. A drag is framed by dragStarted and
 * released, while a key that changes the value emits released at once. positionOf goes the other
 * way, from value to x, for painting and for the bubble, a widget on the window that is kept only
 * during a drag with a label function set.
 */
#include "ui/common/kit/step_slider.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/shell/app_theme.h"

namespace {
constexpr qreal kInset = 16;  // the thumb's centre never comes closer to the ends
constexpr qreal kTrack = 4;
constexpr qreal kThumbRadius = 10;
constexpr int kBubbleHeight = 28;
constexpr int kBubblePadding = 10;

// The value label above a dragged thumb: a pill of the thumb's colour with white text.
class Bubble : public QWidget {
public:
    Bubble(QWidget* parent, QColor colour) : QWidget(parent), m_colour(std::move(colour)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        m_font = AppTheme::light().font(TextRole::labelMedium);
    }
    void setText(const QString& text) {
        m_text = text;
        const int w = QFontMetrics(m_font).horizontalAdvance(text) + 2 * kBubblePadding;
        // Never narrower than it is high, so a short text gives a circle; a text 30 wide gives 30
        // + 2 * 10 = 50.
        resize(std::max(w, kBubbleHeight), kBubbleHeight);
        update();
    }
    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_colour);
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.setPen(Qt::white);
        p.setFont(m_font);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QColor m_colour;
    QFont m_font;
    QString m_text;
};
}  // namespace

StepSlider::StepSlider(QWidget* parent) : QWidget(parent) {
    const AppTheme& theme = AppTheme::light();
    m_active = theme.primary;
    m_inactive = theme.divider();
    m_thumb = theme.secondary;
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

// The bubble lives on the window, so it goes with the slider.
StepSlider::~StepSlider() { delete m_bubble; }

// Keeps m_min <= m_max, which std::clamp requires, by raising a lower maximum to the minimum. A
// division count of 0 or less means a continuous slider. The current value is clamped into the new
// range but not snapped to its steps, and no signal is sent.
void StepSlider::setRange(double minimum, double maximum, int divisions) {
    m_min = minimum;
    m_max = std::max(minimum, maximum);
    m_divisions = std::max(0, divisions);
    setValue(m_value);
}

void StepSlider::setValue(double value) {
    // std::clamp would let NaN through, so NaN becomes the minimum.
    m_value = std::isnan(value) ? m_min : std::clamp(value, m_min, m_max);
    _updateAccessible();
    if (m_bubble) _updateBubble();
    update();
}

void StepSlider::setColors(const QColor& active, const QColor& inactive, const QColor& thumb) {
    m_active = active;
    m_inactive = inactive;
    m_thumb = thumb;
    update();
}

void StepSlider::setValueText(std::function<QString(double)> text) {
    m_valueText = std::move(text);
    _updateAccessible();
}

void StepSlider::setValueLabel(std::function<QString(double)> label) {
    m_valueLabel = std::move(label);
    _updateBubble();
}

QString StepSlider::shownValueLabel() const {
    return m_bubble && m_bubble->isVisible() ? static_cast<Bubble*>(m_bubble.data())->text()
                                             : QString();
}

void StepSlider::_updateBubble() {
    if (!m_dragging || !m_valueLabel) {
        delete m_bubble;
        return;
    }
    // As a child of the window, the bubble can stand above the slider without being clipped by it.
    QWidget* host = window();
    if (!m_bubble) {
        m_bubble = new Bubble(host, m_thumb);
        m_bubble->show();
    }
    auto* bubble = static_cast<Bubble*>(m_bubble.data());
    bubble->setText(m_valueLabel(m_value));
    const QPoint thumb = mapTo(host, QPoint(qRound(positionOf(m_value)), 0));
    // Centred on the thumb but kept inside the window: a thumb at 10 and a bubble 50 wide give
    // -15, which becomes 0. The inner max keeps the upper limit from falling below 0 when the
    // bubble is wider than the window.
    const int x = std::clamp(thumb.x() - bubble->width() / 2, 0,
                             std::max(0, host->width() - bubble->width()));
    bubble->move(x, std::max(0, thumb.y() - bubble->height() - 2));
    bubble->raise();
}

void StepSlider::_updateAccessible() {
    if (m_valueText) setAccessibleDescription(m_valueText(m_value));
}

double StepSlider::_snap(double value) const {
    value = std::clamp(value, m_min, m_max);
    // An empty range would make the step 0 and the division below 0 / 0.
    if (m_divisions == 0 || m_max == m_min) return value;
    const double step = (m_max - m_min) / m_divisions;
    // In a range of 0 to 10 with 4 divisions the step is 2.5; a value of 6 gives 2.4, rounds to
    // index 2 and comes back as 5.
    const double index = std::round((value - m_min) / step);
    // The last step is exactly the maximum, never a rounding error next to it.
    return index >= m_divisions ? m_max : m_min + index * step;
}

double StepSlider::valueAt(qreal x) const {
    // At least 1 because it is a divisor; a slider no wider than both insets, 32, would give 0 or
    // less. At a width of 232 the span is 200, so x = 66 gives t = 0.25.
    const qreal span = std::max<qreal>(1, width() - 2 * kInset);
    const double t = std::clamp((x - kInset) / span, 0.0, 1.0);
    return _snap(m_min + t * (m_max - m_min));
}

qreal StepSlider::positionOf(double value) const {
    // Only multiplied here, so 0 will do: in a very narrow slider the thumb rests at the left
    // inset.
    const qreal span = std::max<qreal>(0, width() - 2 * kInset);
    const double t =
        m_max == m_min ? 0 : (std::clamp(value, m_min, m_max) - m_min) / (m_max - m_min);
    return kInset + t * span;
}

void StepSlider::_pick(double value) {
    // Pointer moves within one step snap to the same value and stop here, so they emit nothing.
    if (value == m_value) return;
    setValue(value);
    Q_EMIT valueChanged(m_value);
}

void StepSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    m_dragging = true;
    Q_EMIT dragStarted();
    _pick(valueAt(event->position().x()));
    // Needed even after _pick, which skips an unchanged value, and setValue only refreshes a
    // bubble that already exists. This call creates it.
    _updateBubble();
}

void StepSlider::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) _pick(valueAt(event->position().x()));
}

void StepSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging || event->button() != Qt::LeftButton) return;
    // Takes the final position first, so a last valueChanged comes before released.
    _pick(valueAt(event->position().x()));
    m_dragging = false;
    _updateBubble();
    // The halo depends on m_dragging, so a repaint is due even if the value stayed the same.
    update();
    // Sent at the end of a drag even when the value did not change, unlike for keys.
    Q_EMIT released(m_value);
}

void StepSlider::keyPressEvent(QKeyEvent* event) {
    // Without divisions a key moves the value by a hundredth of the range, 0.1 for 0 to 10.
    const double step = m_divisions > 0 ? (m_max - m_min) / m_divisions : (m_max - m_min) / 100;
    double target = m_value;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            target = m_value - step;
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            target = m_value + step;
            break;
        case Qt::Key_Home:
            target = m_min;
            break;
        case Qt::Key_End:
            target = m_max;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    const double before = m_value;
    // _snap also clamps, so a step past an end lands on that end; a further press there changes
    // nothing and emits neither signal.
    _pick(_snap(target));
    if (m_value != before) Q_EMIT released(m_value);
}

void StepSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal cy = height() / 2.0;
    const qreal x = positionOf(m_value);
    const qreal left = kInset, right = width() - kInset;
    QColor active = m_active, inactive = m_inactive, thumb = m_thumb;
    if (!isEnabled()) {
        // When disabled, both parts of the track share one colour and only the thumb marks the
        // value.
        active = inactive;
        thumb = AppTheme::light().outline;
    }
    // Painted from back to front: the whole track, the active part over it up to the thumb, the
    // halo, then the thumb.
    p.setPen(Qt::NoPen);
    p.setBrush(inactive);
    p.drawRoundedRect(QRectF(left, cy - kTrack / 2, right - left, kTrack), kTrack / 2, kTrack / 2);
    p.setBrush(active);
    p.drawRoundedRect(QRectF(left, cy - kTrack / 2, x - left, kTrack), kTrack / 2, kTrack / 2);
    if (hasFocus() || m_dragging) {
        QColor halo = thumb;
        halo.setAlphaF(0.12f);
        p.setBrush(halo);
        p.drawEllipse(QPointF(x, cy), kThumbRadius * 2, kThumbRadius * 2);
    }
    p.setBrush(thumb);
    p.drawEllipse(QPointF(x, cy), kThumbRadius, kThumbRadius);
}

#include "moc_step_slider.cpp"

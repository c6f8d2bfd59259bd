/*
 * Shows a pill-shaped row of buttons of which at most one is checked. The control paints the pill,
 * the chosen segment's fill, the outline and the dividers; the buttons lie above and paint their
 * pressed tint, tick and label. A click goes through setCurrentIndex(), which sets the checked
 * state of every button, and then emits chosen(); a call to setCurrentIndex() from code emits
 * nothing.
 */
#include "ui/common/kit/segmented_control.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/common/kit/icons.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kSegmentHeight = 40;
constexpr qreal kSegmentTick = 18;
constexpr qreal kSegmentTickGap = 8;

class SegmentItem : public QAbstractButton {
public:
    // `checkmark` points at the control's own flag, so one change reaches all segments; it must
    // stay valid as long as the button is used.
    SegmentItem(bool* checkmark, QWidget* parent)
        : QAbstractButton(parent), m_checkmark(checkmark) {
        setCheckable(true);
        // An exclusive group would not let its last checked button be unchecked, which index -1
        // needs.
        setAutoExclusive(false);
        setFont(AppTheme::light().font(TextRole::labelLarge));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        const QFontMetricsF fm(font());
        // Room for the tick is counted in unchecked segments too, so choosing one does not change
        // widths: a 50 px label asks for 50 + 24 + 26 = 100.
        return {static_cast<int>(std::ceil(fm.horizontalAdvance(text()) + 24 +
                                           (*m_checkmark ? kSegmentTick + kSegmentTickGap : 0))),
                kSegmentHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::light();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor color = isChecked() ? theme.onPrimaryContainer : theme.text;
        if (!isEnabled()) color.setAlphaF(0.38f);
        if (isDown()) p.fillRect(rect(), theme.focusHighlight());
        const QFontMetricsF fm(font());
        const bool tick = *m_checkmark && isChecked();
        const qreal textWidth = std::min<qreal>(fm.horizontalAdvance(text()), width() - 16);
        const qreal contentWidth = textWidth + (tick ? kSegmentTick + kSegmentTickGap : 0);
        // Tick and label are centred as one group: in 120 px a 50 px label with its tick is 76
        // wide, so the tick starts at 22 and the label at 48.
        qreal x = (width() - contentWidth) / 2;
        if (tick) {
            paintKitIcon(p, QRectF(x, (height() - kSegmentTick) / 2, kSegmentTick, kSegmentTick),
                         KitIcon::check, color);
            x += kSegmentTick + kSegmentTickGap;
        }
        p.setPen(color);
        p.setFont(font());
        p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(text(), Qt::ElideRight, textWidth + 1));
    }

private:
    bool* m_checkmark;
};

}  // namespace

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    // The margin leaves room for the outline, and the 1 px spacing is where the dividers are
    // drawn.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

void SegmentedControl::setSegments(const QList<Segment>& segments) {
    qDeleteAll(m_buttons);
    m_buttons.clear();
    // New segments start with none chosen, so the caller sets the index again afterwards.
    m_current = -1;
    for (const Segment& s : segments) {
        auto* button = new SegmentItem(&m_checkmark, this);
        button->setObjectName(s.key);
        button->setText(s.label);
        const int index = static_cast<int>(m_buttons.size());
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            // Qt has already toggled the clicked button, so this checks it again when it was the
            // chosen one; chosen() is emitted in that case too.
            setCurrentIndex(index);
            Q_EMIT chosen(index);
        });
        layout()->addWidget(button);
        m_buttons.append(button);
    }
    updateGeometry();
    update();
}

void SegmentedControl::setLabels(const QStringList& labels) {
    // Surplus labels are ignored and buttons without a new label keep theirs; the selection stays.
    for (int i = 0; i < std::min<int>(labels.size(), m_buttons.size()); ++i)
        m_buttons[i]->setText(labels[i]);
    updateGeometry();
}

void SegmentedControl::setCurrentIndex(int index) {
    m_current = index >= 0 && index < count() ? index : -1;
    for (int i = 0; i < count(); ++i) m_buttons[i]->setChecked(i == m_current);
    update();
}

void SegmentedControl::setShowCheckmark(bool show) {
    m_checkmark = show;
    updateGeometry();
    update();
}

QSize SegmentedControl::sizeHint() const {
    int w = 2;
    for (QAbstractButton* b : m_buttons) w += b->sizeHint().width() + 1;
    return {w, kSegmentHeight + 2};
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::light();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the 1 px outline covers whole pixels and is not cut at the widget's
    // edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    QPainterPath pill;
    pill.addRoundedRect(box, radius, radius);
    p.setClipPath(pill);
    p.fillRect(rect(), theme.surface);
    if (m_current >= 0) p.fillRect(m_buttons[m_current]->geometry(), theme.primaryContainer);
    // The clip keeps the square fills inside the round ends; left on, it would cut off the outer
    // half of the outline.
    p.setClipping(false);
    p.setPen(QPen(theme.outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, radius, radius);
    for (int i = 1; i < count(); ++i) {
        // The middle of the gap: a button starting at 42 has its gap at pixel 41, so the line runs
        // at 41.5.
        const qreal x = m_buttons[i]->geometry().left() - 0.5;
        p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
    }
}

#include "moc_segmented_control.cpp"

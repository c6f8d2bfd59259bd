#include "ui/common/kit/snack_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/gesture_recognizer.h"
#include "ui/shell/app_theme.h"

namespace {
constexpr int kPadH = 16;
constexpr int kPadV = 14;
// Room kept above and below the action, whose button is taller than a line of text.
constexpr int kActionPadV = 4;
}  // namespace

SnackBar::SnackBar(const QString& text, const QString& actionLabel, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("snack-bar"));
    setAttribute(Qt::WA_TranslucentBackground);
    const AppTheme& theme = AppTheme::light();
    auto* row = new QHBoxLayout(this);
    // No vertical margins: the text and the action are each centred on the bar's middle line
    // (heightForWidth keeps the room around them).
    row->setContentsMargins(kPadH, 0, actionLabel.isEmpty() ? kPadH : 8, 0);
    row->setSpacing(8);
    m_label = new ElidedLabel(text, TextRole::bodyMedium);
    m_label->setColor(Qt::white);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    if (!actionLabel.isEmpty()) {
        m_action = new QPushButton(actionLabel);
        m_action->setObjectName(QStringLiteral("snack-action"));
        m_action->setFont(theme.font(TextRole::labelLarge));
        m_action->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 6px 12px; }")
                                    .arg(theme.primary.name()));
        m_action->setCursor(Qt::PointingHandCursor);
        connect(m_action, &QPushButton::clicked, this, &SnackBar::actionTriggered);
        row->addWidget(m_action, 0, Qt::AlignVCenter);
    }
    // A swipe down or sideways takes the snack away.
    auto* gestures = new GestureRecognizer(this);
    gestures->setLongPressEnabled(false);
    connect(gestures, &GestureRecognizer::dragEnded, this, [this](QPointF velocity) {
        if (velocity.y() > 300 || std::abs(velocity.x()) > 300) Q_EMIT swipedAway();
    });
}

QString SnackBar::text() const { return m_label->text(); }

int SnackBar::heightForWidth(int width) const {
    int labelWidth = width - 2 * kPadH;
    if (m_action) labelWidth -= m_action->sizeHint().width() + 8 - kPadH + 8;
    int height = std::max(48, m_label->heightForWidth(std::max(40, labelWidth)) + 2 * kPadV);
    if (m_action) height = std::max(height, m_action->sizeHint().height() + 2 * kActionPadV);
    return height;
}

void SnackBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::light().brandBar);
    p.drawRoundedRect(QRectF(rect()), AppTheme::kSnackRadius, AppTheme::kSnackRadius);
}

#include "moc_snack_bar.cpp"

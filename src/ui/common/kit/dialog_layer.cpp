#include "ui/common/kit/dialog_layer.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/flow_layout.h"
#include "ui/common/kit/surface_panel.h"
#include "ui/shell/app_theme.h"

namespace {
constexpr int kPadding = 24;
constexpr int kSideGap = 40;
constexpr int kVerticalGap = 24;
constexpr int kMinWidth = 280;
}  // namespace

DialogLayer::DialogLayer(const QString& title, QWidget* parent) : OverlayLayer(parent) {
    m_card = new SurfacePanel(AppTheme::kDialogRadius, SurfacePanel::Corners::all);
    m_card->setObjectName(QStringLiteral("dialog"));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(16);

    m_title = new ElidedLabel(title, TextRole::headlineSmall);
    m_title->setVisible(!title.isEmpty());
    column->addWidget(m_title);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The first control of the body gets the focus, not the area around it.
    scroll->setFocusPolicy(Qt::NoFocus);
    m_bodyHolder = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_bodyHolder);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_bodyHolder);
    scroll->setVisible(false);
    // Its own minimum (room for both scroll bars) would outgrow a one-line body and take the
    // room of the buttons; layoutPanel gives it the body's height.
    scroll->setMinimumHeight(1);
    m_scroll = scroll;
    column->addWidget(scroll, 1);

    m_buttons = new QWidget;
    m_buttonRow = new FlowLayout(m_buttons, 8, 8);
    m_buttonRow->setRowAlignment(Qt::AlignRight);
    // Buttons that do not fit in one row share the rows evenly: the confirm button never
    // stands alone on the last one.
    m_buttonRow->setBalanced(true);
    m_buttons->setVisible(false);
    // The gap above the buttons opens with the first button, so a dialog without buttons
    // gives its body all the room that layoutPanel counted.
    m_buttonGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addItem(m_buttonGap);
    column->addWidget(m_buttons);
    setPanel(m_card);
}

QString DialogLayer::title() const { return m_title->text(); }

void DialogLayer::setText(const QString& text) {
    auto* label = new ElidedLabel(text, TextRole::bodyMedium);
    label->setColor(AppTheme::light().muted());
    setBody(label);
}

void DialogLayer::setBody(QWidget* body) {
    delete m_body;
    m_body = body;
    m_bodyLayout->addWidget(body);
    m_scroll->setVisible(true);
    layoutPanel();
}

void DialogLayer::setContentWidth(int width) {
    m_contentWidth = width;
    layoutPanel();
}

void DialogLayer::setMaxHeightFraction(double fraction) {
    m_maxHeightFraction = fraction;
    layoutPanel();
}

void DialogLayer::setKeepsHeight(bool keeps) {
    m_keepsHeight = keeps;
    m_tallest = 0;
    layoutPanel();
}

void DialogLayer::addAction(QAbstractButton* button, const QVariant& result) {
    connect(button, &QAbstractButton::clicked, this, [this, result] { close(result); });
    addControl(button);
}

void DialogLayer::addControl(QWidget* control) {
    m_buttonRow->addWidget(control);
    m_buttonGap->changeSize(0, 8, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_card->layout()->invalidate();
    m_buttons->setVisible(true);
    layoutPanel();
}

void DialogLayer::layoutPanel() {
    const QRect area = rect();
    int width = m_contentWidth > 0 ? m_contentWidth + 2 * kPadding
                                   : std::min(kMaxWidth, area.width() - 2 * kSideGap);
    width = std::max(std::min(kMinWidth, area.width() - 16), width);
    width = std::min(width, area.width());
    // The body's natural height at this width, capped by the window.
    const int inner = width - 2 * kPadding;
    int height = 2 * kPadding;
    int parts = 0;
    if (m_title->isVisibleTo(m_card)) {
        height += m_title->heightForWidth(inner);
        ++parts;
    }
    if (m_body) {
        const int bodyHeight = m_body->hasHeightForWidth() ? m_body->heightForWidth(inner)
                                                           : m_body->sizeHint().height();
        height += bodyHeight;
        ++parts;
    }
    if (m_buttons->isVisibleTo(m_card)) {
        height += m_buttonRow->heightForWidth(inner) + 8;
        ++parts;
    }
    height += 16 * std::max(0, parts - 1);
    // Counted once the layer stands on its window (before, its size is not the window's).
    if (m_keepsHeight && parentWidget()) {
        m_tallest = std::max(m_tallest, height);
        height = m_tallest;
    }
    height = std::min(height, area.height() - 2 * kVerticalGap);
    if (m_maxHeightFraction > 0)
        height = std::min(height, static_cast<int>(area.height() * m_maxHeightFraction));
    m_card->setGeometry((area.width() - width) / 2, (area.height() - height) / 2, width, height);
}

#include "moc_dialog_layer.cpp"

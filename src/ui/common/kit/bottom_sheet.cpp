/*
 * Places a panel on the bottom edge of its overlay and changes its height or position as drags,
 * wheel turns and content changes come in. The setters store the height rule of one mode and call
 * `layoutPanel`, which works out the geometry from the stored state alone. A drag runs through
 * `_dragStarted`, `_dragMoved` and `_dragEnded` in that order: the start height is recorded, each
 * move is split into a new height and a pull below the lowest height, and the end closes the sheet
 * or lets it return. Wheel events of followed viewports pass through `eventFilter`, which can
 * spend them on the sheet in place of the content.
 */
#include "ui/common/kit/bottom_sheet.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "ui/common/kit/gesture_recognizer.h"
#include "ui/common/kit/snack_host.h"
#include "ui/common/kit/surface_panel.h"
#include "ui/shell/app_theme.h"

namespace {
constexpr qreal kRadius = 24;
constexpr qreal kFlingClose = 700;  // px/s downwards
// A wheel notch without a pixel delta moves the sheet this far.
constexpr qreal kWheelStep = 48;
}  // namespace

BottomSheet::BottomSheet(QWidget* parent) : OverlayLayer(parent) {
    m_panel = new SurfacePanel(kRadius, SurfacePanel::Corners::top);
    m_panel->setObjectName(QStringLiteral("bottom-sheet"));
    m_layout = new QVBoxLayout(m_panel);
    m_layout->setContentsMargins(0, 12, 0, 0);
    m_layout->setSpacing(0);
    m_snacks = new SnackHost(m_panel);
    m_gestures = new GestureRecognizer(m_panel);
    m_gestures->setLongPressEnabled(false);
    m_gestures->setDragAxes(Qt::Vertical);
    connect(m_gestures, &GestureRecognizer::dragStarted, this, [this] { _dragStarted(); });
    connect(m_gestures, &GestureRecognizer::dragMoved, this, &BottomSheet::_dragMoved);
    connect(m_gestures, &GestureRecognizer::dragEnded, this, &BottomSheet::_dragEnded);
    m_panel->installEventFilter(this);
    setPanel(m_panel);
}

void BottomSheet::followScroll(QAbstractScrollArea* area) {
    if (!area) return;
    // A scroll area receives its wheel events on the viewport, so the filter sits there and not on
    // the area itself.
    m_followed.append(area->viewport());
    area->viewport()->installEventFilter(this);
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
    // The content's size hint changed: a fitted sheet takes its new height.
    if (watched == m_panel && event->type() == QEvent::LayoutRequest && m_mode == Mode::fitted)
        layoutPanel();
    if (event->type() == QEvent::Wheel && m_mode == Mode::draggable && height() > 0 &&
        m_followed.contains(qobject_cast<QWidget*>(watched))) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        auto* area = qobject_cast<QAbstractScrollArea*>(static_cast<QWidget*>(watched)->parent());
        // A pixel delta is used as it is; otherwise 120 angle units make one notch, so an angle
        // delta of -240 gives a `dy` of -96.
        const qreal dy = !wheel->pixelDelta().isNull()
                             ? wheel->pixelDelta().y()
                             : wheel->angleDelta().y() / 120.0 * kWheelStep;
        const bool atTop =
            !area || area->verticalScrollBar()->value() <= area->verticalScrollBar()->minimum();
        // Turned away from the user (dy < 0) the content moves on: the sheet rises first.
        if ((dy < 0 && m_fraction < m_max) || (dy > 0 && atTop && m_fraction > m_min)) {
            // In an overlay 800 high a `dy` of -96 adds 0.12, taking 0.5 to 0.62. Returning true
            // keeps the event from the scroll area, so sheet and content do not move on the same
            // turn.
            setFraction(m_fraction - dy / height());
            return true;
        }
    }
    return OverlayLayer::eventFilter(watched, event);
}

void BottomSheet::setContent(QWidget* content) {
    // The previous content is destroyed here, so pointers to it must not be used after this call.
    delete m_content;
    m_content = content;
    m_layout->addWidget(content, 1);
    layoutPanel();
}

void BottomSheet::setMaxWidth(int width) {
    m_maxWidth = width;
    layoutPanel();
}

void BottomSheet::setDraggable(double initial, double min, double max) {
    m_mode = Mode::draggable;
    m_min = min;
    // `std::clamp` needs a range whose upper end is not below its lower one, so a smaller `max` is
    // raised to `min`. An `initial` of 0.2 with a range of 0.25 to 1 starts at 0.25.
    m_max = std::max(min, max);
    m_initial = std::clamp(initial, m_min, m_max);
    m_fraction = m_initial;
    layoutPanel();
}

void BottomSheet::setFixedSheetHeight(int height) {
    m_mode = Mode::fixed;
    m_fixedHeight = height;
    layoutPanel();
}

void BottomSheet::setFitted(double maxFraction) {
    m_mode = Mode::fitted;
    m_maxFraction = maxFraction;
    layoutPanel();
}

double BottomSheet::fraction() const {
    // Measured on the panel, so it holds in all three modes; an overlay without height gives 0
    // instead of a division by zero.
    return height() > 0 ? m_panel->height() / static_cast<double>(height()) : 0;
}

void BottomSheet::setFraction(double fraction) {
    if (m_mode != Mode::draggable) return;
    m_fraction = std::clamp(fraction, m_min, m_max);
    layoutPanel();
}

int BottomSheet::_contentHeight(int width) const {
    if (!m_content) return 0;
    const QMargins m = m_layout->contentsMargins();
    // Content such as wrapped text has a height that depends on its width, so it is asked at the
    // sheet's width; the side margins are 0, so none is subtracted.
    const int h = m_content->hasHeightForWidth() ? m_content->heightForWidth(width)
                                                 : m_content->sizeHint().height();
    return h + m.top() + m.bottom();
}

void BottomSheet::layoutPanel() {
    const QRect area = rect();
    const int width = std::min(m_maxWidth, area.width());
    qreal h = 0;
    switch (m_mode) {
        case Mode::draggable:
            h = area.height() * m_fraction;
            break;
        case Mode::fixed:
            h = std::min(m_fixedHeight, area.height());
            break;
        case Mode::fitted:
            h = std::min<qreal>(_contentHeight(width), area.height() * m_maxFraction);
            break;
    }
    const int height = static_cast<int>(std::round(h));
    // A pull moves the panel down without shrinking it, so its lower part runs past the overlay's
    // edge. At 800 high and a fraction of 0.5 the panel is 400 high at y 400; a pull of 50 puts it
    // at y 450.
    const int y = area.height() - height + static_cast<int>(std::round(m_dragDown));
    m_panel->setGeometry((area.width() - width) / 2, y, width, height);
}

void BottomSheet::_dragStarted() {
    m_dragStartHeight = m_panel->height();
    m_dragDown = 0;
}

void BottomSheet::_dragMoved(QPointF offset) {
    // Example, overlay 800 high, `m_min` 0.25, drag from 400 down by 250: 150 is wanted, the
    // fraction stops at 0.25 (200 pixels) and the other 50 become `m_dragDown`. In the other modes
    // the height stays, so the whole downward move is a pull and an upward one does nothing.
    const qreal wanted = m_dragStartHeight - offset.y();
    qreal lowest = m_dragStartHeight;
    if (m_mode == Mode::draggable && height() > 0) {
        const qreal minH = height() * m_min;
        const qreal maxH = height() * m_max;
        m_fraction = std::clamp(wanted, minH, maxH) / height();
        lowest = minH;
    }
    m_dragDown = std::max<qreal>(0, lowest - wanted);
    layoutPanel();
}

void BottomSheet::_dragEnded(QPointF velocity) {
    const qreal lowest = m_mode == Mode::draggable ? height() * m_min : m_dragStartHeight;
    // With a lowest height of 200 a pull of more than 50 closes. A fling counts only once the
    // sheet is below its lowest height; a fast drag that ends above it just leaves the sheet
    // lower.
    const bool close =
        m_dragCloses && (m_dragDown > lowest / 4 || (velocity.y() > kFlingClose && m_dragDown > 0));
    m_dragDown = 0;
    if (close) {
        // The local `close` hides the method of that name, hence the qualified call.
        OverlayLayer::close();
        return;
    }
    layoutPanel();
}

#include "moc_bottom_sheet.cpp"

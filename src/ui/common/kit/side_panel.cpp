/*
 * Moves a panel and its shadow in and out over the right edge, frame by frame. _slide sets the
 * direction and start time, _step turns the elapsed time into m_shown (0 is out, 1 is fully in)
 * and books the next frame, and layoutPanel places both widgets from m_shown. dismiss stores the
 * result and starts the slide out, whose last step calls close with that result.
 */
#include "ui/common/kit/side_panel.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/common/kit/surface_panel.h"
#include "ui/shell/app_theme.h"

namespace {

// The shadow of a panel raised 12 above the page: a soft gradient along its left side.
constexpr int kShadowWidth = 16;

class Shadow : public QWidget {
public:
    explicit Shadow(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The gradient runs from right to left, so position 0, the darkest, lies against the
        // panel.
        QLinearGradient shade(width(), 0, 0, 0);
        shade.setColorAt(0, QColor(0, 0, 0, 56));
        shade.setColorAt(0.35, QColor(0, 0, 0, 20));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(rect(), shade);
    }
};

double _easeOut(double t) {
    static const QEasingCurve curve(QEasingCurve::OutCubic);
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

}  // namespace

SidePanelLayer::SidePanelLayer(int width, Scheduler* scheduler, QWidget* parent)
    : OverlayLayer(parent),
      m_width(std::max(0, width)),
      m_scheduler(scheduler ? *scheduler : Scheduler::system()),
      m_frame(&m_scheduler) {
    setBarrierColor(Qt::transparent);
    m_shadow = new Shadow(this);
    m_panel = new SurfacePanel(0, SurfacePanel::Corners::none);
    m_panel->setObjectName(QStringLiteral("side-panel"));
    m_layout = new QVBoxLayout(m_panel);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setPanel(m_panel);
    // Comes last because it calls layoutPanel, which needs m_panel and m_shadow to exist.
    _slide(true);
}

void SidePanelLayer::setContent(QWidget* content) {
    // Deleting the old content also takes it out of the layout; on the first call the pointer is
    // null and nothing happens.
    delete m_content;
    m_content = content;
    m_layout->addWidget(content, 1);
}

void SidePanelLayer::dismiss(const QVariant& result) {
    if (m_dismissing || isClosed()) return;
    // Not cleared again, so the first result is the one that close receives.
    m_dismissing = true;
    m_result = result;
    _slide(false);
}

void SidePanelLayer::outsidePressed() {
    if (closesOnOutsideTap()) dismiss();
}

void SidePanelLayer::keyPressEvent(QKeyEvent* event) {
    // Escape ends here even when closesOnBack forbids closing; the base class does not get it.
    if (event->key() == Qt::Key_Escape) {
        if (closesOnBack()) dismiss();
        return;
    }
    OverlayLayer::keyPressEvent(event);
}

void SidePanelLayer::_slide(bool in) {
    // A slide that reverses midway starts from where the panel is.
    const double from = in ? m_shown : 1 - m_shown;
    m_in = in;
    m_slideStart =
        m_scheduler.now() - std::chrono::milliseconds(std::lround(from * double(kSlide.count())));
    m_frame.start(kFrame, [this] { _step(); });
    layoutPanel();
}

void SidePanelLayer::_step() {
    // Late frames can push t above 1; _easeOut clamps it, and the test below then ends the slide.
    const double t = double((m_scheduler.now() - m_slideStart).count()) / double(kSlide.count());
    const double eased = _easeOut(t);
    m_shown = m_in ? eased : 1 - eased;
    layoutPanel();
    if (t < 1) {
        m_frame.start(kFrame, [this] { _step(); });
        return;
    }
    if (!m_in) close(m_result);
}

void SidePanelLayer::layoutPanel() {
    const QRect area = rect();
    const int width = std::min(m_width, area.width());
    const int offset = int(std::lround((1 - m_shown) * width));
    // With a window 1000 wide and a panel of 360, m_shown 0.25 gives an offset of 270 and x = 910;
    // at 1 x is 640, at 0 it is 1000.
    const int x = area.width() - width + offset;
    m_panel->setGeometry(x, 0, width, area.height());
    m_shadow->setGeometry(x - kShadowWidth, 0, kShadowWidth, area.height());
    m_shadow->raise();
    m_panel->raise();
}

#include "moc_side_panel.cpp"

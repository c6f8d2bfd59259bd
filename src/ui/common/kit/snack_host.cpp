#include "ui/common/kit/snack_host.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_bar.h"

namespace {
constexpr const char* kHostProperty = "lunokaSnackHost";
constexpr int kMargin = 16;
constexpr int kMaxWidth = 640;
}  // namespace

SnackHost::SnackHost(QWidget* root, Scheduler* scheduler)
    : QObject(root), m_root(root), m_timeout(scheduler) {
    root->setProperty(kHostProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    root->installEventFilter(this);
}

SnackHost::~SnackHost() {
    if (m_root) m_root->setProperty(kHostProperty, QVariant());
}

SnackHost* SnackHost::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kHostProperty);
        if (v.isValid())
            if (auto* host = qobject_cast<SnackHost*>(v.value<QObject*>())) return host;
    }
    return nullptr;
}

void SnackHost::show(const QString& text, const QString& actionLabel,
                     std::function<void()> onAction) {
    hideCurrent();
    if (!m_root) return;
    auto* snack = new SnackBar(text, actionLabel, m_root);
    m_current = snack;
    connect(snack, &SnackBar::actionTriggered, this, [this, snack, onAction] {
        if (snack == m_current) hideCurrent();
        if (onAction) onAction();
    });
    connect(snack, &SnackBar::swipedAway, this, [this, snack] {
        if (snack == m_current) hideCurrent();
    });
    _place();
    snack->show();
    snack->raise();
    // Dialogs and sheets of the window stay above its snack bar.
    if (OverlayHost* overlays = OverlayHost::of(m_root))
        if (overlays->root() == m_root) overlays->raiseLayers();
    if (actionLabel.isEmpty()) m_timeout.start(kDuration, [this] { hideCurrent(); });
    Q_EMIT snackShown(text);
}

void SnackHost::hideCurrent() {
    m_timeout.stop();
    if (!m_current) return;
    SnackBar* snack = m_current;
    m_current = nullptr;
    snack->hide();
    snack->deleteLater();
    Q_EMIT snackHidden();
}

QString SnackHost::currentText() const { return m_current ? m_current->text() : QString(); }

void SnackHost::_place() {
    if (!m_current || !m_root) return;
    const QRect area = m_root->rect();
    const int width = std::min(kMaxWidth, area.width() - 2 * kMargin);
    const int height = m_current->heightForWidth(width);
    m_current->setGeometry((area.width() - width) / 2, area.height() - kMargin - height, width,
                           height);
}

bool SnackHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_root && event->type() == QEvent::Resize) _place();
    return false;
}

#include "moc_snack_host.cpp"

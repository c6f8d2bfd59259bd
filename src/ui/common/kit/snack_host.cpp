/*
 * Shows one SnackBar at a time over a root widget and lets widgets inside that root find the host.
 * The constructor stores the host in a property of the root, and of() climbs the parents until it
 * meets one. show hides the current snack, then creates, places and raises the new one; the
 * timeout, a swipe and the action all end in hideCurrent. A filter on the root places the snack
 * again after a resize.
 */
#include "ui/common/kit/snack_host.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_bar.h"

namespace {
constexpr const char* kHostProperty = "lunokaSnackHost";
constexpr int kMargin = 16;
constexpr int kMaxWidth = 640;

// Han, kana, Hangul and their punctuation: about a word each.
bool _isWordCharacter(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}
}  // namespace

std::chrono::milliseconds SnackHost::durationFor(const QString& text) {
    qint64 weight = 0;
    // Read as UCS-4, so a character beyond 16 bits counts once and not as two surrogates. 100
    // Latin letters give 7000 ms; 20 give 1400, raised to 4000; 50 Han characters weigh 150, and
    // their 10500 is cut to 10000.
    for (const char32_t c : text.toUcs4()) weight += _isWordCharacter(c) ? 3 : 1;
    return std::clamp<std::chrono::milliseconds>(kPerCharacter * weight, kDuration, kMaxDuration);
}

SnackHost::SnackHost(QWidget* root, Scheduler* scheduler)
    : QObject(root), m_root(root), m_timeout(scheduler) {
    root->setProperty(kHostProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    root->installEventFilter(this);
}

SnackHost::~SnackHost() {
    // Keeps of() from finding a host that is gone; m_root is null if the root went first.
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
        // A replaced snack lives on until its deferred deletion, so a late signal from it must not
        // hide its successor.
        if (snack == m_current) hideCurrent();
        // Runs after the hiding, so a snack that the action itself shows stays.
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
    // hideCurrent has already stopped the previous timer, so a snack with an action has none
    // running.
    if (actionLabel.isEmpty()) m_timeout.start(durationFor(text), [this] { hideCurrent(); });
    Q_EMIT snackShown(text);
}

void SnackHost::hideCurrent() {
    m_timeout.stop();
    if (!m_current) return;
    SnackBar* snack = m_current;
    // Cleared before snackHidden goes out, so a slot may call show or current and find no snack.
    m_current = nullptr;
    snack->hide();
    // Deferred because this can run inside a signal of the snack itself.
    snack->deleteLater();
    Q_EMIT snackHidden();
}

QString SnackHost::currentText() const { return m_current ? m_current->text() : QString(); }

void SnackHost::_place() {
    if (!m_current || !m_root) return;
    const QRect area = m_root->rect();
    // A root 1000 wide gives the full 640, centred at x = 180; one 400 wide gives 368 at x = 16.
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

/*
 * Stacks modal layers as children of one root widget and moves the keyboard focus into and out of
 * them. The host leaves a pointer to itself in a property of the root, and `of` finds it by
 * walking up the parents. Showing a layer triggers showEvent, which notes the old focus and moves
 * it inside; close() gives the focus back, hides the layer, emits closed() and deletes it later.
 * That signal drops the layer from the host's list and completes a waiting exec(), while the event
 * filter on the root keeps open layers at the root's size.
 */
#include "ui/common/kit/overlay_host.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "base/completion.h"
#include "ui/common/kit/keyboard_focus.h"

namespace {
constexpr const char* kHostProperty = "lunokaOverlayHost";
}

OverlayHost::OverlayHost(QWidget* root) : QObject(root), m_root(root) {
    root->setProperty(kHostProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    root->installEventFilter(this);
}

OverlayHost::~OverlayHost() {
    // Keeps `of` from finding a dead host when the host goes before its root; the pointer is null
    // when the root's own destruction deletes this child.
    if (m_root) m_root->setProperty(kHostProperty, QVariant());
}

OverlayHost* OverlayHost::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kHostProperty);
        if (v.isValid())
            if (auto* host = qobject_cast<OverlayHost*>(v.value<QObject*>())) return host;
    }
    return nullptr;
}

void OverlayHost::show(OverlayLayer* layer) {
    layer->setParent(m_root);
    layer->setGeometry(m_root->rect());
    m_layers.append(layer);
    connect(layer, &OverlayLayer::closed, this, [this, layer] {
        m_layers.removeAll(layer);
        m_layers.removeAll(nullptr);
    });
    layer->show();
    layer->raise();
}

QCoro::Task<QVariant> OverlayHost::exec(OverlayLayer* layer) {
    // closed() comes exactly once, also when the layer is deleted without closing.
    Completion<QVariant> done;
    // Connected before show(), so a close that happens while the layer is being shown is not
    // missed.
    connect(layer, &OverlayLayer::closed, layer, [done](const QVariant& v) { done.complete(v); });
    show(layer);
    QVariant value = co_await done;
    co_return value;
}

QList<OverlayLayer*> OverlayHost::layers() const {
    QList<OverlayLayer*> open;
    // A closing layer is marked closed before closed() takes it off the list, so the list can
    // still hold it here, for instance during _giveFocusBack().
    for (const auto& layer : m_layers)
        if (layer && !layer->isClosed()) open.append(layer);
    return open;
}

OverlayLayer* OverlayHost::topLayer() const {
    const auto open = layers();
    return open.isEmpty() ? nullptr : open.last();
}

void OverlayHost::raiseLayers() {
    // Raising from the lowest up leaves the newest on top, so the order among the layers stays.
    for (OverlayLayer* layer : layers()) layer->raise();
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_root) return false;
    if (event->type() == QEvent::Resize)
        for (OverlayLayer* layer : layers()) layer->setGeometry(m_root->rect());
    if (event->type() == QEvent::KeyPress) {
        // A key comes here only when the focused widget and its parents left it.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isActivationKey(key->key(), key->modifiers())) return false;
        auto* button = qobject_cast<QAbstractButton*>(m_root->window()->focusWidget());
        if (!button || !m_root->isAncestorOf(button) || !button->isEnabled() ||
            !button->isVisible())
            return false;
        key->accept();
        // A held key is swallowed on its repeats, so it clicks once and not again and again.
        if (!key->isAutoRepeat()) button->click();
        return true;
    }
    return false;
}

OverlayLayer::OverlayLayer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

OverlayLayer::~OverlayLayer() {
    // Whoever waits for the result is never left hanging.
    if (!m_closed) {
        // Set before the signal, so a slot that calls close() returns at once and isClosed() is
        // already true.
        m_closed = true;
        Q_EMIT closed(QVariant());
    }
}

void OverlayLayer::setBarrierColor(const QColor& color) {
    m_barrier = color;
    update();
}

void OverlayLayer::setPanel(QWidget* panel) {
    m_panel = panel;
    panel->setParent(this);
    // layoutPanel() is pure virtual here, so setPanel() may be called from a subclass's
    // constructor but not from this class's own.
    layoutPanel();
}

void OverlayLayer::close(const QVariant& result) {
    if (m_closed) return;
    m_closed = true;
    // The focus must move before hide(): Qt moves it away from a hidden widget by itself, and
    // _giveFocusBack() would then take it for another's and leave it.
    _giveFocusBack();
    hide();
    Q_EMIT closed(result);
    // Deleted later because close() can run inside an event handler of this layer, such as
    // mousePressEvent().
    deleteLater();
}

void OverlayLayer::outsidePressed() {
    if (m_outsideTap) close();
}

void OverlayLayer::paintEvent(QPaintEvent*) {
    if (m_barrier.alpha() == 0) return;
    QPainter p(this);
    p.fillRect(rect(), m_barrier);
}

void OverlayLayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_panel) layoutPanel();
}

void OverlayLayer::mousePressEvent(QMouseEvent* event) {
    // Presses inside the panel that its children did not take end here too.
    if (m_panel && m_panel->geometry().contains(event->position().toPoint())) return;
    outsidePressed();
}

void OverlayLayer::keyPressEvent(QKeyEvent* event) {
    // Escape ends here even when it does not close the layer. Other keys go to the base class,
    // which ignores them, so they climb to the root, where the host's filter handles Return.
    if (event->key() == Qt::Key_Escape) {
        if (m_back) close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OverlayLayer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Noted at the first show only, so hiding and showing the layer again keeps the original place
    // to return to.
    if (!m_shownOnce) {
        m_shownOnce = true;
        QWidget* had = window()->focusWidget();
        if (had && had != this && !isAncestorOf(had)) m_returnFocus = had;
    }
    focusFirstControl();
}

void OverlayLayer::focusFirstControl() {
    // Focus moves into the layer so keys reach it and not the screen below.
    const auto takes = [this](QWidget* w) {
        // isVisibleTo() asks whether the control would show along with the panel, whatever the
        // state of the widgets above it.
        return w && m_panel && m_panel->isAncestorOf(w) && w->isEnabled() &&
               w->isVisibleTo(m_panel);
    };
    if (takes(m_firstFocus)) {
        m_firstFocus->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_panel) {
        // The first control of the panel that takes focus by tabbing, else the layer.
        for (QWidget* w = m_panel->nextInFocusChain(); w && w != m_panel;
             w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && takes(w)) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    setFocus(Qt::OtherFocusReason);
}

bool OverlayLayer::focusNextPrevChild(bool next) {
    // The controls of the layer in focus-chain order.
    QList<QWidget*> controls;
    // The focus chain is a ring through the whole window, so the walk ends back at this layer and
    // must filter out foreign widgets. Controls with a proxy are left out because the proxy takes
    // their focus.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisible() && !w->focusProxy())
            controls.append(w);
    if (controls.isEmpty()) {
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // From the control that has the keyboard (or that a focus proxy stands for).
    QWidget* now = window()->focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < controls.size(); ++i)
        if (controls[i] == now) at = i;
    const qsizetype count = controls.size();
    // With 3 controls, Tab from index 2 gives (2 + 1) % 3 = 0 and Backtab from 0 gives (0 + 2) % 3
    // = 2. When none has the focus, Tab starts at 0 and Backtab at 2.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    controls[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void OverlayLayer::_giveFocusBack() {
    // Only while the keyboard is still in this layer: another layer may have taken it.
    QWidget* now = window()->focusWidget();
    if (now && now != this && !isAncestorOf(now)) return;
    QWidget* back = m_returnFocus;
    if (back && back->isVisible() && back->isEnabled() && back->window() == window()) {
        back->setFocus(Qt::OtherFocusReason);
        return;
    }
    // What had the keyboard is gone (a row made again): the layer below takes it.
    if (OverlayHost* host = OverlayHost::of(this)) {
        const QList<OverlayLayer*> open = host->layers();
        // From the topmost down, so the nearest visible layer gets the keyboard.
        for (qsizetype i = open.size() - 1; i >= 0; --i)
            if (open[i] != this && open[i]->isVisible()) {
                open[i]->focusFirstControl();
                return;
            }
    }
}

#include "moc_overlay_host.cpp"

/*
 * Marks the control that has the keyboard and turns Return or Enter on an item view into a
 * callback. activateOnEnter hangs an event filter on the view, which tests key presses with
 * isActivationKey and passes on the view's current index.
 */
#include "ui/common/kit/keyboard_focus.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "ui/shell/app_theme.h"

namespace {

class EnterOpens : public QObject {
public:
    EnterOpens(QAbstractItemView& view, std::function<void(const QModelIndex&)> open)
        : QObject(&view), m_view(view), m_open(std::move(open)) {
        view.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_view || event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isActivationKey(key->key(), key->modifiers())) return false;
        key->accept();
        // Repeats of a held key are swallowed here, so they reach neither the callback nor the
        // view's own key handling.
        if (key->isAutoRepeat()) return true;
        const QModelIndex current = m_view.currentIndex();
        if (current.isValid() && m_open) m_open(current);
        return true;
    }

private:
    QAbstractItemView& m_view;
    std::function<void(const QModelIndex&)> m_open;
};

}  // namespace

void paintFocusRing(QPainter& p, const QRectF& rect, qreal radius) {
    const AppTheme& theme = AppTheme::light();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.focusHighlight());
    p.drawRoundedRect(rect, radius, radius);
    p.setPen(QPen(theme.secondary, 2));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so an inset of 1 keeps the 2-wide line inside `rect`; radius
    // 8 becomes 7 to keep the outer corner at 8.
    p.drawRoundedRect(rect.adjusted(1, 1, -1, -1), std::max<qreal>(0, radius - 1),
                      std::max<qreal>(0, radius - 1));
    p.restore();
}

void activateOnEnter(QAbstractItemView& view, std::function<void(const QModelIndex&)> open) {
    // The view is the filter's parent and deletes it.
    new EnterOpens(view, std::move(open));
}

bool isActivationKey(int key, Qt::KeyboardModifiers modifiers) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // Shift and the keypad modifier are not in the mask, so Shift+Return and the keypad's Enter
    // pass.
    return !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

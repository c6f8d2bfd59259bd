/*
 * Stacks screens as children of one widget, with only the top one visible at rest, and lets the
 * caller of push() wait until its screen has closed. Each entry pairs a screen with a closer,
 * which is null for the home screen at index 0. pop(), requestBack(), goHome() and remove() all
 * lead to _close(), which takes the entry out, starts the page change and fires the closer. Closed
 * screens stay in m_dying until _finishTransition() deletes them, and a new change first brings a
 * running one to its end.
 */
#include "ui/shell/navigation_stack.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QVariantAnimation>

#include "base/completion.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"

NavigationStack::NavigationStack(QWidget* parent) : QWidget(parent) {
    // It takes the keys when no screen does (Escape), never by Tab: it shows no mark of them.
    setFocusPolicy(Qt::ClickFocus);
}

NavigationStack::~NavigationStack() {
    if (m_animation) m_animation->stop();
    // Every waiting push completes; the screens go with the stack.
    const auto entries = m_entries;
    // Emptied before the closers fire, so code that resumes here finds no screens on the stack.
    m_entries.clear();
    for (const Entry& e : entries)
        if (e.closer) e.closer->fire();
}

// A widget outside the stack, such as a bar beside it, is no descendant of it and gets it from the
// window's context, if it was provided there.
NavigationStack* NavigationStack::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* stack = qobject_cast<const NavigationStack*>(w))
            return const_cast<NavigationStack*>(stack);
    if (AppContext* context = AppContext::find(widget)) return context->find<NavigationStack>();
    return nullptr;
}

QWidget* NavigationStack::top() const {
    return m_entries.isEmpty() ? nullptr : m_entries.last().screen.data();
}

QWidget* NavigationStack::screenAt(int index) const {
    return index >= 0 && index < m_entries.size() ? m_entries[index].screen.data() : nullptr;
}

bool NavigationStack::isAnimating() const {
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void NavigationStack::_add(QWidget* screen, NavigationCloser* closer) {
    // Setting a parent styles the screen's whole tree again (the application's style sheet);
    // a screen made as the stack's child is not styled twice.
    if (screen->parentWidget() != this) screen->setParent(this);
    screen->setGeometry(rect());
    m_entries.append({screen, closer});
    // A screen deleted by someone else counts as closed.
    connect(screen, &QObject::destroyed, this, [this, closer] {
        // The entry is found by its closer, since the screen is already being destroyed. Home is
        // the one entry with a null closer, so it is found as well.
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].closer == closer) {
                m_entries.removeAt(i);
                if (closer) {
                    closer->fire();
                    closer->deleteLater();
                }
                if (QWidget* t = top()) t->show();
                Q_EMIT topChanged(top());
                return;
            }
    });
}

// Works only on an empty stack; a later call changes nothing and does not take over the screen.
void NavigationStack::setHome(QWidget* screen) {
    if (!m_entries.isEmpty()) return;
    _add(screen, nullptr);
    screen->show();
    Q_EMIT topChanged(screen);
}

// A QCoro task starts at once, so the screen is already in place when push() returns its task;
// only the wait at the end suspends.
QCoro::Task<> NavigationStack::push(QWidget* screen) {
    auto* closer = new NavigationCloser(this);
    // Read before _add(), after which top() is the new screen.
    QWidget* outgoing = top();
    _add(screen, closer);
    _transition(screen, outgoing, true);
    Q_EMIT topChanged(screen);
    Completion<> done;
    connect(closer, &NavigationCloser::closed, this, [done] { done.complete(); });
    co_await done;
}

bool NavigationStack::pop() {
    if (m_entries.size() < 2) return false;
    _close(static_cast<int>(m_entries.size()) - 1);
    return true;
}

// The screen may refuse through BackHandler; pop(), goHome() and remove() do not ask it. A refusal
// returns false just as being at home does.
bool NavigationStack::requestBack() {
    if (m_entries.size() < 2) return false;
    if (auto* handler = dynamic_cast<BackHandler*>(top()))
        if (!handler->allowBack()) return false;
    return pop();
}

// With home, A and B, B closes towards A, then A closes towards home. The second change cuts the
// first short, so only the last one is seen.
void NavigationStack::goHome() {
    while (m_entries.size() > 1) _close(static_cast<int>(m_entries.size()) - 1);
}

bool NavigationStack::remove(QWidget* screen) {
    // Starts at 1, so home cannot be removed.
    for (int i = 1; i < m_entries.size(); ++i)
        if (m_entries[i].screen == screen) {
            _close(i);
            return true;
        }
    return false;
}

void NavigationStack::_close(int index) {
    const Entry entry = m_entries.takeAt(index);
    QWidget* screen = entry.screen;
    // The deletion to come is the stack's own and must not be handled as one from outside.
    if (screen) disconnect(screen, &QObject::destroyed, this, nullptr);
    // takeAt() has already shortened the list: of three entries, index 2 was the top and the size
    // is now 2.
    const bool wasTop = index == m_entries.size();
    // The screen joins m_dying only after _transition(), which may finish an earlier change and
    // delete all that is listed; listed sooner, this screen would go before its own animation.
    if (screen) {
        if (wasTop)
            _transition(top(), screen, false);
        else
            screen->hide();
        // Deleted once its change has run (at once when there is none).
        m_dying.append(screen);
    }
    if (wasTop) Q_EMIT topChanged(top());
    if (screen) Q_EMIT screenClosed(screen);
    if (entry.closer) {
        // Fired after the entry is out and the signals are sent, so the resumed caller of push()
        // sees the new top.
        entry.closer->fire();
        entry.closer->deleteLater();
    }
    // With no animation running nothing else would clean up, as when a covered screen is removed.
    if (!isAnimating()) _finishTransition();
}

void NavigationStack::_transition(QWidget* incoming, QWidget* outgoing, bool forward) {
    if (m_animation) {
        // An animation stopped before its end does not emit finished(), so its clean-up is called
        // by hand.
        m_animation->stop();
        _finishTransition();
    }
    // The moving page is the new one going forward, the closing one going back.
    QWidget* moving = forward ? incoming : outgoing;
    if (incoming) {
        incoming->setGeometry(rect());
        incoming->show();
    }
    if (!forward && incoming && outgoing) outgoing->raise();
    if (forward && incoming) incoming->raise();
    // Without two screens or with animation off, the change jumps to its end state.
    if (!m_animated || !moving || !outgoing || !incoming) {
        _finishTransition();
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(moving);
    moving->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(AppTheme::kPageTransitionMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(forward ? 0.0 : 1.0);
    animation->setEndValue(forward ? 1.0 : 0.0);
    QPointer<QWidget> guard(moving);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, guard, effect](const QVariant& v) {
                if (!guard) return;
                // The value drives both opacity and shift: 0.5 is half opaque and 16 pixels to the
                // right. Going back it runs from 1 to 0, so the page fades while moving out to 32.
                const double t = v.toDouble();
                effect->setOpacity(t);
                guard->move(static_cast<int>(std::round((1 - t) * AppTheme::kPageTransitionShift)),
                            0);
            });
    connect(animation, &QVariantAnimation::finished, this, [this] { _finishTransition(); });
    m_animation = animation;
    effect->setOpacity(forward ? 0 : 1);
    if (forward) moving->move(static_cast<int>(AppTheme::kPageTransitionShift), 0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Puts every screen into its resting state, whether or not a change ran, so repeated calls do no
// harm.
void NavigationStack::_finishTransition() {
    // The keys of a screen that goes out of sight go to the screen on top, before Qt hands them
    // to whatever comes next in the window's focus chain (a control of some other screen).
    QWidget* focus = window()->focusWidget();
    const auto holds = [focus](QWidget* screen) {
        return screen && focus && (screen == focus || screen->isAncestorOf(focus));
    };
    bool leaving = false;
    for (const Entry& e : m_entries)
        if (e.screen != top() && holds(e.screen)) leaving = true;
    for (const auto& screen : m_dying)
        if (holds(screen)) leaving = true;
    if (leaving) {
        // If the top screen takes no focus, the stack does, and Escape still arrives in
        // keyPressEvent().
        if (QWidget* t = top(); t && t->focusPolicy() != Qt::NoFocus)
            t->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
    for (const Entry& e : m_entries)
        if (e.screen) {
            // Removing the effect also deletes it.
            e.screen->setGraphicsEffect(nullptr);
            e.screen->setGeometry(rect());
            e.screen->setVisible(e.screen == top());
        }
    // The list is emptied first, so a call nested in hide() finds nothing to delete again.
    // deleteLater() lets a screen close itself from its own event handler.
    const auto dying = m_dying;
    m_dying.clear();
    for (const auto& screen : dying)
        if (screen) {
            screen->hide();
            screen->deleteLater();
        }
}

void NavigationStack::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the size changes, so a page in mid-slide keeps its position.
    for (const Entry& e : m_entries)
        if (e.screen) e.screen->resize(size());
}

void NavigationStack::keyPressEvent(QKeyEvent* event) {
    // When going back is refused or impossible, Escape passes on to the base class like other
    // keys.
    if (event->key() == Qt::Key_Escape && requestBack()) return;
    QWidget::keyPressEvent(event);
}

#include "moc_navigation_stack.cpp"

#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// Signals once that a pushed screen has closed; what a push waits for.
class NavigationCloser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void fire() {
        if (m_fired) return;
        m_fired = true;
        Q_EMIT closed();
    }
Q_SIGNALS:
    void closed();

private:
    bool m_fired = false;
};

// A full-page screen that wants a say when the user asks to go back (Escape, a back button).
class BackHandler {
public:
    virtual ~BackHandler() = default;
    // False keeps the screen open; the screen may then do its own thing (close a menu).
    virtual bool allowBack() = 0;
};

// A full-page screen that writes what it holds when the program is asked to end (a reading
// screen: its place and reading time). The exit waits for each such screen on the stack.
class ExitHandler {
public:
    virtual ~ExitHandler() = default;
    // Completes within the screen's own bound, failures swallowed; always true: the exit goes
    // ahead. The screen may be destroyed while it runs, so it holds nothing of the screen.
    virtual QCoro::Task<bool> onExitRequested() = 0;
};

// The window's stack of full-page screens, the first one (the home screen) at the bottom.
// Only the top screen is shown. A push brings the new screen in with the fade-forward change
// (it fades in while moving in slightly from the right); closing runs it backwards. A push
// completes when its screen is closed: popped, taken off by goHome, or the stack destroyed.
// Closed screens are deleted once their change has run. The keys of a screen that goes out of
// sight go to the new top screen (to the stack when that takes no focus).
class NavigationStack : public QWidget {
    Q_OBJECT
public:
    explicit NavigationStack(QWidget* parent = nullptr);
    ~NavigationStack() override;

    // The stack of the window that holds `widget`: its nearest ancestor stack, else the one in
    // its application context; null when there is none.
    static NavigationStack* of(const QWidget* widget);

    // Page changes animate (default) or happen at once.
    void setAnimated(bool animated) { m_animated = animated; }
    // The bottom screen, shown at once; only while the stack is empty.
    void setHome(QWidget* screen);
    // Puts a screen on top (the stack takes it over); completes when that screen is closed.
    QCoro::Task<> push(QWidget* screen);
    // Closes the top screen unless it is the only one; false when nothing was closed.
    bool pop();
    // Pops the top screen if it allows going back (BackHandler); false when it stays.
    bool requestBack();
    // Closes every screen above the first, top first, without asking them.
    void goHome();
    // Closes one screen wherever it stands (never the home screen).
    bool remove(QWidget* screen);

    int depth() const { return static_cast<int>(m_entries.size()); }
    QWidget* top() const;
    QWidget* screenAt(int index) const;
    bool isAnimating() const;

Q_SIGNALS:
    void screenClosed(QWidget* screen);
    void topChanged(QWidget* screen);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> screen;
        NavigationCloser* closer = nullptr;
    };

    void _add(QWidget* screen, NavigationCloser* closer);
    void _close(int index);
    void _transition(QWidget* incoming, QWidget* outgoing, bool forward);
    void _finishTransition();

    QList<Entry> m_entries;
    bool m_animated = true;
    QPointer<QVariantAnimation> m_animation;
    QList<QPointer<QWidget>> m_dying;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// Runs `onChange` when `widget` is shown and whenever the window it is shown in (another
// top-level widget than itself) changes size; it follows the widget into another window. For
// looks that depend on the window's width rather than the widget's own.
class WindowSizeWatch : public QObject {
public:
    WindowSizeWatch(QWidget* widget, std::function<void()> onChange);
    ~WindowSizeWatch() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_widget;
    QPointer<QWidget> m_window;
    std::function<void()> m_onChange;
};

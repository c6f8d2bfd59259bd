#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class OverlayLayer;

// The layers above a window's screens: modal dialogs and sheets live here as child widgets of
// the window's root widget, the newest on top, each covering the whole root with its barrier.
// One host per root; widgets below the root find it with `of`.
//
// Return or Enter that no widget of the root took clicks the focused button (a kit button, a
// row, a dialog's action): outside a QDialog Qt's buttons answer only to Space.
class OverlayHost : public QObject {
    Q_OBJECT
public:
    // Becomes the host of `root` (the window's central widget or the window itself).
    explicit OverlayHost(QWidget* root);
    ~OverlayHost() override;

    // The host of the window that holds `widget`, or null when there is none.
    static OverlayHost* of(const QWidget* widget);

    QWidget* root() const { return m_root; }
    // Shows the layer on top (the host takes it over) and completes with its result when it
    // closes: the value given to close(), or an invalid QVariant when dismissed.
    QCoro::Task<QVariant> exec(OverlayLayer* layer);
    // Shows the layer on top without waiting.
    void show(OverlayLayer* layer);
    // Open layers, the lowest first.
    QList<OverlayLayer*> layers() const;
    OverlayLayer* topLayer() const;
    // Keeps every layer above `widget` (snack bars and screens stay below).
    void raiseLayers();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_root;
    QList<QPointer<OverlayLayer>> m_layers;
};

// One modal layer: a barrier over the whole root and a panel placed on it by the subclass.
// A press on the barrier (outside the panel) closes it when `closesOnOutsideTap`; Escape (the
// back action) closes it when `closesOnBack`. Keyboard focus stays inside the layer: shown, it
// goes to the first control (`setFirstFocus`, else the panel's first control that takes focus
// by tabbing); closed, it goes back to the widget that had it when the layer came (else to the
// layer below, else where Qt moves it), so the keys never land on a screen under a sheet.
class OverlayLayer : public QWidget {
    Q_OBJECT
public:
    explicit OverlayLayer(QWidget* parent = nullptr);
    ~OverlayLayer() override;

    void setBarrierColor(const QColor& color);
    QColor barrierColor() const { return m_barrier; }
    void setClosesOnOutsideTap(bool closes) { m_outsideTap = closes; }
    bool closesOnOutsideTap() const { return m_outsideTap; }
    void setClosesOnBack(bool closes) { m_back = closes; }
    bool closesOnBack() const { return m_back; }

    // The panel that holds the content; a press inside it never counts as outside.
    QWidget* panel() const { return m_panel; }
    bool isClosed() const { return m_closed; }
    // The control that takes the keyboard when the layer shows, instead of the panel's first.
    void setFirstFocus(QWidget* widget) { m_firstFocus = widget; }
    // Gives the keyboard to that control (or the first one) now.
    void focusFirstControl();
    // The widget the keyboard goes back to when the layer closes.
    QWidget* returnFocus() const { return m_returnFocus; }

public Q_SLOTS:
    // Closes with a result (invalid: dismissed); later calls do nothing.
    void close(const QVariant& result = {});

Q_SIGNALS:
    void closed(const QVariant& result);

protected:
    void setPanel(QWidget* panel);
    // Places the panel inside the layer's rect; called on every resize.
    virtual void layoutPanel() = 0;
    // A press outside the panel; by default closes when closesOnOutsideTap.
    virtual void outsidePressed();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Tab and Backtab go round the layer's own controls, never to the screen beneath.
    bool focusNextPrevChild(bool next) override;

private:
    void _giveFocusBack();

    QColor m_barrier{0, 0, 0, 138};
    bool m_outsideTap = true;
    bool m_back = true;
    bool m_closed = false;
    bool m_shownOnce = false;
    QWidget* m_panel = nullptr;
    QPointer<QWidget> m_firstFocus;
    QPointer<QWidget> m_returnFocus;
};

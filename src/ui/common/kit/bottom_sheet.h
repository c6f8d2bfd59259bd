#pragma once

#include <QList>
#include <QPointer>

#include "ui/common/kit/overlay_host.h"

class GestureRecognizer;
class QAbstractScrollArea;
class SnackHost;
class SurfacePanel;
class QVBoxLayout;

// A modal sheet that rises from the bottom of the window, at most `maxWidth` wide and centred,
// with rounded top corners and its own snack area (messages shown from inside the sheet appear
// at its bottom and go away with it). Its height is one of:
// - draggable: starts at `initial` of the window height and is dragged between `min` and
//   `max`; it does not snap;
// - fixed: a height in pixels, kept when the window is resized;
// - fitted (default): the content's height, at most `maxFraction` of the window; it follows
//   the content when that asks for another size (updateGeometry).
// Dragging it down past a quarter of its lowest height, or flinging it down, closes it, as do a
// tap outside (unless turned off) and Escape. Scrolling content keeps its own drags.
class BottomSheet : public OverlayLayer {
    Q_OBJECT
public:
    static constexpr int kDefaultMaxWidth = 680;

    explicit BottomSheet(QWidget* parent = nullptr);

    // The sheet takes the content over.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    void setMaxWidth(int width);
    void setDraggable(double initial, double min, double max);
    void setFixedSheetHeight(int height);
    void setFitted(double maxFraction);

    // The sheet's own snack host.
    SnackHost* snackHost() const { return m_snacks; }
    // Current height as a fraction of the window's height.
    double fraction() const;
    // Moves a draggable sheet to a fraction (clamped to its range), as a drag would.
    void setFraction(double fraction);
    // Lets a list inside a draggable sheet scroll with the sheet: the wheel turned on first
    // raises the sheet to its highest and only then moves the content; turned back at the
    // content's top it lowers the sheet to its lowest (never closing it).
    void followScroll(QAbstractScrollArea* area);

protected:
    void layoutPanel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Mode { fitted, draggable, fixed };
    int _contentHeight(int width) const;
    void _dragStarted();
    void _dragMoved(QPointF offset);
    void _dragEnded(QPointF velocity);

    SurfacePanel* m_panel;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    SnackHost* m_snacks;
    GestureRecognizer* m_gestures;
    Mode m_mode = Mode::fitted;
    int m_maxWidth = kDefaultMaxWidth;
    double m_initial = 0.5, m_min = 0.25, m_max = 1.0, m_maxFraction = 0.9;
    int m_fixedHeight = 0;
    double m_fraction = -1;  // draggable: current fraction; -1 until first laid out
    qreal m_dragStartHeight = 0;
    qreal m_dragDown = 0;  // how far the sheet is pulled below its lowest height
    bool m_dragCloses = true;
    QList<QPointer<QWidget>> m_followed;
};

#pragma once

#include <QVariant>
#include <chrono>

#include "base/scheduler.h"
#include "ui/common/kit/overlay_host.h"

class QVBoxLayout;
class SurfacePanel;

// A modal layer with a panel along the window's right edge: `width` wide (at most the
// window's), as high as the window, on the surface colour and raised above what lies beside it
// by a soft shadow. It slides in from one panel width beyond the edge over kSlide on an
// ease-out curve; `dismiss` slides it out the same way and then closes it. A press beside the
// panel and Escape dismiss it too. Its barrier is fully transparent, so what lies under it
// stays visible and undimmed. Animated on the given scheduler (none: the system's).
class SidePanelLayer : public OverlayLayer {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSlide{180};
    static constexpr std::chrono::milliseconds kFrame{16};

    explicit SidePanelLayer(int width, Scheduler* scheduler = nullptr, QWidget* parent = nullptr);

    // The layer takes the content over; it fills the panel.
    void setContent(QWidget* content);
    bool isSliding() const { return m_frame.isActive(); }

public Q_SLOTS:
    // Slides the panel out, then closes with `result`; later calls do nothing.
    void dismiss(const QVariant& result = {});

protected:
    void layoutPanel() override;
    void outsidePressed() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _slide(bool in);
    void _step();

    int m_width;
    Scheduler& m_scheduler;
    SurfacePanel* m_panel;
    QWidget* m_shadow;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    ScheduledCall m_frame;
    std::chrono::milliseconds m_slideStart{0};
    bool m_in = true;
    bool m_dismissing = false;
    double m_shown = 0;
    QVariant m_result;
};

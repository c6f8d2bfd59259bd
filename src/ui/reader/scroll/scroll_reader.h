#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QImage>
#include <QMarginsF>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

#include "base/scheduler.h"
#include "core/model/book_document.h"
#include "core/model/reading_position.h"
#include "reader/layout/text_highlight.h"
#include "ui/reader/handle/reader_hit.h"

class BlockStyler;
class GestureRecognizer;
class PictureCache;
class QScrollBar;
class ScrollReaderState;

// The continuous reading mode: the whole book as one vertical list of its blocks, styled as on
// pages, started at a reading position and scrolled freely by the wheel, the scroll bar or a
// vertical drag. It reports the block and line at its top margin (`onPosition`): while the
// same block stays on top only when a scroll ends, else whenever another block reaches the
// top. Page steps animate for 200 ms. Only the blocks near the view are laid out. The view
// reads nothing but the document it is given; taps and long presses are left to its owner
// (hitAt tells what lies under a point). Time comes from the scheduler.
class ScrollReader : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPageDuration{200};
    static constexpr std::chrono::milliseconds kFrameInterval{16};
    // A wheel scroll ends when no wheel turn followed for this long.
    static constexpr std::chrono::milliseconds kScrollEndDelay{100};

    struct Fields {
        BookDocument document;
        // The styler of the current layout; gives each block its displayed text and style.
        // Never null.
        std::shared_ptr<const BlockStyler> styler;
        // Where the list starts.
        ReadingPosition anchor;
        // A new value (or a new document) starts the list again at `anchor`.
        int jumpSerial = 0;
        // Width of the text column.
        double contentWidth = 0;
        // The page margins: top and bottom frame the list, left is used on both sides.
        QMarginsF margins;
        // A marked stretch of one block, drawn on `highlightColor`.
        std::optional<TextHighlight> highlight;
        QColor highlightColor;
    };

    // `scheduler` defaults to the program's, `pictures` to the shared cache of the reading
    // screens.
    explicit ScrollReader(Fields fields, QWidget* parent = nullptr, Scheduler* scheduler = nullptr,
                          PictureCache* pictures = nullptr);
    ~ScrollReader() override;

    // New fields from the owner. Only a new `jumpSerial` or document starts again at the
    // anchor; a new column width starts again at the block and line at the top; new styles,
    // margins or a highlight lay the blocks out again where they stand.
    void setFields(Fields fields);
    const Fields& fields() const { return m_fields; }

    // Scrolls by 0.9 of the view's height, forward (+1) or back (-1), held at the ends.
    void scrollByPage(int direction);
    // To the end of the book (true) or its start (false).
    void jumpToEdge(bool end);
    // What lies under a point in global coordinates, or none.
    std::optional<ReaderHit> hitAt(QPointF globalPoint) const;

    const ScrollReaderState& state() const { return *m_state; }
    bool isAnimating() const { return m_animation.has_value(); }

Q_SIGNALS:
    // The position at the top of the view changed.
    void onPosition(ReadingPosition position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Animation {
        double from = 0;
        double to = 0;
        std::chrono::milliseconds start{0};
    };

    // A new list around `anchor` at the current fields, with its line jump.
    void _restart(ReadingPosition anchor);
    void _scheduleLineJump();
    void _report(bool forced);
    // After the offset moved while scrolling: an unforced report, a repaint, the scroll bar.
    void _scrolled();
    void _scrollBy(double pixels);
    void _frame();
    void _stopAnimation();
    void _syncBar();
    void _barAction(int action);
    double _linePitch() const;

    Fields m_fields;
    std::unique_ptr<ScrollReaderState> m_state;
    Scheduler& m_scheduler;
    PictureCache* m_pictures;
    ScheduledCall m_frameCall;
    ScheduledCall m_reportCall;
    ScheduledCall m_scrollEnd;
    bool m_sized = false;
    bool m_lineJumpPending = false;
    std::optional<Animation> m_animation;
    QEasingCurve m_curve;
    GestureRecognizer* m_gestures;
    bool m_dragging = false;
    double m_dragFrom = 0;
    QScrollBar* m_bar;
};

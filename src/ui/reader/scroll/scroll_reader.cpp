/*
 * Shows a book as one scrolling column and turns drags, wheel turns, scroll bar actions and timed
 * page steps into a new offset. The offset and the laid-out blocks live in a ScrollReaderState;
 * after a move the widget asks it for a position to report, repaints and brings the bar in line. A
 * new document or column width replaces that state, while smaller changes are applied to it in
 * place. The jump to the anchor's line needs a view with a height, so it waits for a resize if
 * there is none yet.
 */
#include "ui/reader/scroll/scroll_reader.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "reader/layout/block_layout.h"
#include "reader/layout/block_styler.h"
#include "reader/layout/page_geometry.h"
#include "reader/layout/page_painter.h"
#include "reader/layout/picture_cache.h"
#include "ui/common/kit/gesture_recognizer.h"
#include "ui/reader/scroll/scroll_reader_state.h"

namespace {

// The scroll bar's range: its value is the view's progress through the book.
constexpr int kBarRange = 1'000'000;
// Room beside the column for glyphs that overhang it (italic ends).
constexpr double kScrollOverhang = 40;

// Compares shared storage, not content: copies of one document match cheaply, while an equal
// document built separately counts as new.
bool sameDocument(const BookDocument& a, const BookDocument& b) {
    return a.blocks().isSharedWith(b.blocks()) && a.images().isSharedWith(b.images());
}

// Settings are compared only as far as layoutSettings keeps them, so a change it drops does not
// cause a new layout.
bool sameStyles(const BlockStyler& a, const BlockStyler& b) {
    return a.textScale() == b.textScale() &&
           PageSpec::layoutSettings(a.settings()) == PageSpec::layoutSettings(b.settings());
}

bool sameMargins(const QMarginsF& a, const QMarginsF& b) {
    return a.left() == b.left() && a.top() == b.top() && a.right() == b.right() &&
           a.bottom() == b.bottom();
}

QColor markColor(const ScrollReader::Fields& f) {
    return f.highlightColor.isValid() ? f.highlightColor : QColor::fromRgba(kDefaultHighlightColor);
}

}  // namespace

ScrollReader::ScrollReader(Fields fields, QWidget* parent, Scheduler* scheduler,
                           PictureCache* pictures)
    : QWidget(parent),
      m_fields(std::move(fields)),
      m_scheduler(scheduler ? *scheduler : Scheduler::system()),
      m_pictures(pictures ? pictures : &PictureCache::shared()),
      m_frameCall(&m_scheduler),
      m_reportCall(&m_scheduler),
      m_scrollEnd(&m_scheduler),
      m_gestures(new GestureRecognizer(this, &m_scheduler)),
      m_bar(new QScrollBar(Qt::Vertical, this)) {
    setFocusPolicy(Qt::NoFocus);

    // Flutter's and CSS's ease-out.
    m_curve = QEasingCurve(QEasingCurve::BezierSpline);
    m_curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));

    m_gestures->setLongPressEnabled(false);
    m_gestures->setDragAxes(Qt::Vertical);
    connect(m_gestures, &GestureRecognizer::dragStarted, this, [this](Qt::Orientation axis) {
        if (axis != Qt::Vertical) return;
        _stopAnimation();
        // The drag's end sends its own forced report, so the one pending from a wheel scroll is
        // dropped.
        m_scrollEnd.stop();
        m_dragging = true;
        m_dragFrom = m_state->offset();
    });
    connect(m_gestures, &GestureRecognizer::dragMoved, this, [this](QPointF moved) {
        if (!m_dragging) return;
        // Measured from the offset at the start of the drag, not from the last move: from 500, a
        // finger 120 up (y = -120) gives 620.
        m_state->scrollTo(m_dragFrom - moved.y());
        _scrolled();
    });
    connect(m_gestures, &GestureRecognizer::dragEnded, this, [this] {
        // Does nothing unless a vertical drag had begun, and clears the flag before the report
        // goes out.
        if (!std::exchange(m_dragging, false)) return;
        _report(true);
    });

    m_bar->setRange(0, kBarRange);
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_bar->setContextMenuPolicy(Qt::NoContextMenu);
    m_bar->installEventFilter(this);
    connect(m_bar, &QScrollBar::actionTriggered, this, &ScrollReader::_barAction);
    connect(m_bar, &QScrollBar::sliderMoved, this, [this](int value) {
        _stopAnimation();
        m_state->scrollToProgress(double(value) / kBarRange);
        // The bar is left alone while the user holds its handle; sliderReleased syncs it.
        _report(false);
        update();
    });
    connect(m_bar, &QScrollBar::sliderReleased, this, [this] {
        _report(true);
        _syncBar();
    });
    connect(m_pictures, &PictureCache::pictureReady, this, qOverload<>(&QWidget::update));

    // The view is not sized yet, so this builds the state and leaves the line jump pending for
    // resizeEvent.
    _restart(m_fields.anchor);
}

ScrollReader::~ScrollReader() = default;

void ScrollReader::setFields(Fields fields) {
    const Fields old = std::exchange(m_fields, std::move(fields));
    const Fields& f = m_fields;
    const QColor color = markColor(f);
    const bool widthChanged = old.contentWidth != f.contentWidth;
    const bool layoutChanged =
        widthChanged || !sameStyles(*old.styler, *f.styler) || !sameMargins(old.margins, f.margins);
    if (!sameDocument(old.document, f.document) || old.jumpSerial != f.jumpSerial) {
        _stopAnimation();
        // The existing blocks can be kept and merely reanchored only if neither document nor
        // layout changed; otherwise the state is built anew.
        if (layoutChanged || !sameDocument(old.document, f.document)) {
            _restart(f.anchor);
        } else {
            m_state->setHighlight(f.highlight, color);
            m_state->reanchor(f.anchor);
            _scheduleLineJump();
        }
    } else if (widthChanged) {
        // The text reflows at another width: start again at the block and the line that stood
        // at the top, so the reader keeps their place.
        _stopAnimation();
        // The top position is read from the old state, still laid out at the old width, before
        // _restart replaces it.
        _restart(m_state->topPosition().value_or(m_state->anchor()));
    } else {
        if (layoutChanged) m_state->setLayout(*f.styler, f.contentWidth, f.margins);
        // Compares the colours actually drawn, so going from no colour to the default one set
        // explicitly changes nothing.
        if (old.highlight != f.highlight || markColor(old) != color)
            m_state->setHighlight(f.highlight, color);
    }
    update();
    _syncBar();
}

void ScrollReader::_restart(ReadingPosition anchor) {
    const Fields& f = m_fields;
    m_state = std::make_unique<ScrollReaderState>(f.document, *f.styler, f.contentWidth, f.margins,
                                                  anchor, f.highlight, markColor(f));
    // Until the first resize the view has no height of its own.
    m_state->setViewportHeight(m_sized ? height() : 0);
    _scheduleLineJump();
}

// Stops a report left from an earlier jump, then jumps or, without a height, only notes that a
// jump is due. The report of a jump goes through the scheduler rather than straight from here, as
// callers may still be in the middle of setFields or a resize.
void ScrollReader::_scheduleLineJump() {
    m_reportCall.stop();
    if (m_state->viewportHeight() <= 0) {
        m_lineJumpPending = true;
        return;
    }
    m_lineJumpPending = false;
    if (m_state->_lineJump())
        m_reportCall.start(std::chrono::milliseconds(0), [this] { _report(true); });
    update();
    _syncBar();
}

// The state decides whether there is something to report; without a position no signal is sent.
void ScrollReader::_report(bool forced) {
    if (const std::optional<ReadingPosition> position = m_state->_report(forced))
        Q_EMIT onPosition(*position);
}

void ScrollReader::_scrolled() {
    _report(false);
    update();
    _syncBar();
}

// Positive pixels move towards the end of the book. Each call starts the end delay again, so a run
// of wheel turns gives one forced report after the last.
void ScrollReader::_scrollBy(double pixels) {
    _stopAnimation();
    m_state->scrollTo(m_state->offset() + pixels);
    _scrolled();
    m_scrollEnd.start(kScrollEndDelay, [this] { _report(true); });
}

void ScrollReader::scrollByPage(int direction) {
    if (m_state->viewportHeight() <= 0) return;
    const double target = m_state->pageTarget(direction);
    // Already at the target, as at either end of the book, so no animation is started.
    if (target == m_state->offset()) return;
    m_scrollEnd.stop();
    // Starts from the present offset, so a step asked for during another one carries on from where
    // the view stands.
    m_animation = Animation{m_state->offset(), target, m_scheduler.now()};
    m_frameCall.start(kFrameInterval, [this] { _frame(); });
}

void ScrollReader::_frame() {
    if (!m_animation) return;
    const double elapsed = double((m_scheduler.now() - m_animation->start).count());
    // Progress follows the clock, not the number of frames: 50 ms into the 200 gives t = 0.25
    // before easing, and a late frame simply lands further along. The clamp makes the last frame
    // hit the target exactly.
    const double t = std::clamp(elapsed / double(kPageDuration.count()), 0.0, 1.0);
    const Animation a = *m_animation;
    m_state->scrollTo(a.from + (a.to - a.from) * m_curve.valueForProgress(t));
    if (t >= 1) m_animation.reset();
    _scrolled();
    // Checked again because a slot of onPosition, reached through _scrolled, may have ended the
    // animation.
    if (m_animation) {
        m_frameCall.start(kFrameInterval, [this] { _frame(); });
    } else {
        _report(true);
    }
}

// A step cut short counts as a scroll that ended, hence the forced report; with no animation
// running nothing is reported. The animation is cleared first, so slots see isAnimating() as
// false.
void ScrollReader::_stopAnimation() {
    m_frameCall.stop();
    if (m_animation) {
        m_animation.reset();
        _report(true);
    }
}

void ScrollReader::jumpToEdge(bool end) {
    if (m_state->viewportHeight() <= 0) return;
    _stopAnimation();
    m_scrollEnd.stop();
    m_state->jumpToEdge(end);
    _scrolled();
    _report(true);
}

std::optional<ReaderHit> ScrollReader::hitAt(QPointF globalPoint) const {
    return m_state->hitAt(mapFromGlobal(globalPoint));
}

double ScrollReader::_linePitch() const {
    const LayoutMetrics& m = m_fields.styler->metrics();
    return m.fontSize * effectiveTextScale(m_fields.styler->textScale()) * m.lineHeight;
}

void ScrollReader::wheelEvent(QWheelEvent* event) {
    double dy = event->pixelDelta().y();
    // Pixel deltas are used as they are; otherwise 120 angle units make one notch. One notch at 3
    // scroll lines and a pitch of 30 gives 90 pixels.
    if (event->pixelDelta().isNull())
        dy = event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * _linePitch();
    // A purely horizontal turn is ignored, so Qt can offer it to the parent.
    if (dy == 0) {
        event->ignore();
        return;
    }
    event->accept();
    // Qt counts a turn away from the user as positive, which must lower the offset.
    _scrollBy(-dy);
}

bool ScrollReader::eventFilter(QObject* watched, QEvent* event) {
    // The wheel over the scroll bar scrolls the text, not the bar alone.
    if (watched == m_bar && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ScrollReader::_barAction(int action) {
    switch (action) {
        case QAbstractSlider::SliderPageStepAdd:
        case QAbstractSlider::SliderPageStepSub:
            // Qt has already moved the slider position when actionTriggered arrives, but not yet
            // the value. Putting it back cancels the bar's own step, and the bar then follows the
            // text through _syncBar.
            m_bar->setSliderPosition(m_bar->value());
            scrollByPage(action == QAbstractSlider::SliderPageStepAdd ? 1 : -1);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
        case QAbstractSlider::SliderSingleStepSub:
            m_bar->setSliderPosition(m_bar->value());
            _scrollBy((action == QAbstractSlider::SliderSingleStepAdd ? 3 : -3) * _linePitch());
            break;
        case QAbstractSlider::SliderToMinimum:
        case QAbstractSlider::SliderToMaximum:
            m_bar->setSliderPosition(m_bar->value());
            jumpToEdge(action == QAbstractSlider::SliderToMaximum);
            break;
        default:
            break;  // a drag of the handle comes through sliderMoved
    }
}

void ScrollReader::_syncBar() {
    const double share = m_state->visibleShare();
    // Also keeps the division below from reaching 1 - share = 0.
    if (m_state->blockCount() == 0 || share >= 1) {
        m_bar->hide();
        return;
    }
    const QSignalBlocker blocker(m_bar);
    // Sizes the handle so that page / (range + page) equals the visible share: share 0.2 gives
    // 250,000, and 250,000 / 1,250,000 = 0.2. The cap keeps the value within an int when the share
    // is close to 1.
    const double page = std::min(1e9, kBarRange * share / (1 - share));
    m_bar->setPageStep(std::max(1, int(std::lround(page))));
    // A handle held by the user is not moved under the pointer.
    if (!m_bar->isSliderDown()) m_bar->setValue(int(std::lround(m_state->progress() * kBarRange)));
    m_bar->show();
}

void ScrollReader::resizeEvent(QResizeEvent*) {
    const int barWidth = m_bar->sizeHint().width();
    m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
    m_sized = true;
    m_state->setViewportHeight(height());
    // The first resize with a height carries out the jump that had to wait; the viewport height
    // must be set before it.
    if (m_lineJumpPending && height() > 0) _scheduleLineJump();
    _syncBar();
}

void ScrollReader::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Widened sideways so that a glyph reaching out of its column is redrawn even when only its
    // overhang is dirty.
    const QRectF dirty = QRectF(event->rect()).adjusted(-kScrollOverhang, 0, kScrollOverhang, 0);
    const double offset = m_state->offset();
    const double width = m_state->contentWidth();
    for (const ScrollReaderState::Built& built : m_state->blocks()) {
        // From list to widget coordinates: a block at 1500 with offset 1200 is drawn at y = 300.
        const double top = built.top - offset;
        if (top + built.block.height < dirty.top() || top > dirty.bottom()) continue;
        const ScrollBlock& block = built.block;
        const QPointF origin = QPointF(m_state->columnLeft(), top) + block.contentOrigin(width);
        // Decoded on a worker the first time; the view repaints when the picture is ready.
        const PictureSource picture = [this](const QByteArray& bytes, QSize box) {
            // Until the picture is decoded a null image is returned and a request is made;
            // pictureReady then triggers another paint.
            const std::optional<QImage> image = m_pictures->find(bytes, box);
            if (!image) m_pictures->request(bytes, box);
            return image.value_or(QImage());
        };
        if (block.layout) {
            block.layout->draw(&painter, origin, dirty);
            for (const BlockLayout::Picture& p : block.layout->pictures()) {
                const QRectF rect = block.layout->pictureRect(p).translated(origin);
                if (rect.intersects(dirty))
                    paintPicture(painter, m_fields.document, p.key, rect, picture);
            }
            continue;
        }
        // Also skips blocks of an unknown kind, which have neither layout nor key, so imageKey is
        // set when it is dereferenced below.
        if (!block.hasImageBytes || block.imageSize.isEmpty()) continue;
        paintPicture(painter, m_fields.document, *block.imageKey, QRectF(origin, block.imageSize),
                     picture);
    }
}

#include "moc_scroll_reader.cpp"

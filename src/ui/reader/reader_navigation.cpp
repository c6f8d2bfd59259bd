/*
 * Moves the reading place by page turns, jumps and scroll reports, and hands ReaderPaging the page
 * or place to show. A turn walks the paginator from the page shown, while a jump has the page
 * looked up by position and ends a running slide. ReaderPaging::atEnd is asked before and after a
 * reading move, and only a change from false to true can lead to the finished offer.
 */
#include "ui/reader/reader_navigation.h"

#include <QEasingCurve>
#include <algorithm>
#include <utility>

#include "base/scheduler.h"
#include "reader/layout/paginator.h"
#include "ui/reader/reader_paging.h"

namespace {

// The ease-out of the slide: (0, 0, 0.58, 1), as the scroll view's page steps.
double easeOut(double t) {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

}  // namespace

ReaderNavigation::ReaderNavigation(ReaderPaging& paging, ScheduledCall& flipTimer, QObject* parent)
    : QObject(parent), m_paging(paging), m_flipTimer(flipTimer) {}

bool ReaderNavigation::turn(int direction, bool slide) {
    Paginator* paginator = m_paging.paginator();
    const PagePtr& shown = m_paging.page();
    if (!paginator || !shown) return false;
    // Only reading onto the end asks whether the book is finished, not a jump there.
    const bool before = !m_paging.atEnd();
    PagePtr reached = shown;
    bool moved = false;
    // With a spread, one successful step is enough to count as a turn: going back from the second
    // page reaches the first, finds nothing before it and stops there.
    for (int step = 0; step < (m_paging.spread() ? 2 : 1); ++step) {
        PagePtr next = direction > 0 ? paginator->next(*reached) : paginator->previous(*reached);
        if (!next) break;
        reached = std::move(next);
        moved = true;
    }
    if (!moved) return false;
    // `shown` refers to the paging's own page, which show() replaces below, so the outgoing page
    // has to be taken first.
    m_outgoing = slide ? shown : nullptr;
    m_highlight.reset();
    m_turnDir = direction > 0 ? 1 : -1;
    m_position = reached->start;
    m_paging.show(std::move(reached));
    if (slide) {
        m_flipStart = m_flipTimer.scheduler().now();
        m_flipTimer.start(kFlipDuration, [this] { flipDone(); });
    } else {
        // An earlier turn may still be sliding; its outgoing page is already gone, so its timer is
        // dropped too.
        m_flipTimer.stop();
    }
    if (direction > 0 && before) offerFinishedIfDue();
    return true;
}

double ReaderNavigation::flipProgress() const {
    if (!m_outgoing) return 1;
    const double elapsed = double((m_flipTimer.scheduler().now() - m_flipStart).count());
    return easeOut(elapsed / double(kFlipDuration.count()));
}

bool ReaderNavigation::endSlide() {
    m_flipTimer.stop();
    if (!m_outgoing) return false;
    m_outgoing.reset();
    return true;
}

void ReaderNavigation::flipDone() {
    if (!m_outgoing) return;
    m_outgoing.reset();
    Q_EMIT changed();
}

void ReaderNavigation::jump(ReadingPosition position) {
    m_position = position;
    endSlide();
    m_highlight.reset();
    m_paging.showAt(position);
    ++m_jumpSerial;
}

void ReaderNavigation::goTo(ReadingPosition position) {
    // The place left has to be stored before jump() overwrites m_position. With 20 places held, a
    // 21st pushes out the oldest.
    m_history.append(m_position);
    while (m_history.size() > kHistoryLimit) m_history.removeFirst();
    jump(position);
}

bool ReaderNavigation::returnBack() {
    if (m_history.isEmpty()) return false;
    // The place left here is not stored, so going back cannot be undone by another return.
    jump(m_history.takeLast());
    return true;
}

std::optional<ReadingPosition> ReaderNavigation::edge(bool end) const {
    Paginator* paginator = m_paging.paginator();
    if (!paginator) return std::nullopt;
    if (!end) return ReadingPosition::start();
    if (const PagePtr last = paginator->lastPage()) return last->start;
    return std::nullopt;
}

void ReaderNavigation::toScrollEdge(bool end) {
    // Set before the signal, because a directly connected view may report its place during the
    // emit. The next scrolledTo() uses the flag up.
    m_edgeJump = true;
    Q_EMIT scrollEdgeRequested(end);
}

bool ReaderNavigation::scrolledTo(ReadingPosition position) {
    const bool before = !m_paging.atEnd();
    // A jump sets the position before the view reports it, so only scrolling reaches the end
    // from before it; the way to an edge is the one jump the view reports alone.
    const bool reading = !std::exchange(m_edgeJump, false);
    m_position = position;
    m_paging.clearPage();
    if (reading && before) offerFinishedIfDue();
    return reading;
}

void ReaderNavigation::offerFinishedIfDue() {
    if (m_finishOffered || !m_paging.atEnd()) return;
    // Set before the signal, so a slot that moves the reader again cannot cause a second offer.
    m_finishOffered = true;
    Q_EMIT finishedOfferDue();
}

#include "moc_reader_navigation.cpp"

#pragma once

#include <QList>
#include <QObject>
#include <chrono>
#include <optional>

#include "core/model/reading_position.h"
#include "reader/layout/page_slice.h"
#include "reader/layout/text_highlight.h"

class ReaderPaging;
class ScheduledCall;

// Where the reader is in the book and how it got there: the reading place, page turns with
// their slide, jumps (to a place, and back along the places left), the marked match, the moves
// asked of the scroll view and the places it reports, and the finished offer when reading (not
// a jump) reaches the book's end. It shows its pages through ReaderPaging. It moves and
// remembers; saving and the menu are the screen's. UI thread only.
class ReaderNavigation : public QObject {
    Q_OBJECT
public:
    // The slide of a page turn.
    static constexpr std::chrono::milliseconds kFlipDuration{220};
    // Places remembered for "Back to previous place".
    static constexpr int kHistoryLimit = 20;

    // `paging` shows the pages and `flipTimer` ends the slide; both must outlive this object.
    ReaderNavigation(ReaderPaging& paging, ScheduledCall& flipTimer, QObject* parent = nullptr);

    const ReadingPosition& position() const { return m_position; }
    // The place the book opens at: no jump, nothing remembered.
    void openAt(ReadingPosition position) { m_position = position; }

    // Paged mode: turns one page (two with a spread) forward (1) or back (-1); answers whether
    // anything moved (nothing at the book's edges or without a page). With `slide` the old page
    // slides out for kFlipDuration (`changed` when it ends); the marked match is cleared. A turn
    // forward onto the book's end from before it makes the finished offer.
    bool turn(int direction, bool slide);
    // The page sliding out while a turn animates, and the direction of the last turn.
    const PagePtr& outgoing() const { return m_outgoing; }
    int turnDirection() const { return m_turnDir; }
    // The slide's eased progress, 0 ... 1, while `outgoing` is set; 1 otherwise.
    double flipProgress() const;
    // Ends a slide at once; answers whether one was running.
    bool endSlide();

    // Shows the position: the page that holds it in paged mode, clears the slide and the
    // marked match, and raises `jumpSerial` (the scroll view starts again there).
    void jump(ReadingPosition position);
    // Jumps and remembers the place left; the oldest of more than kHistoryLimit is dropped.
    void goTo(ReadingPosition position);
    // Jumps to the last place remembered and forgets it; false when none is left.
    bool returnBack();
    const QList<ReadingPosition>& history() const { return m_history; }
    bool canReturn() const { return !m_history.isEmpty(); }
    int jumpSerial() const { return m_jumpSerial; }
    // Where the way to the book's start or end leads in paged mode: the start of the book or
    // of its last page; none without a pagination.
    std::optional<ReadingPosition> edge(bool end) const;

    // Scroll mode: asks the scroll view for a page step forward (1) or back (-1), or sends it to
    // the book's start or end; the report after the way to an edge is no reading move.
    void scrollByPage(int direction) { Q_EMIT scrollPageRequested(direction); }
    void toScrollEdge(bool end);
    // The scroll view reports the place at its top: it becomes the reading place and no page
    // is shown. Answers whether it was reading (not the report of the way to an edge); reading
    // onto the book's end from before it makes the finished offer.
    bool scrolledTo(ReadingPosition position);

    // The finished offer was made: once per opening, when a turn forward or the scrolling reached
    // the book's end (ReaderPaging::atEnd) from before it.
    bool finishOffered() const { return m_finishOffered; }

    const std::optional<TextHighlight>& highlight() const { return m_highlight; }
    void setHighlight(ReadingPosition position, int length) {
        m_highlight = TextHighlight{position, length};
    }

Q_SIGNALS:
    // The slide ended.
    void changed();
    // For the scroll view: a page step, and the way to an edge.
    void scrollPageRequested(int direction);
    void scrollEdgeRequested(bool end);
    // Reading reached the book's end: the screen offers to mark it finished.
    void finishedOfferDue();

private:
    void flipDone();
    // After a reading move that started before the book's end.
    void offerFinishedIfDue();

    ReaderPaging& m_paging;
    ScheduledCall& m_flipTimer;
    ReadingPosition m_position;
    QList<ReadingPosition> m_history;
    PagePtr m_outgoing;
    int m_turnDir = 1;
    // When the slide started on the timer's clock; it ends with `m_flipTimer`.
    std::chrono::milliseconds m_flipStart{0};
    std::optional<TextHighlight> m_highlight;
    int m_jumpSerial = 0;
    bool m_edgeJump = false;
    bool m_finishOffered = false;
};

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>

#include "ui/reader/handle/reader_hit.h"

class BookDocument;
class ReaderClockAndHint;
class ReaderPersistence;
class ReaderShownSettings;

// What the reader's input does, once the screen has turned events into values: keys, taps,
// wheel signals, swipes and long presses become turns, jumps, the menu, the type size and the
// requests of the screen (search, picture, link, paragraph menu). Nothing happens before the
// book is open, after a failure or once the screen is closed. UI thread only.
class ReaderInputRules : public QObject {
    Q_OBJECT
public:
    // Wheel signals turn pages at most this often.
    static constexpr std::chrono::milliseconds kWheelInterval{180};
    // Swipes slower than this (pixels per second) turn nothing.
    static constexpr double kSwipeVelocity = 200;

    // The reader as its input sees it: the book shown and the moves the input leads to.
    class Reader {
    public:
        // The book while the screen shows it: open, not failed and not closed; else null.
        virtual const BookDocument* shownBook() const = 0;
        virtual bool menuOpen() const = 0;
        virtual void openMenu() = 0;
        virtual void hideMenu() = 0;
        // One page (two with a spread) forward (1) or back (-1); with the menu open it only
        // closes the menu.
        virtual void turn(int direction) = 0;
        // Back to the last place remembered.
        virtual void returnBack() = 0;
        // To the book's end or start.
        virtual void toEdge(bool end) = 0;
        // The time of the screen's scheduler.
        virtual std::chrono::milliseconds now() const = 0;

    protected:
        ~Reader() = default;
    };

    // Acts on `reader`, changes `settings`, hides the tap hint of `hint` and counts activity
    // on `persistence`'s reading timer; all of them must outlive this object.
    ReaderInputRules(Reader& reader, ReaderShownSettings& settings, ReaderClockAndHint& hint,
                     ReaderPersistence& persistence, QObject* parent = nullptr);

    // Keys: only presses and repeats come here; answers whether the key was used (Escape
    // without menu or full screen is not). Ctrl+F asks for the search, Ctrl+Plus (or Ctrl+=)
    // and Ctrl+Minus change the type size by a point within the text tab's bounds.
    bool onKey(int key, Qt::KeyboardModifiers modifiers, bool repeat);
    // A tap at x of an area `width` wide with what lies under it: closes an open menu, opens a
    // picture or a link, else turns back (left third), forward (right third) or opens the menu.
    void onTapUp(double x, double width, const std::optional<ReaderHit>& hit);
    // A wheel signal in paged mode; `dy` > 0 scrolls down (forward). Signals below 1 and those
    // within kWheelInterval of the last turn are ignored.
    void onWheel(double dy);
    // The end of a horizontal drag in paged mode, with its velocity (positive: rightwards).
    void onSwipe(double velocity);
    // The start of a long press over `hit`: a text block asks for the paragraph menu.
    void onLongPress(const std::optional<ReaderHit>& hit);

Q_SIGNALS:
    // A tap asks for the picture viewer with the picture's bytes, or for a link.
    void pictureRequested(QByteArray bytes);
    void linkRequested(QString target);
    // A long press (or a right click) asks for the paragraph menu of a block.
    void paragraphRequested(int block);
    // Ctrl+F asks for the search in the book.
    void searchRequested();

private:
    bool pagedMode() const;

    Reader& m_reader;
    ReaderShownSettings& m_settings;
    ReaderClockAndHint& m_hint;
    ReaderPersistence& m_persistence;
    // The scheduler's time of the last wheel turn; none before the first.
    std::optional<std::chrono::milliseconds> m_lastWheel;
};

#pragma once

#include <QtGlobal>
#include <chrono>
#include <optional>

#include "ui/reader/handle/reader_hit.h"

class ReaderScreenState;

// What the reader's input does, once the screen has turned events into values: keys, taps,
// wheel signals, swipes and long presses become turns, jumps, the menu, the type size and the
// requests of the screen (search, picture, link, paragraph menu). Nothing happens before the
// book is open, after a failure or once the screen is closed. UI thread only.
class ReaderInputRules {
public:
    // Wheel signals turn pages at most this often.
    static constexpr std::chrono::milliseconds kWheelInterval{180};
    // Swipes slower than this (pixels per second) turn nothing.
    static constexpr double kSwipeVelocity = 200;

    // Acts on `state`, which must outlive this object.
    explicit ReaderInputRules(ReaderScreenState& state);

    // Keys: only presses and repeats come here; answers whether the key was used (Escape
    // without menu or full screen is not). Ctrl+F asks for the search, Ctrl+Plus (or Ctrl+=)
    // and Ctrl+Minus change the type size by a point within the text tab's bounds.
    bool onKey(int key, Qt::KeyboardModifiers modifiers, bool repeat);
    // The type size one step larger (1) or smaller (-1), as the text tab's buttons do.
    void stepFontSize(int step);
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

private:
    bool acting() const;
    void activity();

    ReaderScreenState& m_state;
    // The scheduler's time of the last wheel turn; none before the first.
    std::optional<std::chrono::milliseconds> m_lastWheel;
};

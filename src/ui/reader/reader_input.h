#pragma once

#include <QObject>

#include "base/scheduler.h"

class GestureRecognizer;
class QWidget;
class ReaderScreenState;
class ReadingArea;

// All input of the reader screen in one place: the keys of the reader's focus (`keys`, the
// reading page), the wheel over the reading area in paged mode, and taps, long presses and
// horizontal swipes over the reading area through the kit's recogniser (also around the scroll
// view, whose own drags scroll it); a right click counts as a long press. Each becomes a value for
// the state's ReaderInputRules, which decide; a tap and a long press carry what lies under them.
// Keys the rules leave go on to the screen.
class ReaderInput : public QObject {
    Q_OBJECT
public:
    ReaderInput(ReaderScreenState& state, QWidget* keys, ReadingArea* area,
                Scheduler* scheduler = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReaderScreenState& m_state;
    QWidget* m_keys;
    ReadingArea* m_area;
    GestureRecognizer* m_gestures;
};

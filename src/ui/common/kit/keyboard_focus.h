#pragma once

#include <QModelIndex>
#include <QRectF>
#include <functional>

class QAbstractItemView;
class QPainter;

// The mark of the control that has the keyboard: a ring 2 wide in the theme's secondary
// colour just inside `rect`, with corners of `radius`, over the focus tint. Rows, tiles and
// buttons that paint themselves draw it while they (or their view's current row) have focus.
void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius = 8);

// Return or Enter on the view opens its current row with `open` (a valid index only); key
// repeats are ignored. Item views emit `activated` on Return, but also on a double click, and
// their rows are opened by one click here already.
void activateOnEnter(QAbstractItemView& view, std::function<void(const QModelIndex&)> open);

// Whether a key is one that opens what has the focus: Return or Enter (the keypad's too),
// pressed without Ctrl, Alt or Meta.
bool isActivationKey(int key, Qt::KeyboardModifiers modifiers);

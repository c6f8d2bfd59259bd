/*
 * Makes the button checkable, with focus by Tab but not by clicks.
 */
#include "ui/common/kit/selectable_button.h"

SelectableButton::SelectableButton(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

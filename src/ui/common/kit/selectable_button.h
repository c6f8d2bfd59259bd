#pragma once

#include <QAbstractButton>

// A button that shows whether it is the chosen one of a set (a theme, a colour, a font): it is
// checkable, so accessibility reports it selected, but a click never changes that: the owner
// marks it from its data with setChecked. A pointing hand, reached by tabbing.
class SelectableButton : public QAbstractButton {
public:
    explicit SelectableButton(QWidget* parent = nullptr);

protected:
    void nextCheckState() override {}
};

/*
 * Makes a scroll area behave like its content during layout: its size hint and height for a width
 * come from the content widget, so a layout can give it the full height.
 */
#include "ui/common/kit/fitted_scroll_area.h"

#include <QLayout>

FittedScrollArea::FittedScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    // The content's controls take the keyboard, not the area around them.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
    // Preferred lets a layout squeeze the area below its hint, which is when scrolling starts.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int FittedScrollArea::heightForWidth(int width) const {
    const QWidget* content = widget();
    if (!content) return 0;
    if (content->hasHeightForWidth()) return content->heightForWidth(width);
    if (const QLayout* layout = content->layout(); layout && layout->hasHeightForWidth())
        return layout->totalHeightForWidth(width);
    return content->sizeHint().height();
}

QSize FittedScrollArea::sizeHint() const {
    const QWidget* content = widget();
    const int width = content ? content->sizeHint().width() : 0;
    return {width, heightForWidth(width)};
}

// Replaces QScrollArea's own minimum, which would otherwise limit how far a window can shrink.
QSize FittedScrollArea::minimumSizeHint() const { return {0, 0}; }

#include "moc_fitted_scroll_area.cpp"

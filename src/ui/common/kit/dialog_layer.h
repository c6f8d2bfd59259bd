#pragma once

#include <QVariant>

#include "ui/common/kit/overlay_host.h"

class QAbstractButton;
class QSpacerItem;
class QVBoxLayout;
class ElidedLabel;
class FlowLayout;
class SurfacePanel;

// A modal dialog: a card of the surface colour with corners of 24, centred on the window,
// at most 560 wide (and 40 away from the window's sides), holding a title in the
// headline-small role, a body that scrolls when it is taller than the window allows, and a row
// of buttons aligned to the end that wraps when it does not fit. By default a tap outside and
// Escape dismiss it; working dialogs turn both off.
class DialogLayer : public OverlayLayer {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 560;

    explicit DialogLayer(const QString& title = {}, QWidget* parent = nullptr);

    QString title() const;
    // A body text in the body-medium role and the muted colour.
    void setText(const QString& text);
    // A body of its own (replaces the text); the dialog takes it over.
    void setBody(QWidget* body);
    // A fixed body width instead of the window-dependent one (the add-books summary's 480).
    void setContentWidth(int width);
    // The card's height at most this fraction of the window's (default: the window less 24
    // above and below); the body scrolls inside.
    void setMaxHeightFraction(double fraction);
    // Keeps the tallest height the card has had while the dialog is open (within the window):
    // a body that shrinks while the user types leaves the buttons where they were.
    void setKeepsHeight(bool keeps);
    // A button that closes the dialog with `result` when clicked.
    void addAction(QAbstractButton* button, const QVariant& result);
    // A control in the button row that does not close the dialog (a copy-details button).
    void addControl(QWidget* control);

    QWidget* body() const { return m_body; }

protected:
    void layoutPanel() override;

private:
    SurfacePanel* m_card;
    ElidedLabel* m_title;
    QWidget* m_bodyHolder;
    QWidget* m_scroll;
    QVBoxLayout* m_bodyLayout;
    QWidget* m_body = nullptr;
    QWidget* m_buttons;
    FlowLayout* m_buttonRow;
    QSpacerItem* m_buttonGap;
    int m_contentWidth = 0;
    double m_maxHeightFraction = 0;
    bool m_keepsHeight = false;
    int m_tallest = 0;
};

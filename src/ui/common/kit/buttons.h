#pragma once

#include <QAbstractButton>
#include <QPushButton>

#include "ui/common/kit/icons.h"

// The theme's three pill buttons, as QPushButtons styled by the application's style sheet
// through their "kind" property: filled (accent background), outlined (divider border) and
// text (secondary colour). Each label is in the label-large role.
QPushButton* filledButton(const QString& text, QWidget* parent = nullptr);
QPushButton* outlinedButton(const QString& text, QWidget* parent = nullptr);
QPushButton* textButton(const QString& text, QWidget* parent = nullptr);
// A filled button that destroys something: red with a white label.
QPushButton* dangerButton(const QString& text, QWidget* parent = nullptr);
// An outlined button whose label (and icon, when given) is in the error colour.
QPushButton* errorOutlinedButton(const QString& text, QWidget* parent = nullptr);

// A round 48 x 48 button with one 24-pixel glyph and a tooltip; disabled it shows the glyph at
// 38 % opacity. Used for the actions of bars and rows.
class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    IconButton(KitIcon icon, const QString& tooltip, QWidget* parent = nullptr);

    void setIconColor(const QColor& color);
    void setGlyph(KitIcon icon);
    KitIcon glyph() const { return m_icon; }

    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    KitIcon m_icon;
    QColor m_color;
    bool m_hovered = false;
};

#pragma once

#include <QString>
#include <QWidget>

class ElidedLabel;
class IconButton;

// The head of a sheet: its title (Commissioner 20, weight 800, at most two lines) filling the
// width and a close cross at its end, 24 free on the left, 8 on the right and 8 below. The
// cross asks for the sheet to close (`closeRequested`); the sheet does the closing.
class SheetHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLeft = 24;
    static constexpr int kRight = 8;
    static constexpr int kBelow = 8;

    SheetHeader(const QString& title, const QString& closeToolTip, QWidget* parent = nullptr);

    ElidedLabel* titleLabel() const { return m_title; }
    IconButton* closeButton() const { return m_close; }

Q_SIGNALS:
    void closeRequested();

private:
    ElidedLabel* m_title;
    IconButton* m_close;
};

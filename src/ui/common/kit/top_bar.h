#pragma once

#include <QList>
#include <QWidget>

class ElidedLabel;
class IconButton;
class QHBoxLayout;

// The top bar of a full page, the one of every screen: 64 high on the top bars' colour, a back
// button at the left ("top-bar-back"), the title on one line in white ("top-bar-title") and the
// page's actions at the right (IconButtons are made white). On the plain page (`Look::page`) the
// bar is not filled and its glyphs and title take the text colour. The back button emits
// `backRequested`; the page decides what going back means.
class TopBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;
    enum class Look { bar, page };

    explicit TopBar(QWidget* parent = nullptr) : TopBar(Look::bar, parent) {}
    explicit TopBar(Look look, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void setBackToolTip(const QString& tooltip);
    // Appends an action control at the right end (the bar takes it over).
    void addAction(QWidget* action);

    IconButton* backButton() const { return m_back; }
    ElidedLabel* titleLabel() const { return m_title; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void backRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _ink() const;

    Look m_look;
    IconButton* m_back;
    ElidedLabel* m_title;
    QHBoxLayout* m_row;
};

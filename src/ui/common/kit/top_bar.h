#pragma once

#include <QList>
#include <QWidget>

class ElidedLabel;
class IconButton;
class QHBoxLayout;

// The top bar of a full page: 64 high on the top bars' colour, a back button at the left, the
// title on one line in white and the page's actions at the right (IconButtons are made
// white). The back button emits `backRequested`; the page decides what going back means.
class TopBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;

    explicit TopBar(QWidget* parent = nullptr);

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
    IconButton* m_back;
    ElidedLabel* m_title;
    QHBoxLayout* m_row;
};

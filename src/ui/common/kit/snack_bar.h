#pragma once

#include <QWidget>
#include <functional>

class ElidedLabel;
class QPushButton;

// One floating snack: a bar of the brand colour with corners of 14, its text in the
// body-medium role in white, and an optional action button at the end. Made by SnackHost.
class SnackBar : public QWidget {
    Q_OBJECT
public:
    SnackBar(const QString& text, const QString& actionLabel, QWidget* parent = nullptr);

    QString text() const;
    QPushButton* actionButton() const { return m_action; }
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

Q_SIGNALS:
    void actionTriggered();
    void swipedAway();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ElidedLabel* m_label;
    QPushButton* m_action = nullptr;
};

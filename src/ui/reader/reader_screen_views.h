#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class CopyDetailsButton;
class ElidedLabel;
class IconButton;
class MascotMessage;
class Spinner;
class TopBar;
class QPushButton;

// The reader screen while the book opens: on the plain page, a spinning indicator and, 16 below
// it, "Opening the book…", centred.
class ReaderLoadingView : public QWidget {
    Q_OBJECT
public:
    explicit ReaderLoadingView(QWidget* parent = nullptr);

    Spinner* spinner() const { return m_spinner; }
    ElidedLabel* label() const { return m_label; }
    void retranslate();

private:
    Spinner* m_spinner;
    ElidedLabel* m_label;
};

// The reader screen when the book did not open: on the plain page, the kit's top bar in its
// page look, whose back control leaves the screen, and the mascot's error view titled "Couldn't
// open the book" with the failure text, the action "Back to the shelf" (which leaves the screen
// too) and, when `details` is not empty, a control that copies them.
class ReaderErrorView : public QWidget {
    Q_OBJECT
public:
    ReaderErrorView(const QString& message, const QString& details, std::function<void()> leave,
                    QWidget* parent = nullptr);

    void setMessage(const QString& message);
    void retranslate();

    MascotMessage* message() const { return m_message; }
    QPushButton* shelfButton() const { return m_shelf; }
    // Null without details.
    CopyDetailsButton* detailsButton() const { return m_details; }

private:
    MascotMessage* m_message;
    TopBar* m_bar;
    IconButton* m_back;
    QPushButton* m_shelf;
    CopyDetailsButton* m_details = nullptr;
};

#pragma once

#include <QPushButton>
#include <QString>

// A text button that puts a details text on the clipboard; after the first copy its label
// confirms it, and pressing it again copies again.
class CopyDetailsButton : public QPushButton {
    Q_OBJECT
public:
    explicit CopyDetailsButton(QString details, QWidget* parent = nullptr);

    const QString& details() const { return m_details; }
    // Set once the text has been copied; never reset.
    bool isCopied() const { return m_copied; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void copyDetails();
    void refresh();

    QString m_details;
    bool m_copied = false;
};

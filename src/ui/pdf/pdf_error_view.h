#pragma once

#include <QWidget>
#include <optional>

class CopyDetailsButton;
class MascotMessage;
class QPushButton;

// Why a PDF did not open ("pdf-error"): the mascot's error pose, the headline "This PDF didn't
// open", the message, a filled button back to the shelf ("pdf-error-back") and, when details
// are given, the copy-details button ("pdf-error-details").
class PdfErrorView : public QWidget {
    Q_OBJECT
public:
    PdfErrorView(const QString& message, std::optional<QString> details, QWidget* parent = nullptr);

    MascotMessage* message() const { return m_message; }

Q_SIGNALS:
    void backRequested();

private:
    MascotMessage* m_message;
    QPushButton* m_back;
    CopyDetailsButton* m_details = nullptr;
};

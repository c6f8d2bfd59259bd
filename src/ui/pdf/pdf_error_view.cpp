/*
 * Shows why a PDF failed to open by assembling one mascot message from a headline, the caller's
 * text and up to two buttons, and passes a press on the back button on as backRequested.
 */
#include "ui/pdf/pdf_error_view.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/l10n.h"
#include "l10n/pdf_messages.h"
#include "ui/common/copy_details_button.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/mascot_message.h"

PdfErrorView::PdfErrorView(const QString& message, std::optional<QString> details, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pdf-error"));
    const AppLocalizations& l = L10n::current();
    m_back = filledButton(l.text(msg::pdfBackToShelf));
    m_back->setObjectName(QStringLiteral("pdf-error-back"));
    connect(m_back, &QPushButton::clicked, this, &PdfErrorView::backRequested);
    // Without details m_details keeps its null initial value, and the message below is built with
    // that null instead of a button.
    if (details) {
        m_details = new CopyDetailsButton(*details);
        m_details->setObjectName(QStringLiteral("pdf-error-details"));
    }
    m_message = new MascotMessage(MascotPose::error, l.text(msg::pdfDidNotOpen), message, m_back,
                                  m_details, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_message);
}

#include "moc_pdf_error_view.cpp"

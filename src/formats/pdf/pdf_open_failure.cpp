/*
 * Turns a stored exception into a localized message by rethrowing it and choosing on the kind of
 * PdfOpenError.
 */
#include "formats/pdf/pdf_open_failure.h"

#include "formats/pdf/pdf_document.h"
#include "l10n/l10n.h"
#include "l10n/pdf_messages.h"

QString pdfOpenFailureText(const std::exception_ptr& error) {
    const AppLocalizations& l = L10n::current();
    try {
        // Rethrowing a null pointer is undefined, so null skips this and gets the damaged text.
        if (error) std::rethrow_exception(error);
    } catch (const PdfOpenError& e) {
        switch (e.kind()) {
            case PdfOpenError::Kind::passwordRequired:
                return l.text(msg::pdfPasswordProtected);
            case PdfOpenError::Kind::noPages:
                return l.text(msg::pdfNoPages);
            case PdfOpenError::Kind::engineMissing:
                return l.text(msg::pdfNoEngine);
            case PdfOpenError::Kind::damaged:
                break;
        }
    } catch (...) {
    }
    // Reached by the damaged kind, a null pointer and exceptions of other types.
    return l.text(msg::pdfDamaged);
}

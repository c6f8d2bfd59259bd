/*
 * Builds the bar once and afterwards updates it from a single refresh, run on construction, on a
 * language rebuild, on a change of session and on each notification of the session. A press only
 * starts the toggle; the ribbon follows once the session has reloaded its bookmarks and notified.
 */
#include "ui/pdf/pdf_top_bar.h"

#include "l10n/l10n.h"
#include "l10n/pdf_messages.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/pdf/pdf_session.h"
#include "ui/shell/app_theme.h"

PdfTopBar::PdfTopBar(QWidget* parent) : TopBar(parent) {
    setObjectName(QStringLiteral("pdf-top-bar"));
    backButton()->setObjectName(QStringLiteral("pdf-back"));
    titleLabel()->setObjectName(QStringLiteral("pdf-title"));

    m_bookmark = new IconButton(KitIcon::bookmark, QString(), this);
    m_bookmark->setObjectName(QStringLiteral("pdf-bookmark"));
    connect(m_bookmark, &IconButton::clicked, this, [this] {
        if (m_session) runPdfTaskDetached(m_session->toggleBookmark(), "Toggling a PDF bookmark");
    });
    addAction(m_bookmark);

    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, &PdfTopBar::_refresh);
    _refresh();
}

void PdfTopBar::setSession(std::shared_ptr<PdfSession> session) {
    // The former session may live on in its own writes, so its connections to this bar are cut
    // before the pointer is replaced.
    if (m_session) disconnect(m_session.get(), nullptr, this, nullptr);
    m_session = std::move(session);
    if (m_session) connect(m_session.get(), &PdfSession::changed, this, &PdfTopBar::_refresh);
    _refresh();
}

void PdfTopBar::_refresh() {
    const AppLocalizations& l = L10n::current();
    setBackToolTip(l.text(msg::pdfBackToShelf));
    // Without a session this is false, which gives the outlined ribbon, and the button is disabled
    // below.
    m_bookmarked = m_session && m_session->isBookmarked(m_session->page());
    m_bookmark->setGlyph(m_bookmarked ? KitIcon::bookmarkFilled : KitIcon::bookmark);
    m_bookmark->setIconColor(m_bookmarked ? AppTheme::light().primary : QColor(Qt::white));
    m_bookmark->setToolTip(l.text(m_bookmarked ? msg::pdfRemoveBookmark : msg::pdfAddBookmark));
    m_bookmark->setAccessibleName(m_bookmark->toolTip());
    m_bookmark->setEnabled(m_session != nullptr);
}

#include "moc_pdf_top_bar.cpp"

#include "ui/pdf/pdf_top_bar.h"

#include <QHBoxLayout>
#include <QPainter>

#include "ui/shell/app_theme.h"
#include "l10n/l10n.h"
#include "l10n/pdf_messages.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/pdf/pdf_session.h"

PdfTopBar::PdfTopBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pdf-top-bar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);

    m_back = new IconButton(KitIcon::arrowBack, QString(), this);
    m_back->setObjectName(QStringLiteral("pdf-back"));
    m_back->setIconColor(Qt::white);
    connect(m_back, &IconButton::clicked, this, &PdfTopBar::backRequested);
    row->addWidget(m_back);

    m_title = new ElidedLabel(TextRole::titleLarge, 1, this);
    m_title->setObjectName(QStringLiteral("pdf-title"));
    m_title->setColor(Qt::white);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(m_title, 1, Qt::AlignVCenter);

    m_bookmark = new IconButton(KitIcon::bookmark, QString(), this);
    m_bookmark->setObjectName(QStringLiteral("pdf-bookmark"));
    m_bookmark->setIconColor(Qt::white);
    connect(m_bookmark, &IconButton::clicked, this, [this] {
        if (m_session) runPdfTaskDetached(m_session->toggleBookmark(), "Toggling a PDF bookmark");
    });
    row->addWidget(m_bookmark);

    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, &PdfTopBar::_retranslate);
    _refresh();
}

QSize PdfTopBar::sizeHint() const { return {360, kHeight}; }

void PdfTopBar::setTitle(const QString& title) { m_title->setText(title); }

void PdfTopBar::setSession(std::shared_ptr<PdfSession> session) {
    if (m_session) disconnect(m_session.get(), nullptr, this, nullptr);
    m_session = std::move(session);
    if (m_session) connect(m_session.get(), &PdfSession::changed, this, &PdfTopBar::_refresh);
    _refresh();
}

void PdfTopBar::_retranslate() { _refresh(); }

void PdfTopBar::_refresh() {
    const AppLocalizations& l = L10n::current();
    m_back->setToolTip(l.text(msg::pdfBackToShelf));
    m_back->setAccessibleName(m_back->toolTip());
    m_bookmarked = m_session && m_session->isBookmarked(m_session->page());
    m_bookmark->setGlyph(m_bookmarked ? KitIcon::bookmarkFilled : KitIcon::bookmark);
    m_bookmark->setIconColor(m_bookmarked ? AppTheme::light().primary : QColor(Qt::white));
    m_bookmark->setToolTip(l.text(m_bookmarked ? msg::pdfRemoveBookmark : msg::pdfAddBookmark));
    m_bookmark->setAccessibleName(m_bookmark->toolTip());
    m_bookmark->setEnabled(m_session != nullptr);
}

void PdfTopBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppTheme::light().brandBar);
}

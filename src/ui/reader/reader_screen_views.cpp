/*
 * Builds two full-page widgets: one with a spinner over a line of text, and one with a top bar
 * over an error message and its buttons. Both take the light theme's page background from one
 * helper. Each constructor creates its children first and ends with `retranslate`, which writes
 * through those child pointers and can be called again after a change of language. The error's
 * message text comes from the caller, so `retranslate` leaves it alone and `setMessage` replaces
 * it.
 */
#include "ui/reader/reader_screen_views.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/l10n.h"
#include "l10n/reader_screen_messages.h"
#include "ui/common/copy_details_button.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/spinner.h"
#include "ui/common/kit/top_bar.h"
#include "ui/common/mascot_message.h"
#include "ui/shell/app_theme.h"

namespace {

void _plainPage(QWidget* page) {
    // A plain child QWidget doesn't paint its Window colour by itself; without this the palette
    // set below would not show.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, AppTheme::light().pageBackground());
    page->setPalette(palette);
}

}  // namespace

ReaderLoadingView::ReaderLoadingView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reader-loading"));
    _plainPage(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    // This stretch and the equal one at the end share the spare height, which keeps the spinner
    // and its text centred vertically.
    column->addStretch(1);
    m_spinner = new Spinner(this);
    m_spinner->setFixedSize(m_spinner->sizeHint());
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    m_label = new ElidedLabel(TextRole::bodyLarge, 0, this);
    m_label->setAlignment(Qt::AlignHCenter);
    m_label->setColor(AppTheme::light().muted());
    column->addWidget(m_label);
    column->addStretch(1);
    // Gives the label its first text, so it must come after `m_label` is created.
    retranslate();
}

void ReaderLoadingView::retranslate() {
    m_label->setText(L10n::current().text(msg::readerOpening));
}

ReaderErrorView::ReaderErrorView(const QString& message, const QString& details,
                                 std::function<void()> leave, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("reader-error"));
    _plainPage(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new TopBar(TopBar::Look::page, this);
    m_back = m_bar->backButton();
    m_back->setObjectName(QStringLiteral("reader-error-back"));
    column->addWidget(m_bar);

    m_shelf = filledButton(L10n::current().text(msg::readerBackToShelf));
    m_shelf->setObjectName(QStringLiteral("reader-error-shelf"));
    // Empty details create no copy button. The details are handed over only here; `setMessage`
    // doesn't update them.
    if (!details.isEmpty()) {
        m_details = new CopyDetailsButton(details);
        m_details->setObjectName(QStringLiteral("reader-error-details"));
    }
    m_message =
        new MascotMessage(MascotPose::error, L10n::current().text(msg::readerOpenFailedTitle),
                          message, m_shelf, m_details, this);
    // The bar has no stretch, so the message takes the height left below it.
    column->addWidget(m_message, 1);

    // Both buttons leave the same way. Each lambda keeps its own copy of `leave`, which must not
    // be empty, since calling an empty std::function throws.
    connect(m_back, &QAbstractButton::clicked, this, [leave] { leave(); });
    connect(m_shelf, &QAbstractButton::clicked, this, [leave] { leave(); });
    // The back button's tooltip is set only in there, so this call is needed even though the title
    // and the shelf button already have their texts.
    retranslate();
}

void ReaderErrorView::setMessage(const QString& message) { m_message->setMessage(message); }

void ReaderErrorView::retranslate() {
    const AppLocalizations& l = L10n::current();
    m_message->setTitle(l.text(msg::readerOpenFailedTitle));
    m_shelf->setText(l.text(msg::readerBackToShelf));
    m_bar->setBackToolTip(l.text(msg::readerBackToShelf));
}

#include "moc_reader_screen_views.cpp"

/*
 * Frames a library page with a top bar over a stacked body and switches that body between the
 * spinner, the empty message and the content. The first show finds the repository, ties its change
 * signal to reload() and calls the subclass's load(), which reports back through setView(). Until
 * a repository is found, reload() does nothing. The empty texts are kept in members, so they can
 * be set before the empty view has been built.
 */
#include "ui/shelf/library/library_page.h"

#include <QFocusEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "l10n/l10n.h"
#include "l10n/library_screens_messages.h"
#include "library/db/library_repository.h"
#include "ui/common/kit/spinner.h"
#include "ui/common/kit/top_bar.h"
#include "ui/common/mascot_message.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"
#include "ui/shell/navigation_stack.h"

LibraryPage::LibraryPage(QWidget* parent) : QWidget(parent) {
    const AppTheme& theme = AppTheme::light();
    // A plain child widget paints no background of its own, so the palette's Window colour shows
    // only with autofill on.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme.pageBackground());
    setPalette(palette);
    // Given the keys by the window and by clicks, never by Tab (see focusInEvent).
    setFocusPolicy(Qt::ClickFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_topBar = new TopBar(this);
    connect(m_topBar, &TopBar::backRequested, this, &LibraryPage::closePage);
    column->addWidget(m_topBar);

    auto* body = new QWidget(this);
    m_body = body;
    m_pages = new QStackedLayout(body);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_spinnerPage = new QWidget(body);
    auto* spinnerColumn = new QVBoxLayout(m_spinnerPage);
    m_spinner = new Spinner(m_spinnerPage);
    m_spinner->setObjectName(QStringLiteral("library-spinner"));
    spinnerColumn->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(m_spinnerPage);
    column->addWidget(body, 1);

    m_topBar->setBackToolTip(L10n::current().text(msg::libraryBack));
    // The fixed texts change first and then the page loads again, because some loaded texts, such
    // as the counts of books, are worded during a load.
    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, [this] {
        m_topBar->setBackToolTip(L10n::current().text(msg::libraryBack));
        retranslate();
        reload();
    });
}

// Replaced content is deleted at once, so pointers to it must not be kept. Applying the current
// view again brings the new content up if the content view is already chosen; otherwise the
// spinner or the empty message stays in front.
void LibraryPage::setContent(QWidget* content) {
    if (m_content) {
        m_pages->removeWidget(m_content);
        delete m_content;
    }
    m_content = content;
    m_pages->addWidget(content);
    setView(m_view);
}

void LibraryPage::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Forwarding Tab and Backtab would trap Backtab (they do not reach a page of ClickFocus).
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) return;
    if (QWidget* target = keyTarget(); target && target->isVisible())
        target->setFocus(event->reason());
}

QWidget* LibraryPage::keyTarget() const {
    if (m_view != View::content || !m_content || m_content->focusPolicy() == Qt::NoFocus)
        return nullptr;
    return m_content;
}

LibraryRepository* LibraryPage::repository() const { return m_repository; }

void LibraryPage::setEmptyTexts(const QString& title, const QString& message) {
    m_emptyTitle = title;
    m_emptyMessage = message;
    if (m_empty) {
        m_empty->setTitle(title);
        m_empty->setMessage(message);
    }
}

void LibraryPage::setView(View view) {
    m_view = view;
    switch (view) {
        case View::loading:
            m_pages->setCurrentWidget(m_spinnerPage);
            break;
        case View::empty:
            // Made on first use: its picture costs a decode that most pages never need.
            if (!m_empty) {
                m_empty = new MascotMessage(MascotPose::empty, m_emptyTitle, m_emptyMessage,
                                            nullptr, nullptr, m_body);
                m_empty->setObjectName(QStringLiteral("library-empty"));
                m_pages->addWidget(m_empty);
            }
            m_pages->setCurrentWidget(m_empty);
            break;
        case View::content:
            if (m_content) {
                // hasFocus() holds only when the page itself has the keyboard, so focus that sits
                // elsewhere, for instance in the top bar, is not pulled away.
                m_pages->setCurrentWidget(m_content);
                // The page took the keyboard while it loaded: the content has it now.
                if (QWidget* target = keyTarget(); target && hasFocus())
                    target->setFocus(Qt::OtherFocusReason);
            }
            break;
    }
}

void LibraryPage::closePage() {
    if (NavigationStack* stack = NavigationStack::of(this)) stack->remove(this);
}

void LibraryPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events repeat, but a repository already found stops a second start. If none was found,
    // the next show tries again.
    if (!m_repository) _start();
}

void LibraryPage::_start() {
    AppContext* context = AppContext::find(this);
    LibraryRepository* repository = context ? context->find<LibraryRepository>() : nullptr;
    if (!repository) return;
    m_repository = repository;
    // Connected before the first load, so a change that arrives while that load is running starts
    // another one.
    connect(repository, &LibraryRepository::changed, this, &LibraryPage::reload);
    load();
}

void LibraryPage::reload() {
    if (m_repository) load();
}

// Takes over the page from the call on: without a stack nobody else would own it, so it is deleted
// before the throw. A null context counts as having no stack.
QCoro::Task<> pushPage(QWidget* context, QWidget* page) {
    NavigationStack* stack = context ? NavigationStack::of(context) : nullptr;
    if (!stack) {
        delete page;
        throw ServiceNotFoundError(AppContext::missingMessage(typeid(NavigationStack)));
    }
    auto pushing = stack->push(page);
    co_await pushing;
}

#include "moc_library_page.cpp"

/*
 * Builds the shelf's page and keeps it in step with its state object. The constructor puts a
 * header with a menu above one drop target, whose stacked layout starts with a spinner page and
 * gains the shelf or the empty view when a load first calls for it. User actions call the state;
 * the state answers with dataChanged or draggingChanged, and the handlers here choose the page
 * again or show the drop zone. The first show starts the state. A hold on the header's pictures is
 * taken in the constructor and given back once, with the first content or in the destructor.
 */
#include "ui/shelf/shelf_screen.h"

#include <QAction>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "l10n/shelf_messages.h"
#include "l10n/shelf_screen_messages.h"
#include "ui/common/app_header.h"
#include "ui/common/kit/after_posted_work.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/elided_text.h"
#include "ui/common/kit/first_frame_picture.h"
#include "ui/common/kit/progress.h"
#include "ui/common/kit/spinner.h"
#include "ui/common/kit/window_size_watch.h"
#include "ui/common/mascot_message.h"
#include "ui/shelf/common/shelf_environment.h"
#include "ui/shelf/shelf_body.h"
#include "ui/shell/app_theme.h"

namespace {

Q_LOGGING_CATEGORY(lcShelf, "lunoka.shelf")

// The area under the header that takes dropped files; the drop zone lies over all of it.
class DropTarget : public QWidget {
public:
    // Set by the screen after construction; each may be empty, so it is tested before the call.
    std::function<void()> entered;
    std::function<void()> left;
    std::function<void(QStringList)> dropped;
    // A child that stands outside the page layout, so resizeEvent has to keep it at the target's
    // full size. Qt's parent link owns it, not this pointer.
    QWidget* overlay = nullptr;

    explicit DropTarget(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("shelf-drop-target"));
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        // Qt sends no move or drop events to a widget that did not accept the enter event, so a
        // drag without URLs, such as plain text, ends here and never shows the drop zone.
        if (!event->mimeData()->hasUrls()) return;
        event->acceptProposedAction();
        if (entered) entered();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override {
        if (left) left();
    }
    void dropEvent(QDropEvent* event) override {
        // Only local files are kept: a file dropped together with a web link gives one path, a
        // link alone an empty list. `dropped` is called even then, because Qt sends no leave event
        // after a drop and the drag state has to end.
        QStringList paths;
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) paths << url.toLocalFile();
        event->acceptProposedAction();
        if (dropped) dropped(paths);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (overlay) overlay->setGeometry(rect());
    }
};

// A rounded, tinted panel 12 from the edges with the drop hint in the middle. It takes no
// pointer input, so what lies under it stays as it was.
class DropZone : public QWidget {
public:
    static constexpr qreal kInset = 12;
    static constexpr qreal kRadius = 24;
    static constexpr qreal kBorder = 2;

    explicit DropZone(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("shelf-drop-zone"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

    void setText(const QString& text) {
        m_text = text;
        update();
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::light();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on its path, so the panel shrinks by half the border as well. In a
        // widget 400 wide it runs from 13 to 387, and the stroke covers 12 to 14 on the left.
        const qreal half = kBorder / 2;
        const QRectF panel =
            QRectF(rect()).adjusted(kInset + half, kInset + half, -kInset - half, -kInset - half);
        QColor tint = theme.primaryContainer;
        tint.setAlphaF(0.92f);
        p.setBrush(tint);
        p.setPen(QPen(theme.secondary, kBorder));
        p.drawRoundedRect(panel, kRadius, kRadius);
        // Leaves 32 free on each side: the 374 wide panel of a 400 wide widget gives the text 310.
        // The clamp keeps the width from going negative in a very narrow window.
        const qreal width = std::max<qreal>(0, panel.width() - 64);
        const ElidedText text(m_text, theme.textStyle(TextRole::headlineSmall), width, 0);
        text.paint(p,
                   QPointF(panel.center().x() - width / 2, panel.center().y() - text.height() / 2),
                   theme.onPrimaryContainer, Qt::AlignHCenter);
    }

private:
    QString m_text;
};

}  // namespace

// Each identifier is at once the action's object name, its data, its key in m_actions and the
// argument of runCommand. A new one also needs a text in _retranslate and a branch in runCommand,
// or its entry stays blank and does nothing.
const QStringList& ShelfScreen::menuIds() {
    static const QStringList ids{QStringLiteral("refresh"),  QStringLiteral("folder"),
                                 QStringLiteral("save"),     QStringLiteral("load"),
                                 QStringLiteral("language"), QStringLiteral("about")};
    return ids;
}

// The widgets are made without texts and without a chosen page; the calls to _retranslate and
// _refresh at the end supply both. The state is a child of the screen, so Qt deletes it with the
// screen.
ShelfScreen::ShelfScreen(ShelfEnvironment& environment, QWidget* parent, Scheduler* scheduler)
    : QWidget(parent), m_state(new ShelfScreenState(this, environment, scheduler)) {
    setObjectName(QStringLiteral("shelf-screen"));
    setFocusPolicy(Qt::StrongFocus);
    // The header's pictures wait for the first frame with the shelf's content.
    FirstFramePicture::hold();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new AppHeader(this);
    m_menuButton = new IconButton(KitIcon::moreVert, QString());
    m_menuButton->setObjectName(QStringLiteral("shelf-menu-button"));
    m_header->setActions({m_menuButton});
    column->addWidget(m_header);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("shelf-menu"));
    // Entries 48 high.
    m_menu->setStyleSheet(
        QStringLiteral("QMenu::item { min-height: 48px; padding: 0px 24px 0px 16px; }"));
    for (const QString& id : menuIds()) {
        QAction* action = m_menu->addAction(QString());
        action->setObjectName(id);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { m_state->runCommand(id); });
        m_actions.insert(id, action);
    }
    connect(m_menuButton, &QAbstractButton::clicked, this, &ShelfScreen::_showMenu);

    auto* target = new DropTarget(this);
    m_dropTarget = target;
    column->addWidget(target, 1);
    m_pages = new QStackedLayout(target);
    m_pages->setContentsMargins(0, 0, 0, 0);

    m_spinnerPage = new QWidget(target);
    auto* spinnerColumn = new QVBoxLayout(m_spinnerPage);
    m_spinner = new Spinner(m_spinnerPage);
    m_spinner->setObjectName(QStringLiteral("shelf-spinner"));
    spinnerColumn->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(m_spinnerPage);

    auto* zone = new DropZone(target);
    m_dropZone = zone;
    target->overlay = zone;
    zone->hide();
    // The target only reports the drag. The state filters out repeated values, and its
    // draggingChanged signal shows or hides the zone.
    target->entered = [this] { m_state->setDragging(true); };
    target->left = [this] { m_state->setDragging(false); };
    target->dropped = [this](QStringList paths) {
        // Ends the drag first, so the zone is gone while the books are being added.
        m_state->setDragging(false);
        startDetached(m_state->dropped(std::move(paths)), "Adding dropped books");
    };

    connect(m_state, &ShelfScreenState::dataChanged, this, &ShelfScreen::_refresh);
    connect(m_state, &ShelfScreenState::draggingChanged, this, [this](bool dragging) {
        // No layout places the zone, so it takes the target's present size before it appears, then
        // goes above whichever page is current.
        m_dropZone->setGeometry(m_dropTarget->rect());
        m_dropZone->setVisible(dragging);
        m_dropZone->raise();
    });
    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, &ShelfScreen::_retranslate);
    _retranslate();
    _refresh();
    // The column count depends on the width of the whole window, which can change without passing
    // through this widget's own resizeEvent.
    new WindowSizeWatch(this, [this] { _updateColumns(); });
}

ShelfScreen::~ShelfScreen() {
    // Gives the hold back when no content ever came, for instance when the screen closes while
    // loading. Once _refresh has cleared the flag, the release is already arranged there.
    if (m_holdsPictures) FirstFramePicture::release();
}

ShelfEnvironment& ShelfScreen::environment() const { return m_state->environment(); }

// Made at the first load that finds the library empty: a library with books never shows it.
void ShelfScreen::_makeEmptyView() {
    m_emptyAdd = filledButton(QString());
    m_emptyAdd->setObjectName(QStringLiteral("shelf-empty-add"));
    m_emptyAdd->setIcon(kitIcon(KitIcon::add, AppTheme::light().onPrimary));
    connect(m_emptyAdd, &QPushButton::clicked, this,
            [this] { startDetached(m_state->add(), "Adding books"); });
    m_emptyReturn = textButton(QString());
    m_emptyReturn->setObjectName(QStringLiteral("shelf-empty-return"));
    m_emptyReturn->setIcon(kitIcon(KitIcon::restore, AppTheme::light().secondary));
    connect(m_emptyReturn, &QPushButton::clicked, this,
            [this] { startDetached(m_state->returnShelf(), "Bringing the books back"); });
    m_empty = new MascotMessage(MascotPose::empty, QString(), QString(), m_emptyAdd, m_emptyReturn,
                                m_dropTarget);
    m_empty->setObjectName(QStringLiteral("shelf-empty"));
    // Has to follow the creation of m_empty and both buttons, since it uses all three without a
    // null check.
    _setEmptyTexts();
    m_pages->addWidget(m_empty);
}

void ShelfScreen::_setEmptyTexts() {
    const AppLocalizations& l = L10n::current();
    m_empty->setTitle(l.text(msg::shelfEmptyTitle));
    m_empty->setMessage(l.text(msg::shelfEmptyMessage));
    m_emptyAdd->setText(l.text(msg::shelfAddBooks));
    m_emptyReturn->setText(l.text(msg::shelfBringBack));
}

// Runs from the constructor, when m_empty and m_body are still null, and again whenever a rebuild
// is requested. Views made later take their texts when they are made.
void ShelfScreen::_retranslate() {
    const AppLocalizations& l = L10n::current();
    const QString menu = l.text(msg::shelfMenuTooltip);
    m_menuButton->setToolTip(menu);
    m_menuButton->setAccessibleName(menu);
    m_actions.value(QStringLiteral("refresh"))->setText(l.text(msg::shelfMenuRefresh));
    m_actions.value(QStringLiteral("folder"))->setText(l.text(msg::shelfLibraryFolder));
    m_actions.value(QStringLiteral("save"))->setText(l.text(msg::saveShelfToFile));
    m_actions.value(QStringLiteral("load"))->setText(l.text(msg::shelfMenuLoad));
    // The English word stays beside the others, so the entry is found in any language.
    const QString language = l.text(msg::shelfLanguage);
    const QString english = QStringLiteral("Language");
    // If the translated word were "Sprache", the entry would read "Sprache · Language"; when both
    // words are the same it stands once.
    m_actions.value(QStringLiteral("language"))
        ->setText(language == english ? language : language + QStringLiteral(" · ") + english);
    m_actions.value(QStringLiteral("about"))->setText(l.text(msg::shelfMenuAbout));

    if (m_empty) _setEmptyTexts();
    // The member is a plain QWidget because DropZone is local to this source file. The constructor
    // stores nothing else in it, so the cast holds.
    static_cast<DropZone*>(m_dropZone)->setText(l.text(msg::shelfDropHint));
    if (!m_body) return;
    // Runs even while the body is hidden. Its data is set again only when it is the current view,
    // because _showBody passes fresh data before showing it again.
    m_body->retranslate();
    // Formatted texts (sizes, percentages, dates) follow the language too.
    if (m_state->data() && m_view == View::shelf)
        m_body->setData(*m_state->data(), QDateTime::currentDateTime());
}

void ShelfScreen::_showBody(const ShelfData& data) {
    const QDateTime now = QDateTime::currentDateTime();
    if (m_body) {
        m_body->setData(data, now);
    } else {
        // Made at the first shelf with books, with its texts and content from the start, so
        // that its scroll area measures it once; an empty library never makes it.
        ShelfBodyActions actions;
        actions.books.open = [this](const BookRecord& book) { m_state->openBook(book); };
        actions.books.menu = [this](const BookRecord& book) { m_state->showBookMenu(book); };
        actions.add = [this] { startDetached(m_state->add(), "Adding books"); };
        actions.navigate = [this](const ShelfDestination& d) { m_state->navigate(d); };
        // The column count is passed in here because _updateColumns does nothing while there is no
        // body, so an earlier change of the window's width would otherwise be lost.
        m_body = new ShelfBody(actions, data, now, _twoColumns(), m_dropTarget);
        m_pages->addWidget(m_body);
    }
    m_pages->setCurrentWidget(m_body);
}

// Chooses the page from the state's data: none gives the spinner, at least one book the shelf, a
// loaded library with no books the empty view. Both content pages are kept once made, so a library
// that empties and fills again switches between them.
void ShelfScreen::_refresh() {
    const std::optional<ShelfData>& data = m_state->data();
    if (!data) {
        m_view = View::loading;
        m_pages->setCurrentWidget(m_spinnerPage);
    } else if (data->total() > 0) {
        m_view = View::shelf;
        _showBody(*data);
    } else {
        m_view = View::empty;
        if (!m_empty) _makeEmptyView();
        m_pages->setCurrentWidget(m_empty);
    }
    // The spinner does not count as content. The flag is cleared before the release is arranged,
    // so neither a later refresh nor the destructor releases a second time.
    if (m_holdsPictures && m_view != View::loading) {
        m_holdsPictures = false;
        FirstFramePicture::releaseAfterPaint(m_pages->currentWidget());
    }
    // QStackedLayout raises the page it switches to, which would cover the zone during a drag.
    // Raising a hidden zone does not show it.
    m_dropZone->raise();
    // Happens once per screen, although every later reload comes through here too. An empty
    // library counts as content as well.
    if (data && !m_firstFrameSeen) {
        m_firstFrameSeen = true;
        // What the frame with this content posted (its report among it) runs first.
        afterPostedWork(this, [this] { m_state->firstFrameShown(); });
    }
}

void ShelfScreen::_showMenu() {
    // Lines up the menu's right edge with the button's, just below it. A button 48 wide and a menu
    // 200 wide give x = -152 in the button's coordinates.
    const QSize hint = m_menu->sizeHint();
    const QPoint at = m_menuButton->mapToGlobal(
        QPoint(m_menuButton->width() - hint.width(), m_menuButton->height()));
    m_menu->popup(at);
}

void ShelfScreen::_start() {
    // This runs inside an event handler, and exceptions must not travel through Qt's event loop.
    // If start() threw before it began to follow the repository, isStarted() stays false and the
    // next show tries again.
    try {
        m_state->start();
    } catch (const std::exception& e) {
        qCWarning(lcShelf, "The shelf could not start: %s", e.what());
    }
}

// Show events come again after every hide. The isStarted() test keeps a later one from starting a
// second load or moving the focus.
void ShelfScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The columns follow through the window watch, which saw the show first.
    if (!m_state->isStarted()) {
        QWidget* w = window();
        // The screen takes the first focus itself, so no control of it looks hovered at start.
        if (!w->focusWidget()) setFocus(Qt::OtherFocusReason);
        _start();
    }
}

void ShelfScreen::keyPressEvent(QKeyEvent* event) {
    // Keys the shelf's controls left come here.
    if (event->key() == Qt::Key_F && (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        // Repeats from a held key are accepted but open no further search. Only the Control bit is
        // tested, so Ctrl+Shift+F works too.
        if (!event->isAutoRepeat()) m_state->navigate({ShelfDestination::Kind::search});
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShelfScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Applies when the screen is itself the top-level window. Inside another window its own width
    // says nothing about the window's.
    if (window() == this) _updateColumns();
}

// The limit itself counts: a window 860 wide has two columns, one of 859 has one.
bool ShelfScreen::_twoColumns() const { return window()->width() >= kTwoColumnsMinWindowWidth; }

void ShelfScreen::_updateColumns() {
    if (m_body) m_body->setTwoColumns(_twoColumns());
}

#include "moc_shelf_screen.cpp"

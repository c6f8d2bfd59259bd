/*
 * Builds the two panels of the reader's menu and the book menu inside the upper one. Each panel
 * keeps a Fields value holding what to show and the callbacks to run; setFields() replaces it and
 * brings the widgets into line. Clicks look up the callback in the current fields, so the
 * connections made in the constructors stay valid through every change. The bottom panel adds one
 * piece of state of its own, the value under a dragged thumb, which takes precedence over the
 * progress until release.
 */
#include "ui/reader/reader_menu.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "l10n/reader_messages.h"
#include "l10n/reader_screen_messages.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/step_slider.h"
#include "ui/reader/actions/book_actions.h"
#include "ui/reader/page_info.h"
#include "ui/shell/app_theme.h"

namespace {

const QColor kInactiveTrack(0xFF22607F);

QFont _font(qreal size, int weight) { return themeFont(AppTheme::textFamily(), size, weight); }

// A null `key` leaves the button without an object name. The button takes no focus, so pressing it
// does not pull the keyboard away from the page.
IconButton* _iconButton(KitIcon icon, const char* key, const QColor& color, QWidget* parent) {
    auto* button = new IconButton(icon, QString(), parent);
    if (key) button->setObjectName(QString::fromLatin1(key));
    button->setIconColor(color);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// These buttons show only a glyph, so the tip also serves as the name given to assistive tools.
void _setTip(QWidget* widget, const QString& text) {
    widget->setToolTip(text);
    widget->setAccessibleName(text);
}

// A large button of the bottom panel: the white glyph above its label, at least 56 high, with
// a rounded response to the pointer.
class MenuButton : public QAbstractButton {
public:
    MenuButton(const ReaderMenuButton& button, QWidget* parent)
        : QAbstractButton(parent), m_icon(button.icon), m_font(_font(12, 400)) {
        setText(button.label);
        setAccessibleName(button.label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        // Makes Qt repaint the button when the pointer enters or leaves, which the highlight in
        // paintEvent() depends on.
        setAttribute(Qt::WA_Hover);
        // The width comes from the row alone, so a long label in some language cannot widen its
        // button or the panel.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumHeight(56);
    }
    KitIcon glyph() const { return m_icon; }
    QSize sizeHint() const override { return {72, 60}; }
    QSize minimumSizeHint() const override { return {40, 60}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || isDown()) {
            p.setPen(Qt::NoPen);
            // A press is tested before hover, since the pointer is usually over the button then
            // too; it gets the stronger tint, 40 against 20.
            p.setBrush(QColor(255, 255, 255, isDown() ? 40 : 20));
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
        }
        // At a width of 72 the glyph spans x 24 to 48 and y 8 to 32, leaving 4 pixels above the
        // label that starts at y 36.
        paintKitIcon(p, QRectF(width() / 2.0 - 12, 8, 24, 24), m_icon, Qt::white);
        p.setFont(m_font);
        p.setPen(QColor::fromRgba(kReaderMenuTextColor));
        // Keeps 4 pixels free on both sides, 64 of 72, and never goes negative for a button
        // narrower than 8.
        const int room = std::max(0, width() - 8);
        p.drawText(QRect(4, 36, room, 18), Qt::AlignHCenter | Qt::AlignVCenter,
                   QFontMetrics(m_font).elidedText(text(), Qt::ElideRight, room));
    }

private:
    KitIcon m_icon;
    QFont m_font;
};

// Panels take the presses that land on them, so nothing beneath acts on them.
void _swallow(QMouseEvent* event) { event->accept(); }

}  // namespace

ReaderBookMenu::ReaderBookMenu(BookRecord book, QWidget* readerContext, QWidget* parent)
    : IconButton(KitIcon::moreVert, QString(), parent),
      m_book(std::move(book)),
      m_readerContext(readerContext) {
    setObjectName(QStringLiteral("reader-book-menu"));
    setIconColor(Qt::white);
    setFocusPolicy(Qt::NoFocus);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("reader-book-menu-list"));
    m_menu->setStyleSheet(
        QStringLiteral("QMenu::item { min-height: 48px; padding: 0px 24px 0px 16px; }"));
    // Both entries start without text; retranslate() at the end of the constructor fills them in
    // and finds them by position.
    QAction* status = m_menu->addAction(QString());
    status->setObjectName(QStringLiteral("status"));
    status->setData(QStringLiteral("status"));
    QAction* info = m_menu->addAction(QString());
    info->setObjectName(QStringLiteral("info"));
    info->setData(QStringLiteral("info"));
    // Reads m_book when the entry is chosen, not when the connection is made. Without a reader
    // context the entry does nothing.
    connect(status, &QAction::triggered, this, [this] {
        if (m_readerContext)
            startDetached(showStatusDialog(m_readerContext, m_book),
                          QStringLiteral("reader: book status"));
    });
    connect(info, &QAction::triggered, this, [this] {
        if (m_readerContext)
            startDetached(showBookInfo(m_readerContext, m_book),
                          QStringLiteral("reader: book card"));
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Lines up the right edges of menu and button: for a button 48 wide and a menu of 200, x
        // is -152. The menu opens just below the button.
        m_menu->popup(mapToGlobal(QPoint(width() - m_menu->sizeHint().width(), height())));
    });
    retranslate();
}

void ReaderBookMenu::retranslate() {
    const AppLocalizations& l = L10n::current();
    _setTip(this, l.text(msg::readerBookMenu));
    const QList<QAction*> actions = m_menu->actions();
    // The indices follow the order in which the constructor adds the actions; an entry inserted
    // there must be matched here.
    actions[0]->setText(l.text(msg::readerStatusTitle));
    actions[1]->setText(l.text(msg::readerBookCard));
}

// Lays out the row once; everything that depends on the fields or the language is set by _apply(),
// which the constructor calls last, when all the widgets exist.
ReaderTopPanel::ReaderTopPanel(Fields fields, QWidget* readerContext, QWidget* parent)
    : QWidget(parent), m_fields(std::move(fields)) {
    setObjectName(QStringLiteral("reader-top-panel"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(0);
    m_back = _iconButton(KitIcon::arrowBack, "reader-back", Qt::white, this);
    row->addWidget(m_back);
    m_title = new ElidedLabel(TextRole::titleMedium, 1, this);
    m_title->setObjectName(QStringLiteral("reader-title"));
    m_title->setFontAndLineBox(_font(17, 600), 17 * 1.3);
    m_title->setColor(Qt::white);
    // With its own width ignored and the row's only stretch, the title takes what the buttons
    // leave and is shortened instead of pushing them out.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addSpacing(4);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    m_return =
        _iconButton(KitIcon::undo, "reader-return", QColor::fromRgba(kReaderMenuAccent), this);
    row->addWidget(m_return);
    m_dayNight = _iconButton(KitIcon::nightMode, "reader-day-night", Qt::white, this);
    row->addWidget(m_dayNight);
    m_bookMenu = new ReaderBookMenu(m_fields.book, readerContext, this);
    row->addWidget(m_bookMenu);
    row->addSpacing(4);

    connect(m_back, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, and the panel may be built with empty fields, so
        // each callback is tested first.
        if (m_fields.onBack) m_fields.onBack();
    });
    connect(m_return, &QAbstractButton::clicked, this, [this] {
        if (m_fields.onReturn) m_fields.onReturn();
    });
    connect(m_dayNight, &QAbstractButton::clicked, this, [this] {
        if (m_fields.onDayNight) m_fields.onDayNight();
    });
    // The fields stay as they are; only the texts are read again in the new language.
    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, [this] {
        m_bookMenu->retranslate();
        _apply();
    });
    _apply();
}

void ReaderTopPanel::setFields(Fields fields) {
    m_fields = std::move(fields);
    _apply();
}

void ReaderTopPanel::_apply() {
    const AppLocalizations& l = L10n::current();
    _setTip(m_back, l.text(msg::readerToShelf));
    m_title->setText(m_fields.title);
    // The presence of the callback is the whole condition; there is no separate flag to keep in
    // step.
    m_return->setVisible(bool(m_fields.onReturn));
    _setTip(m_return, l.text(msg::readerReturnToPlace));
    // Glyph and tip name what a press leads to, not the present state: on a dark page they offer
    // the day background.
    m_dayNight->setGlyph(m_fields.dark ? KitIcon::dayMode : KitIcon::nightMode);
    _setTip(m_dayNight,
            l.text(m_fields.dark ? msg::readerDayBackground : msg::readerNightBackground));
    m_bookMenu->setBook(m_fields.book);
}

void ReaderTopPanel::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor::fromRgba(kReaderMenuColor));
}

// A plain QWidget ignores a press, and Qt would then offer it to the parent page.
void ReaderTopPanel::mousePressEvent(QMouseEvent* event) { _swallow(event); }

// Stacks three rows: chapter and per cent, slider and return button, then the large buttons. These
// last sit in a widget of their own so that _makeButtons() can replace them without touching the
// rest.
ReaderBottomPanel::ReaderBottomPanel(Fields fields, QWidget* parent)
    : QWidget(parent), m_fields(std::move(fields)) {
    setObjectName(QStringLiteral("reader-bottom-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(0);

    auto* chapterRow = new QHBoxLayout;
    chapterRow->setSpacing(12);
    const QColor text = QColor::fromRgba(kReaderMenuTextColor);
    m_chapter = new ElidedLabel(TextRole::bodySmall, 1, this);
    m_chapter->setObjectName(QStringLiteral("reader-chapter"));
    m_chapter->setFontAndLineBox(_font(13, 400), 13 * 1.4);
    m_chapter->setColor(text);
    m_chapter->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    chapterRow->addWidget(m_chapter, 1);
    m_percent = new ElidedLabel(TextRole::bodySmall, 1, this);
    m_percent->setObjectName(QStringLiteral("reader-slider-percent"));
    const QFont percentFont = _font(13, 600);
    m_percent->setFontAndLineBox(percentFont, 13 * 1.4);
    m_percent->setColor(text);
    m_percent->setAlignment(Qt::AlignRight);
    // As wide as the widest per cent, so the chapter line keeps its width.
    m_percent->setFixedWidth(
        int(std::ceil(QFontMetricsF(percentFont).horizontalAdvance(QStringLiteral("100%")))) + 2);
    chapterRow->addWidget(m_percent);
    column->addLayout(chapterRow);

    auto* sliderRow = new QHBoxLayout;
    sliderRow->setSpacing(4);
    m_slider = new StepSlider(this);
    m_slider->setObjectName(QStringLiteral("reader-slider"));
    m_slider->setFocusPolicy(Qt::NoFocus);
    const QColor accent = QColor::fromRgba(kReaderMenuAccent);
    m_slider->setColors(accent, kInactiveTrack, accent);
    m_slider->setRange(0, 1);
    // The same formatter writes the per cent label, so slider and label cannot disagree on
    // rounding.
    m_slider->setValueText([](double v) { return pagePercentText(v); });
    sliderRow->addWidget(m_slider, 1);
    m_goBack = textButton(QString(), this);
    m_goBack->setObjectName(QStringLiteral("reader-go-back"));
    m_goBack->setFocusPolicy(Qt::NoFocus);
    m_goBack->setIcon(kitIcon(KitIcon::undo, accent, 18));
    m_goBack->setIconSize(QSize(18, 18));
    m_goBack->setMinimumSize(48, 48);
    m_goBack->setStyleSheet(QStringLiteral("color: %1;").arg(accent.name()));
    sliderRow->addWidget(m_goBack);
    column->addLayout(sliderRow);

    m_buttonRow = new QWidget(this);
    auto* buttons = new QHBoxLayout(m_buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    column->addWidget(m_buttonRow);

    connect(m_slider, &StepSlider::valueChanged, this, [this](double v) {
        // Changes made outside a drag, such as the setValue() in _showValue(), must not be taken
        // for a drag value, or the label would stop following the progress.
        if (!m_slider->isDragging()) return;
        m_dragValue = v;
        _showValue();
    });
    connect(m_slider, &StepSlider::released, this, [this](double v) {
        // The drag ends before the seek is asked for, so fields set in response are shown at once.
        // With progress 0.2 and a release at 0.6, the panel first falls back to 0.2 and then calls
        // onSeek(0.6); `v` is a copy, so moving the slider back does not alter it.
        m_dragValue.reset();
        _showValue();
        if (m_fields.onSeek) m_fields.onSeek(std::clamp(v, 0.0, 1.0));
    });
    connect(m_goBack, &QAbstractButton::clicked, this, [this] {
        if (m_fields.onReturn) m_fields.onReturn();
    });
    // Only this label is the panel's own text; the labels of the large buttons arrive through
    // setFields().
    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this,
            [this] { m_goBack->setText(L10n::current().text(msg::readerGoBack)); });
    m_goBack->setText(L10n::current().text(msg::readerGoBack));
    _makeButtons();
    _showValue();
}

void ReaderBottomPanel::setFields(Fields fields) {
    const bool sameButtons =
        fields.buttons.size() == m_fields.buttons.size() &&
        std::equal(fields.buttons.begin(), fields.buttons.end(), m_fields.buttons.begin(),
                   [](const ReaderMenuButton& a, const ReaderMenuButton& b) {
                       return a.icon == b.icon && a.label == b.label;
                   });
    // Must follow the comparison, which needs both the old and the new list intact.
    m_fields = std::move(fields);
    // Rebuilding deletes the old buttons at once, which would also cut off a press in progress, so
    // it happens only for a visible difference.
    if (!sameButtons) _makeButtons();
    _showValue();
}

void ReaderBottomPanel::_makeButtons() {
    // A deleted widget leaves its layout by itself, so the row is empty again; the list must still
    // be cleared of the dangling pointers.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    auto* row = static_cast<QHBoxLayout*>(m_buttonRow->layout());
    for (int i = 0; i < m_fields.buttons.size(); ++i) {
        auto* button = new MenuButton(m_fields.buttons[i], m_buttonRow);
        // The current action of the button at this place.
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            // The button knows its place, not its action, so new actions need no new connection.
            // The bound is checked because the list can change after the connection is made.
            if (i < m_fields.buttons.size() && m_fields.buttons[i].onTap)
                m_fields.buttons[i].onTap();
        });
        // Equal stretch gives all buttons the same width whatever their labels.
        row->addWidget(button, 1);
        m_buttons.append(button);
    }
}

// The one source for both label and slider: a held thumb wins over the progress. NaN becomes 0,
// and values outside the range are drawn in, 1.2 to 1 and -0.1 to 0.
double ReaderBottomPanel::shownValue() const {
    const double v = m_dragValue.value_or(m_fields.progress);
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

void ReaderBottomPanel::_showValue() {
    const double v = shownValue();
    // The progress is that of the end of the page, which may lie in the next chapter already;
    // at rest the line names the chapter of the place shown.
    std::optional<QString> chapter = m_fields.chapter;
    // If the callback knows no chapter at this value, the line goes empty and does not keep the
    // name of the chapter left behind.
    if (m_dragValue && m_fields.chapterAt) chapter = m_fields.chapterAt(v);
    m_chapter->setText(chapter.value_or(QString()));
    m_percent->setText(pagePercentText(v));
    // While the thumb is held it shows where it is, not the progress.
    if (!m_slider->isDragging()) m_slider->setValue(v);
    // A hidden button takes no room in the row, so the slider then grows to the full width.
    m_goBack->setVisible(bool(m_fields.onReturn));
}

// ReaderLayers::_place() asks for this at the page's width to dock the panel to the lower edge.
int ReaderBottomPanel::heightForWidth(int width) const {
    return layout()->totalHeightForWidth(width);
}

QSize ReaderBottomPanel::sizeHint() const { return layout()->totalSizeHint(); }

void ReaderBottomPanel::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor::fromRgba(kReaderMenuColor));
}

void ReaderBottomPanel::mousePressEvent(QMouseEvent* event) { _swallow(event); }

#include "moc_reader_menu.cpp"

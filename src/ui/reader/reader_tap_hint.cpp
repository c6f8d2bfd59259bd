/*
 * Builds and paints the hint over the reader and keeps the flag that says it was seen. The
 * constructor assembles three columns and a footer, and a PressObserver turns a press into the
 * dismiss callback. Each resize or show levels the captions, and painting takes the columns'
 * current geometry for the lines between them. The two static tasks work on the preferences alone
 * and need no widget. A press does not write the flag here; markShown does that.
 */
#include "ui/reader/reader_tap_hint.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>
#include <exception>

#include "l10n/l10n.h"
#include "l10n/reader_messages.h"
#include "settings/preferences_store.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/glyph_view.h"
#include "ui/common/kit/press_observer.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kHintGlyph = 40;
constexpr int kHintPadding = 24;
// The last number is the alpha: 0xCC is 204 of 255, so 80 % opaque, and 0x4D is 77, about 30 %.
const QColor kVeil(0, 0, 0, 0xCC);
const QColor kLines(255, 255, 255, 0x4D);
const QColor kText(Qt::white);
const QColor kSoftText(255, 255, 255, 0xCC);

ElidedLabel* _label(const QString& text, TextRole role, const QColor& color) {
    auto* label = new ElidedLabel(text, role);
    label->setAlignment(Qt::AlignHCenter);
    label->setColor(color);
    return label;
}

// One tap zone's column, centred; it scrolls when the window is too low for it. `caption`
// receives the column's caption, whose height the hint levels across the columns.
QWidget* _column(KitIcon icon, const QString& title, const QString& text, ElidedLabel*& caption) {
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    // This stretch and the equal one at the end share the spare height, which keeps the column
    // centred vertically.
    column->addStretch(1);
    column->addWidget(new GlyphView(icon, kHintGlyph, kText), 0, Qt::AlignHCenter);
    auto* heading = _label(title, TextRole::titleMedium, kText);
    heading->setFontAndLineBox(themeFont(AppTheme::textFamily(), 17, 700), 17 * 1.3);
    column->addWidget(heading);
    caption = _label(text, TextRole::bodyMedium, kSoftText);
    column->addWidget(caption);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so the captions wrap to the column, and it grows
    // to the viewport's height, which gives the stretches something to share.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the scroll area nor its viewport may paint a ground, or it would cover the veil.
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

}  // namespace

QCoro::Task<bool> ReaderTapHint::shouldShow(PreferencesStore& preferences) {
    try {
        // No value comes back both for a missing key and for text that is no boolean, so the
        // string lookup below tells the two apart.
        const std::optional<bool> shown = preferences.getBool(preferenceKey());
        if (shown) co_return !*shown;
        // Some other text under the key is no boolean: the hint stays hidden.
        if (preferences.getString(preferenceKey())) co_return false;
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<> ReaderTapHint::markShown(PreferencesStore& preferences) {
    try {
        preferences.setBool(preferenceKey(), true);
    } catch (const std::exception&) {
        // Shown again next time.
    }
    // Nothing is awaited above; this statement is what makes the function a coroutine that can
    // return a task.
    co_return;
}

ReaderTapHint::ReaderTapHint(std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), m_dismiss(std::move(dismiss)) {
    setObjectName(QStringLiteral("reader-tap-hint"));
    // Mouse events pass by this widget and its children, which lets the wheel reach the page;
    // presses come in through the PressObserver instead.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    const AppLocalizations& l = L10n::current();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, kHintPadding);
    outer->setSpacing(16);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    ElidedLabel* captions[3] = {};
    m_columns = {
        _column(KitIcon::chevronLeft, l.text(msg::readerHintBackTitle),
                l.text(msg::readerHintBackCaption), captions[0]),
        _column(KitIcon::menu, l.text(msg::readerHintMenuTitle), l.text(msg::readerHintMenuCaption),
                captions[1]),
        _column(KitIcon::chevronRight, l.text(msg::readerHintNextTitle),
                l.text(msg::readerHintNextCaption), captions[2]),
    };
    // Taken after the columns are built, since _column fills these pointers through its reference
    // parameter.
    m_captions = {captions[0], captions[1], captions[2]};
    for (QWidget* c : m_columns) columns->addWidget(c, 1);
    outer->addLayout(columns, 1);

    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(kHintPadding, 0, kHintPadding, 0);
    footer->setSpacing(8);
    footer->addWidget(_label(l.text(msg::readerHintMore), TextRole::bodyMedium, kText));
    footer->addWidget(_label(l.text(msg::readerHintClose), TextRole::bodySmall, kSoftText));
    outer->addLayout(footer);

    m_presses = new PressObserver(this);
    m_presses->setTakesPresses(true);
    connect(m_presses, &PressObserver::pressed, this, [this] {
        if (m_dismiss) m_dismiss();
    });
}

// An index out of range gives null.
QWidget* ReaderTapHint::column(int index) const { return m_columns.value(index); }

void ReaderTapHint::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _levelCaptions();
}

void ReaderTapHint::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _levelCaptions();
}

void ReaderTapHint::_levelCaptions() {
    // The columns' widths come first; the captions' heights follow them.
    if (layout()) layout()->activate();
    // Every caption takes the room of the tallest (three lines at least), so that the symbols
    // and titles of the columns stay level however the captions wrap.
    int room = qCeil(3 * AppTheme::light().textStyle(TextRole::bodyMedium).lineBox());
    // A caption without a width is left out, as it has no wrapping to measure yet. If three lines
    // come to 60 and the captions need 40, 80 and 60, each gets 80. The room is worked out anew on
    // each call, not carried over from the last size.
    for (ElidedLabel* caption : m_captions)
        if (caption->width() > 0) room = std::max(room, caption->heightForWidth(caption->width()));
    for (ElidedLabel* caption : m_captions) caption->setMinimumHeight(room);
}

void ReaderTapHint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kVeil);
    // Thin lines between the columns, over the columns' height.
    if (m_columns.size() != 3) return;
    p.setPen(QPen(kLines, 1));
    // The columns share one row, so the first one's top and bottom serve both lines, drawn 24
    // short at each end.
    const int top = m_columns[0]->geometry().top() + kHintPadding;
    const int bottom = m_columns[0]->geometry().bottom() - kHintPadding;
    for (int i = 1; i < 3; ++i) {
        // Half a pixel puts the middle of the 1-wide pen on the middle of a pixel: a column
        // starting at 200 gives 200.5, which covers 200 to 201.
        const qreal x = m_columns[i]->geometry().left() + 0.5;
        p.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
}

#include "moc_reader_tap_hint.cpp"

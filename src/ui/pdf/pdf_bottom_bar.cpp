/*
 * Builds the white controls for paging and switching modes in a PDF and keeps them matched to the
 * session. Data comes in two ways: the session's changed signal leads to _refresh, which rewrites
 * the page text and the slider, while setModes and a language change lead to _retranslate, which
 * renews the labels and then calls _refresh too. Nothing here turns a page or switches a mode by
 * itself; presses and slider steps leave as signals, and the bar shows the result once the session
 * or setModes reports it. Without a session it shows page 1 of 0 with the slider disabled.
 */
#include "ui/pdf/pdf_bottom_bar.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "l10n/l10n.h"
#include "l10n/pdf_messages.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/icons.h"
#include "ui/common/kit/step_slider.h"
#include "ui/pdf/pdf_session.h"
#include "ui/shell/app_theme.h"

namespace {

const QColor kInactiveTrack(0xFF22607F);
// Alpha 178 of 255 is about 70 % opacity, so the bar's colour shows through the note's white.
const QColor kNoteColour(255, 255, 255, 178);

// An icon over its label, the whole of it one button; white on the bar.
class BarAction : public QAbstractButton {
public:
    BarAction(KitIcon icon, const char* key, QWidget* parent)
        : QAbstractButton(parent), m_icon(icon) {
        setObjectName(QString::fromLatin1(key));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_font = AppTheme::light().font(TextRole::labelMedium);
    }
    void setGlyph(KitIcon icon) {
        m_icon = icon;
        update();
    }
    KitIcon glyph() const { return m_icon; }
    QSize sizeHint() const override { return {72, 56}; }
    QSize minimumSizeHint() const override { return {48, 56}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The highlight marks hover, keyboard focus and press alike; a press doubles its alpha
        // from 20 to 40.
        if (underMouse() || isDown() || hasFocus()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, isDown() ? 40 : 20));
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
        }
        paintKitIcon(p, QRectF(width() / 2.0 - 12, 6, 24, 24), m_icon, Qt::white);
        // A label too wide for a narrow bar is set smaller, down to 10 pixels, then cut.
        // (Sizes are points at 96 dpi: 7.5 points are 10 pixels.)
        QFont font = m_font;
        const int room = width() - 4;
        qreal size = font.pointSizeF();
        // Each step takes off 0.375 points, half a pixel at 96 dpi, and measures again; from 9
        // points, four steps reach 7.5, where the loop ends even if the text is still too wide and
        // elidedText cuts it.
        while (size > 7.5 && QFontMetricsF(font).horizontalAdvance(text()) > room) {
            size -= 0.375;
            font.setPointSizeF(size);
        }
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(2, 32, room, 20), Qt::AlignHCenter | Qt::AlignVCenter,
                   QFontMetrics(font).elidedText(text(), Qt::ElideRight, room));
    }

private:
    KitIcon m_icon;
    QFont m_font;
};

}  // namespace

// Page 3 of 10 gives the range 1 to 10, 9 divisions, value 3, enabled. Page 5 of 1 gives the range
// 1 to 2, no divisions, value 2, disabled. Raising the maximum to 2 also keeps it above the
// minimum, as std::clamp requires.
PdfPageSliderSpec pdfPageSlider(int page, int count) {
    PdfPageSliderSpec spec;
    spec.maximum = std::max(2, count);
    spec.divisions = count >= 2 ? count - 1 : 0;
    spec.value = std::clamp<double>(page, spec.minimum, spec.maximum);
    spec.enabled = count >= 2;
    return spec;
}

PdfBottomBar::PdfBottomBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pdf-bottom-bar"));
    const AppTheme& theme = AppTheme::light();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 8);
    column->setSpacing(2);

    auto* pageRow = new QHBoxLayout;
    pageRow->setContentsMargins(16, 0, 16, 0);
    pageRow->setSpacing(8);
    m_pageText = new ElidedLabel(TextRole::labelLarge, 1, this);
    m_pageText->setObjectName(QStringLiteral("pdf-page-text"));
    m_pageText->setColor(Qt::white);
    // A fixed width, set in _refresh from the measured text, leaves the rest of the row to the
    // slider.
    m_pageText->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    pageRow->addWidget(m_pageText, 0, Qt::AlignVCenter);
    m_slider = new StepSlider(this);
    m_slider->setObjectName(QStringLiteral("pdf-slider"));
    m_slider->setColors(theme.primary, kInactiveTrack, theme.primary);
    m_slider->setValueLabel([](double v) { return QString::number(std::lround(v)); });
    m_slider->setValueText([](double v) { return QString::number(std::lround(v)); });
    connect(m_slider, &StepSlider::valueChanged, this,
            [this](double v) { Q_EMIT pageRequested(int(std::lround(v))); });
    pageRow->addWidget(m_slider, 1);
    column->addLayout(pageRow);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(0);
    actions->setContentsMargins(4, 0, 4, 0);
    m_home = new BarAction(KitIcon::home, "pdf-home", this);
    m_contents = new BarAction(KitIcon::contents, "pdf-contents", this);
    m_bookmarks = new BarAction(KitIcon::bookmark, "pdf-bookmarks", this);
    m_layout = new BarAction(KitIcon::pageScroll, "pdf-layout", this);
    m_night = new BarAction(KitIcon::nightMode, "pdf-night", this);
    for (QAbstractButton* b : {m_home, m_contents, m_bookmarks, m_layout, m_night})
        actions->addWidget(b, 1);
    connect(m_home, &QAbstractButton::clicked, this, &PdfBottomBar::homeRequested);
    connect(m_contents, &QAbstractButton::clicked, this, &PdfBottomBar::contentsRequested);
    connect(m_bookmarks, &QAbstractButton::clicked, this, &PdfBottomBar::bookmarksRequested);
    connect(m_layout, &QAbstractButton::clicked, this, &PdfBottomBar::layoutToggled);
    connect(m_night, &QAbstractButton::clicked, this, &PdfBottomBar::nightToggled);
    column->addLayout(actions);

    m_note = new ElidedLabel(TextRole::bodySmall, 0, this);
    m_note->setObjectName(QStringLiteral("pdf-note"));
    m_note->setColor(kNoteColour);
    m_note->setAlignment(Qt::AlignHCenter);
    auto* noteRow = new QHBoxLayout;
    noteRow->setContentsMargins(16, 0, 16, 0);
    noteRow->addWidget(m_note);
    column->addLayout(noteRow);

    // These two lines come last because _retranslate, and the _refresh it calls, use every child
    // widget, and those member pointers hold no valid value until they are assigned above.
    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, &PdfBottomBar::_retranslate);
    _retranslate();
}

int PdfBottomBar::heightForWidth(int width) const { return layout()->totalHeightForWidth(width); }

QSize PdfBottomBar::sizeHint() const { return layout()->totalSizeHint(); }

void PdfBottomBar::setSession(std::shared_ptr<PdfSession> session) {
    // The old session may live on with other holders of the shared pointer, so its signals are cut
    // before the member is replaced; otherwise it would go on refreshing this bar.
    if (m_session) disconnect(m_session.get(), nullptr, this, nullptr);
    m_session = std::move(session);
    if (m_session) connect(m_session.get(), &PdfSession::changed, this, &PdfBottomBar::_refresh);
    _refresh();
}

void PdfBottomBar::setModes(bool byPage, bool night) {
    m_byPage = byPage;
    m_nightMode = night;
    _retranslate();
}

void PdfBottomBar::_retranslate() {
    const AppLocalizations& l = L10n::current();
    m_home->setText(l.text(msg::pdfHome));
    m_contents->setText(l.text(msg::pdfContents));
    m_bookmarks->setText(l.text(msg::pdfBookmarks));
    m_layout->setText(l.text(m_byPage ? msg::pdfByPage : msg::pdfScroll));
    // The cast holds because the constructor made m_layout and m_night as BarAction; the header
    // knows them as QAbstractButton, since the class is local to this file.
    static_cast<BarAction*>(m_layout)->setGlyph(m_byPage ? KitIcon::pageByPage
                                                         : KitIcon::pageScroll);
    m_night->setText(l.text(m_nightMode ? msg::pdfDay : msg::pdfNight));
    static_cast<BarAction*>(m_night)->setGlyph(m_nightMode ? KitIcon::dayMode : KitIcon::nightMode);
    m_note->setText(l.text(msg::pdfFixedLook));
    _refresh();
}

void PdfBottomBar::_refresh() {
    const int page = m_session ? m_session->page() : 1;
    const int count = m_session ? m_session->pageCount() : 0;
    m_pageText->setText(msg::pdfPageOf(L10n::current(), page, count));
    const QFontMetricsF metrics(AppTheme::light().font(TextRole::labelLarge));
    // Rounding up and adding 2 pixels keeps the text from being elided for want of a fraction:
    // 61.3 becomes 64.
    m_pageText->setFixedWidth(int(std::ceil(metrics.horizontalAdvance(m_pageText->text()))) + 2);
    const PdfPageSliderSpec spec = pdfPageSlider(page, count);
    // The range is set before the value, so a page of a newly set, longer document meets the new
    // limits and not the old ones.
    m_slider->setRange(spec.minimum, spec.maximum, spec.divisions);
    // While the thumb is dragged it shows the value picked, not the page reported back.
    if (!m_slider->isDragging()) m_slider->setValue(spec.value);
    m_slider->setEnabled(spec.enabled);
}

void PdfBottomBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppTheme::light().brandBar);
}

#include "moc_pdf_bottom_bar.cpp"

/*
 * Builds the reading page from stacked child widgets over a background it paints itself. refresh()
 * is the one way in for changes: it reads the state, stores the theme's colour and picture paths,
 * hands values and callbacks to the children, and then places them. Painting works from those
 * stored values and the current sheet, and a resize only places the children again. The callbacks
 * given to the menu and the hint hold guarded pointers to the state, so they do nothing once it is
 * gone.
 */
#include "ui/reader/reader_layers.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "l10n/l10n.h"
#include "l10n/reader_screen_messages.h"
#include "settings/reading_theme.h"
#include "ui/reader/reader_menu.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_tap_hint.h"
#include "ui/reader/reading_area.h"

namespace {

// The soft shadow a menu panel casts on the page, `depth` deep, away from the panel.
class LayerShadow : public QWidget {
public:
    // `below` says that the shadow lies under its panel, as for the top panel; false is for a
    // shadow above its panel.
    LayerShadow(bool below, int depth, QWidget* parent)
        : QWidget(parent), m_below(below), m_depth(depth) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    int depth() const { return m_depth; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The gradient starts at the edge touching the panel: the top edge for a shadow below it,
        // the bottom edge for one above. The darker end therefore always meets the panel.
        QLinearGradient shade(0, m_below ? 0 : height(), 0, m_below ? height() : 0);
        shade.setColorAt(0, QColor(0, 0, 0, 70));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(rect(), shade);
    }

private:
    bool m_below;
    int m_depth;
};

}  // namespace

ReaderDimLayer::ReaderDimLayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reader-dim"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ReaderDimLayer::setDim(double dim) {
    // NaN is caught first because std::clamp would hand it back unchanged.
    const double level = std::isnan(dim) ? 0.0 : std::clamp(dim, 0.0, 1.0);
    QColor color(0, 0, 0);
    // A dim of 0.5 gives an alpha of 0.4, and the full 1 gives 0.8, so the page still shows
    // through at the strongest setting.
    color.setAlphaF(float(level * 0.8));
    // refresh() calls this every time, so an unchanged colour must not cost a repaint of the whole
    // page.
    if (color == m_color) return;
    m_color = color;
    update();
}

void ReaderDimLayer::paintEvent(QPaintEvent*) {
    if (m_color.alpha() == 0) return;
    QPainter(this).fillRect(rect(), m_color);
}

ReaderLayers::ReaderLayers(ReaderScreenState& state, ReaderMenuActions actions,
                           QWidget* readerContext, QWidget* parent, Scheduler* scheduler,
                           PictureCache* pictures)
    : QWidget(parent),
      m_state(state),
      m_actions(std::move(actions)),
      m_readerContext(readerContext) {
    setObjectName(QStringLiteral("reader-page"));
    setAccessibleName(QStringLiteral("reader"));
    setFocusPolicy(Qt::StrongFocus);
    // Siblings stack in the order they are made, so this order is the layer order: the veil covers
    // the area, while shadows and panels made after it stay undimmed. Moving a line here changes
    // what covers what.
    m_area = new ReadingArea(state, this, scheduler, pictures);
    m_dim = new ReaderDimLayer(this);
    m_topShadow = new LayerShadow(true, 4, this);
    m_bottomShadow = new LayerShadow(false, 8, this);
    m_top = new ReaderTopPanel({}, readerContext, this);
    m_bottom = new ReaderBottomPanel({}, this);
    // The panels were made with empty fields; they stay hidden until refresh() has filled them for
    // an open menu.
    for (QWidget* w : {static_cast<QWidget*>(m_top), static_cast<QWidget*>(m_bottom), m_topShadow,
                       m_bottomShadow})
        w->hide();
    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, [this] {
        // The hint is made again in the new language.
        if (m_hint) {
            delete m_hint;
            // _refreshHint() makes a hint only while this pointer is null, so it has to be cleared
            // before refresh().
            m_hint = nullptr;
        }
        refresh();
    });
}

ReaderLayers::~ReaderLayers() = default;

void ReaderLayers::refresh() {
    const ReaderSettings& settings = m_state.shownSettings().settings();
    const ReadingTheme theme = resolveReadingTheme(settings);
    // Pictures are loaded from their paths only when the theme really changed; a missing texture
    // or page picture compares as an empty path.
    if (theme.background != m_background || theme.texture.value_or(QString()) != m_texturePath ||
        theme.pageImage.value_or(QString()) != m_pagePath) {
        m_background = theme.background;
        m_texturePath = theme.texture.value_or(QString());
        // A picture that does not load draws nothing.
        m_texture = m_texturePath.isEmpty() ? QPixmap() : QPixmap(m_texturePath);
        m_pagePath = theme.pageImage.value_or(QString());
        update();
    }
    m_dim->setDim(settings.dim());
    m_area->refresh();
    // Comes before _place(), which asks the bottom panel for its height, and that depends on the
    // content set here.
    _refreshMenu();
    _refreshHint();
    _place();
    // The sheet may have moved with the settings or the side panel.
    const std::optional<ReaderSheet>& shownSheet = m_state.paging().sheet();
    // Having no sheet counts as an empty rectangle, so a sheet that appears or vanishes also
    // causes a repaint of the page picture.
    const QRectF sheet = shownSheet ? shownSheet->rect : QRectF();
    if (sheet != m_sheetRect) {
        m_sheetRect = sheet;
        update();
    }
}

void ReaderLayers::_refreshMenu() {
    const bool open = m_state.menuOpen() && m_state.book();
    if (open) {
        // The panels keep these callbacks after this call, so each checks the guarded pointer
        // before it touches the state.
        QPointer<ReaderScreenState> state(&m_state);
        const auto call = [state](void (ReaderScreenState::*operation)()) {
            return [state, operation] {
                if (state) (state->*operation)();
            };
        };
        // An empty function means there is no place to return to; both panels hide their return
        // button on it.
        const std::function<void()> onReturn =
            m_state.canReturn() ? call(&ReaderScreenState::returnBack) : std::function<void()>();
        ReaderTopPanel::Fields top;
        top.onReturn = onReturn;
        top.book = *m_state.book();
        top.title = m_state.book()->title;
        top.dark = resolveReadingTheme(m_state.shownSettings().settings()).dark;
        top.onBack = m_actions.back;
        top.onDayNight = [state] {
            if (state) state->shownSettings().dayNight();
        };
        m_top->setFields(std::move(top));

        const AppLocalizations& l = L10n::current();
        ReaderBottomPanel::Fields bottom;
        bottom.progress = m_state.paging().progress();
        bottom.chapter = m_state.paging().chapterTitle(m_state.position());
        // Used while the slider is dragged, when the chapter must follow the thumb and not the
        // page shown.
        bottom.chapterAt = [state](double v) -> std::optional<QString> {
            return state ? state->paging().chapterTitleAt(v) : std::nullopt;
        };
        bottom.onSeek = [state](double v) {
            if (state) state->seekTo(v);
        };
        bottom.onReturn = onReturn;
        // Built anew at each refresh, but the bottom panel keeps its button widgets as long as
        // icons and labels match, and takes only the new actions.
        bottom.buttons = {
            {KitIcon::home, l.text(msg::readerMenuHome), m_actions.home},
            {KitIcon::contents, l.text(msg::readerMenuContents), m_actions.contents},
            {KitIcon::bookmark, l.text(msg::readerMenuBookmarks), m_actions.bookmarks},
            {KitIcon::search, l.text(msg::readerMenuSearch), m_actions.search},
            {KitIcon::tune, l.text(msg::readerMenuSettings), m_actions.settings},
        };
        m_bottom->setFields(std::move(bottom));
    }
    // Visibility changes after the fields are set, so an opening menu never shows its former
    // content. A closed menu keeps its last fields, unseen.
    for (QWidget* w : {static_cast<QWidget*>(m_top), static_cast<QWidget*>(m_bottom), m_topShadow,
                       m_bottomShadow})
        w->setVisible(open);
}

void ReaderLayers::_refreshHint() {
    const bool due = m_state.clockAndHint().tapHint() && !m_state.menuOpen() && m_state.document();
    if (due && !m_hint) {
        QPointer<ReaderScreenState> state(&m_state);
        m_hint = new ReaderTapHint(
            [state] {
                if (state) state->clockAndHint().hideTapHint();
            },
            this);
        m_hint->setGeometry(rect());
        m_hint->show();
        // The hint is made long after the panels and must cover them all.
        m_hint->raise();
    } else if (!due && m_hint) {
        // Dismissal comes from inside the hint's own press handling.
        m_hint->hide();
        m_hint->deleteLater();
        m_hint = nullptr;
    }
}

void ReaderLayers::_place() {
    const QRectF area = m_state.paging().readingAreaRect();
    // Rounds to the nearest pixel where a plain cast would cut off: a width of 599.6 becomes 600,
    // not 599.
    const QRect areaRect(int(std::round(area.left())), int(std::round(area.top())),
                         int(std::round(area.width())), int(std::round(area.height())));
    if (m_area->geometry() != areaRect) m_area->setGeometry(areaRect);
    m_dim->setGeometry(rect());
    m_top->setGeometry(0, 0, width(), ReaderTopPanel::kHeight);
    m_topShadow->setGeometry(0, ReaderTopPanel::kHeight, width(),
                             static_cast<LayerShadow*>(m_topShadow)->depth());
    // In a page 800 high, a panel of 150 starts at y = 650 and its shadow, 8 deep, at 642, ending
    // where the panel begins.
    const int bottomHeight = m_bottom->heightForWidth(width());
    m_bottom->setGeometry(0, height() - bottomHeight, width(), bottomHeight);
    const int depth = static_cast<LayerShadow*>(m_bottomShadow)->depth();
    m_bottomShadow->setGeometry(0, height() - bottomHeight - depth, width(), depth);
    if (m_hint) m_hint->setGeometry(rect());
}

void ReaderLayers::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
}

const QPixmap& ReaderLayers::_pagePicture(const QString& path, QSize size) {
    if (m_scaledPath != path || m_scaledPage.size() != size) {
        m_scaledPath = path;
        const QPixmap picture(path);
        // Ignoring the aspect ratio makes the result exactly `size`, which the comparison above
        // relies on to find the cached picture again.
        m_scaledPage = picture.isNull()
                           ? QPixmap()
                           : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return m_scaledPage;
}

void ReaderLayers::paintBackground(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, m_background);
    // Tiles from the widget's own corner, not from the `rect` passed in; otherwise a partial
    // repaint would start the pattern elsewhere and leave seams.
    if (!m_texture.isNull()) painter.drawTiledPixmap(this->rect(), m_texture);
    if (const std::optional<ReaderSheet>& sheet = m_state.paging().sheet();
        sheet && !m_pagePath.isEmpty()) {
        // The picture is scaled in device pixels to stay sharp on dense screens: a sheet 601 wide
        // at ratio 1.5 needs 901.5, rounded up to 902. It is then drawn into the sheet's logical
        // rectangle.
        const qreal ratio = devicePixelRatioF();
        const QRect target = sheet->rect.toAlignedRect();
        const QPixmap& picture = _pagePicture(
            m_pagePath,
            QSize(int(std::ceil(target.width() * ratio)), int(std::ceil(target.height() * ratio))));
        if (!picture.isNull()) painter.drawPixmap(target, picture);
    }
}

void ReaderLayers::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The texture and the page picture are drawn for the whole page; the clip limits them to the
    // part being repainted.
    painter.setClipRect(event->rect());
    paintBackground(painter, event->rect());
}

#include "moc_reader_layers.cpp"

/*
 * Shows what the screen's state holds, as one page, a spread or a scrolling view above a status
 * bar, and answers what lies under a point. refresh copies the state into members such as m_shown,
 * m_out and m_pageSize, and _place and _placeLayers position the widgets from them, so a change of
 * state shows only after refresh. During a page turn a second layer holds the outgoing pages, and
 * _frame repeats the placing until the turn ends. When scrolling, a ScrollReader takes the pages'
 * place and reports its positions back to the state.
 */
#include "ui/reader/reading_area.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "reader/layout/block_styler.h"
#include "reader/layout/link_hits.h"
#include "reader/layout/paginator.h"
#include "reader/layout/picture_cache.h"
#include "settings/reading_theme.h"
#include "ui/reader/book_page_view.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_status_bar.h"
#include "ui/reader/scroll/scroll_reader.h"

namespace {

// The theme's link colour, or 0xFF46E0CC without one, at 28 % opacity.
QColor _matchColor(const ReaderSettings& settings) {
    QColor color = resolveReadingTheme(settings).linkColor.value_or(QColor::fromRgba(0xFF46E0CC));
    color.setAlphaF(0.28f);
    return color;
}

// Left and top edges count, right and bottom do not, so a point on the edge between two touching
// fragments belongs to one of them; QRectF::contains would accept it for both.
bool _inside(const QRectF& rect, QPointF p) {
    return p.x() >= rect.left() && p.y() >= rect.top() && p.x() < rect.right() &&
           p.y() < rect.bottom();
}

}  // namespace

// The point and the pages' origins must be in the same coordinates. A picture under the point
// wins, then a link within reach, then the plain fragment; with none of these the answer is empty.
std::optional<ReaderHit> pageHit(QPointF point, const QList<ShownPage>& pages,
                                 const BookDocument& document,
                                 const std::function<bool(const QString&)>& showsPicture) {
    const QList<BlockPtr>& blocks = document.blocks();
    std::optional<ReaderHit> found;
    QList<LinkBox> links;
    for (const ShownPage& shown : pages) {
        if (!shown.page) continue;
        const QPointF local = point - shown.origin;
        const bool inBox = local.x() >= 0 && local.y() >= 0 && local.x() < shown.size.width() &&
                           local.y() < shown.size.height();
        for (const PositionedFragment& fragment : shown.page->fragments) {
            // The block number is checked before it is used as an index. Picture fragments add no
            // links.
            if (!fragment.imageKey && fragment.block >= 0 && fragment.block < blocks.size()) {
                // Links are collected on every page, so one within reach counts even from
                // outside its piece.
                for (LinkBox box : fragment.linkBoxes(linkRangesOf(*blocks[fragment.block]))) {
                    // The box is a copy in page coordinates; moved by the origin, the boxes of
                    // both pages can be compared with the one point.
                    box.rect.translate(shown.origin);
                    links.append(box);
                }
            }
            // The first fragment under the point is kept, but the loops run on to gather the
            // remaining links.
            if (inBox && !found && _inside(fragment.rect, local)) {
                ReaderHit hit;
                hit.block = fragment.block;
                // Without showsPicture each picture counts. One that it refuses still gives a hit
                // on its block, only without an image, so a link can then take precedence.
                if (fragment.imageKey && (!showsPicture || showsPicture(*fragment.imageKey)))
                    hit.image = fragment.imageKey;
                hit.offset = fragment.modelOffsetAt(local);
                found = hit;
            }
        }
    }
    if (found && found->image) return found;
    const std::optional<QString> link = linkAtPoint(point, links);
    if (!link) return found;
    ReaderHit hit;
    // A link can be within reach with no fragment under the point; the block is then -1 and the
    // offset empty.
    hit.block = found ? found->block : -1;
    hit.link = link;
    hit.offset = found ? found->offset : std::nullopt;
    return hit;
}

// The pages of one spread: the left and right page views, over the theme's background while
// they slide in. Takes no mouse events, so taps reach the area.
class ReadingArea::Layer : public QWidget {
public:
    Layer(QWidget* parent, PictureCache* pictures) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // A reference to the pointer, so that the assignment fills the array itself.
        for (BookPageView*& page : pages) {
            page = new BookPageView(this, pictures);
            page->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }

    // Shows the pages; the right one only when it is given.
    void showPages(const std::array<PagePtr, 2>& shown, const BookDocument& document,
                   const std::optional<TextHighlight>& highlight,
                   const std::optional<QColor>& color) {
        for (int i = 0; i < 2; ++i) {
            pages[i]->setPage(shown[i], document, highlight, color);
            pages[i]->setVisible(shown[i] != nullptr);
        }
        // Without a left page the whole layer is hidden, and a right page with it.
        setVisible(shown[0] != nullptr);
    }
    // While the pages move: drawn once, then only moved, over `fill` (none: transparent).
    void setSliding(bool sliding, const std::optional<QColor>& fill) {
        // Done before the early return: sliding can start or end while the fill stays the same, as
        // when it is none both times.
        for (BookPageView* page : pages) page->setCached(sliding);
        if (m_fill == fill) return;
        m_fill = fill;
        update();
    }

    std::array<BookPageView*, 2> pages{};

protected:
    void paintEvent(QPaintEvent*) override {
        // Without a fill nothing is painted, and what lies beneath the layer stays visible between
        // and around the pages.
        if (m_fill) QPainter(this).fillRect(rect(), *m_fill);
    }

private:
    std::optional<QColor> m_fill;
};

ReadingArea::ReadingArea(ReaderScreenState& state, QWidget* parent, Scheduler* scheduler,
                         PictureCache* pictures)
    : QWidget(parent),
      m_state(state),
      m_scheduler(scheduler ? *scheduler : Scheduler::system()),
      m_pictures(pictures ? pictures : &PictureCache::shared()),
      m_frameCall(&m_scheduler),
      m_outLayer(new Layer(this, m_pictures)),
      m_liveLayer(new Layer(this, m_pictures)),
      m_statusBar(new ReaderStatusBar(this)) {
    setObjectName(QStringLiteral("reader-area"));
    for (int i = 0; i < 2; ++i) {
        m_liveLayer->pages[i]->setObjectName(QStringLiteral("reader-page-%1").arg(i));
        m_outLayer->pages[i]->setObjectName(QStringLiteral("reader-page-out-%1").arg(i));
    }
    m_outLayer->hide();
    m_liveLayer->hide();
    const ReaderNavigation& navigation = m_state.navigation();
    // Both connections test m_scroll on each signal, because _refreshScroll creates and deletes
    // that view as the mode changes.
    connect(&navigation, &ReaderNavigation::scrollPageRequested, this, [this](int direction) {
        if (m_scroll) m_scroll->scrollByPage(direction);
    });
    connect(&navigation, &ReaderNavigation::scrollEdgeRequested, this, [this](bool end) {
        if (m_scroll) m_scroll->jumpToEdge(end);
    });
}

ReadingArea::~ReadingArea() = default;

// 0 and 1 are the current left and right pages, 2 and 3 the outgoing ones; other numbers give
// null.
BookPageView* ReadingArea::pageView(int index) const {
    if (index < 0 || index > 3) return nullptr;
    return index < 2 ? m_liveLayer->pages[index] : m_outLayer->pages[index - 2];
}

void ReadingArea::refresh() {
    const Paginator* paginator = m_state.paginator();
    if (!paginator || !m_state.document()) {
        m_statusBar->hide();
        if (m_scroll) m_scroll->hide();
        m_liveLayer->hide();
        m_outLayer->hide();
        // Stopped here too, so that a slide cut short does not go on moving hidden layers.
        m_frameCall.stop();
        return;
    }
    ReaderPaging& paging = m_state.paging();
    const ReaderNavigation& navigation = m_state.navigation();
    const ReaderSettings& settings = m_state.shownSettings().settings();
    const ReadingTheme theme = resolveReadingTheme(settings);
    const BookDocument& document = *m_state.document();
    // During a resize the pages keep the size they were laid out for.
    m_pageSize = paginator->spec().size();
    m_padding = paginator->spec().padding();
    m_spread = paging.spread();
    m_paged = settings.pagedMode();
    m_background = theme.background;
    m_transparentSlide = theme.pageImage.has_value();

    m_shown = {m_paged ? paging.page() : nullptr,
               m_paged && m_spread ? paging.rightPage() : nullptr};
    const PagePtr outgoing = m_paged ? navigation.outgoing() : nullptr;
    // The turn names only the left page going out; its partner in a spread is the page the
    // paginator puts after it.
    m_out = {outgoing, outgoing && m_spread ? m_state.paginator()->next(*outgoing) : nullptr};
    m_liveLayer->showPages(m_shown, document, navigation.highlight(), _matchColor(settings));
    // The page sliding out has no mark.
    m_outLayer->showPages(m_out, document, std::nullopt, std::nullopt);
    const bool sliding = m_out[0] != nullptr;
    m_outLayer->setSliding(sliding, std::nullopt);
    // The layer is filled only while it slides, and only when the theme has no page image, which a
    // plain colour would hide.
    m_liveLayer->setSliding(sliding, sliding && !m_transparentSlide
                                         ? std::optional<QColor>(m_background)
                                         : std::nullopt);

    QColor barColor = theme.textColor;
    barColor.setAlphaF(0.62f);
    const double marginH = LayoutMetrics::of(settings, std::nullopt, 1.0).marginH;
    const ReaderClockAndHint& status = m_state.clockAndHint();
    // The page margin, held between 12 and 64, becomes the bar's side padding: 8 gives 12 and 80
    // gives 64.
    m_statusBar->setValues({paging.refreshPageInfo(), status.clock(), status.battery(), barColor,
                            std::clamp(marginH, 12.0, 64.0)});
    m_statusBar->show();
    m_statusBar->raise();
    // Comes before _place, so that a view created here gets its geometry in the same pass.
    _refreshScroll();
    _place();
    // A frame already waiting is left alone; restarting it on each refresh would put the next step
    // off again and again.
    if (sliding && !m_frameCall.isActive())
        m_frameCall.start(kFrameInterval, [this] { _frame(); });
    else if (!sliding)
        m_frameCall.stop();
}

// Moves the layers to the turn's present progress and asks for another frame while a page is still
// going out. It leaves m_out as it is; refresh empties that once the turn is over.
void ReadingArea::_frame() {
    _placeLayers();
    if (m_out[0] && m_state.navigation().outgoing())
        m_frameCall.start(kFrameInterval, [this] { _frame(); });
}

void ReadingArea::_refreshScroll() {
    // The view is deleted, not hidden, so a later switch to scrolling builds a new one at the
    // position reached by then.
    if (m_paged) {
        if (m_scroll) {
            delete m_scroll;
            m_scroll = nullptr;
        }
        return;
    }
    const PageSpec& spec = m_state.paginator()->spec();
    const ReaderNavigation& navigation = m_state.navigation();
    ScrollReader::Fields fields;
    fields.document = *m_state.document();
    fields.styler = m_state.paging().sharedStyler();
    fields.anchor = navigation.position();
    fields.jumpSerial = navigation.jumpSerial();
    fields.contentWidth = spec.contentSize().width();
    fields.margins = spec.padding();
    fields.highlight = navigation.highlight();
    fields.highlightColor = _matchColor(m_state.shownSettings().settings());
    // A report from inside setFields comes back here; the view already has these fields.
    if (m_reporting) return;
    m_reporting = true;
    if (!m_scroll) {
        // A new view starts at the reader's position.
        m_scroll = new ScrollReader(std::move(fields), this, &m_scheduler, m_pictures);
        m_scroll->setObjectName(QStringLiteral("reader-scroll"));
        // Connected after construction, so a position reported by the constructor itself does not
        // reach the state.
        connect(m_scroll, &ScrollReader::onPosition, this,
                [this](ReadingPosition p) { m_state.scrollPositionReported(p); });
        m_scroll->show();
    } else {
        m_scroll->setFields(std::move(fields));
        m_scroll->show();
    }
    m_reporting = false;
}

void ReadingArea::_place() {
    const double readingHeight = height() - ReaderPaging::kStatusBarHeight;
    const double pageWidth = m_pageSize.width();
    // Under a spread the bar spans the whole area; under a single page or the scrolling view it is
    // as wide as the page and centred. With an area of 1000 and a page of 600 it starts at 200.
    const double barWidth = m_spread && m_paged ? width() : pageWidth;
    m_statusBar->setGeometry(int(std::round((width() - barWidth) / 2)),
                             int(std::round(readingHeight)), int(std::round(barWidth)),
                             int(ReaderPaging::kStatusBarHeight));
    if (m_scroll)
        m_scroll->setGeometry(int(std::round((width() - pageWidth) / 2)), 0,
                              int(std::round(pageWidth)),
                              int(std::max(0.0, std::round(readingHeight))));
    // Set as contents margins below; hit reads them back through contentsRect, so the tested area
    // is the one inside this padding.
    const QMargins padding(int(std::round(m_padding.left())), int(std::round(m_padding.top())),
                           int(std::round(m_padding.right())), int(std::round(m_padding.bottom())));
    // Both layers get the same boxes, relative to the layer, so a turn needs to move only the
    // layers and not the pages in them.
    for (Layer* layer : {m_liveLayer, m_outLayer}) {
        for (int i = 0; i < 2; ++i) {
            const QRectF box = _spreadBox(i);
            layer->pages[i]->setGeometry(int(std::round(box.left())), int(std::round(box.top())),
                                         int(std::round(box.width())),
                                         int(std::round(box.height())));
            layer->pages[i]->setContentsMargins(padding);
        }
    }
    _placeLayers();
}

void ReadingArea::_placeLayers() {
    // Both layers move in the turn's direction: the old pages out, the new ones in after them.
    const int w = width();
    // An area lower than the status bar would give a negative height, hence the 0.
    const int h = std::max(0, int(std::round(height() - ReaderPaging::kStatusBarHeight)));
    double outX = 0, liveX = 0;
    if (m_out[0]) {
        // The two offsets stay one width apart. With a width of 1000, direction 1 and t = 0.25 the
        // old pages stand at -250 and the new at 750; at t = 1 they stand at -1000 and 0.
        // Direction -1 mirrors this.
        const double t = m_state.navigation().flipProgress();
        const int direction = m_state.navigation().turnDirection();
        outX = -direction * t * w;
        liveX = direction * (1 - t) * w;
    }
    m_outLayer->setGeometry(int(std::round(outX)), 0, w, h);
    m_liveLayer->setGeometry(int(std::round(liveX)), 0, w, h);
    // The order of these calls sets the stacking: the current pages above the outgoing ones, the
    // bar above both, and the scrolling view on top.
    m_liveLayer->raise();
    m_statusBar->raise();
    if (m_scroll) m_scroll->raise();
}

void ReadingArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
}

// Centres the page, or both pages with their gap, in the area above the status bar. A page larger
// than the area gets a negative start: 1200 in 1000 begins at -100 and is cut equally on both
// sides. Index 1 yields a box even without a spread; pageBox filters that out.
QRectF ReadingArea::_spreadBox(int index) const {
    const double readingHeight = height() - ReaderPaging::kStatusBarHeight;
    const double rowWidth =
        m_spread ? 2 * m_pageSize.width() + ReaderPaging::kSpreadGap : m_pageSize.width();
    const double left = std::round((width() - rowWidth) / 2);
    const double top = std::round((readingHeight - m_pageSize.height()) / 2);
    const double x = index == 0 ? left : left + m_pageSize.width() + ReaderPaging::kSpreadGap;
    return QRectF(QPointF(x, top), m_pageSize);
}

// The place where the page rests, without the offset of a running slide. Empty when scrolling, for
// an index other than 0 or 1, and where no page is shown.
QRectF ReadingArea::pageBox(int index) const {
    if (!m_paged || index < 0 || index > 1 || !m_shown[index]) return {};
    return _spreadBox(index);
}

QRectF ReadingArea::contentBox(int index) const {
    const QRectF box = pageBox(index);
    // An empty box is returned as it is, since taking margins off it would give a negative size.
    return box.isEmpty() ? box : box.marginsRemoved(m_padding);
}

std::optional<ReaderHit> ReadingArea::hit(QPointF globalPoint) const {
    const std::optional<BookDocument>& document = m_state.document();
    if (!document) return std::nullopt;
    const ImageMap& images = document->images();
    const auto shows = [this, &images](const QString& key) {
        const auto bytes = images.constFind(key);
        // A key the book has no image for, or bytes that do not decode, count as no picture.
        return bytes != images.cend() && m_pictures->decodes(*bytes);
    };
    if (!m_paged) {
        std::optional<ReaderHit> found = m_scroll ? m_scroll->hitAt(globalPoint) : std::nullopt;
        // Only the image is dropped; the rest of the hit stays.
        if (found && found->image && !shows(*found->image)) found->image.reset();
        return found;
    }
    // The pages where they stand, as painted.
    QList<ShownPage> pages;
    for (int i = 0; i < 2; ++i) {
        // Only the current layer is searched, so a page sliding out cannot be hit.
        const BookPageView* view = m_liveLayer->pages[i];
        if (!m_shown[i] || !view->isVisible()) continue;
        const QRect content = view->contentsRect();
        // The origin is the corner inside the padding, mapped from the widget's present position,
        // so it stays right in the middle of a slide. A point in the padding is outside the page's
        // box, yet can still reach a nearby link.
        pages.append(
            {m_shown[i], QPointF(view->mapToGlobal(content.topLeft())), QSizeF(content.size())});
    }
    return pageHit(globalPoint, pages, *document, shows);
}

#include "moc_reading_area.cpp"

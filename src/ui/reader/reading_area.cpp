#include "ui/reader/reading_area.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "reader/layout/block_styler.h"
#include "reader/layout/link_hits.h"
#include "reader/layout/page_painter.h"
#include "reader/layout/paginator.h"
#include "reader/layout/picture_cache.h"
#include "settings/reading_theme.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_status_bar.h"
#include "ui/reader/scroll/scroll_reader.h"

namespace {

bool _inside(const QRectF& rect, QPointF p) {
    return p.x() >= rect.left() && p.y() >= rect.top() && p.x() < rect.right() &&
           p.y() < rect.bottom();
}

}  // namespace

std::optional<ReaderHit> pageHit(QPointF point, const QList<ShownPage>& pages,
                                 const BookDocument& document) {
    const QList<BlockPtr>& blocks = document.blocks();
    std::optional<ReaderHit> found;
    QList<LinkBox> links;
    for (const ShownPage& shown : pages) {
        if (!shown.page) continue;
        const QPointF local = point - shown.origin;
        const bool inBox = local.x() >= 0 && local.y() >= 0 && local.x() < shown.size.width() &&
                           local.y() < shown.size.height();
        for (const PositionedFragment& fragment : shown.page->fragments) {
            if (!fragment.imageKey && fragment.block >= 0 && fragment.block < blocks.size()) {
                // Links are collected on every page, so one within reach counts even from
                // outside its piece.
                for (LinkBox box : fragment.linkBoxes(linkRangesOf(*blocks[fragment.block]))) {
                    box.rect.translate(shown.origin);
                    links.append(box);
                }
            }
            if (inBox && !found && _inside(fragment.rect, local)) {
                ReaderHit hit;
                hit.block = fragment.block;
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
    hit.block = found ? found->block : -1;
    hit.link = link;
    hit.offset = found ? found->offset : std::nullopt;
    return hit;
}

ReadingArea::ReadingArea(ReaderScreenState& state, QWidget* parent, Scheduler* scheduler,
                         PictureCache* pictures)
    : QWidget(parent),
      m_state(state),
      m_scheduler(scheduler ? *scheduler : Scheduler::system()),
      m_pictures(pictures ? pictures : &PictureCache::shared()),
      m_frameCall(&m_scheduler),
      m_statusBar(new ReaderStatusBar(this)) {
    setObjectName(QStringLiteral("reader-area"));
    connect(m_pictures, &PictureCache::pictureReady, this, qOverload<>(&QWidget::update));
    connect(&m_state, &ReaderScreenState::scrollPageRequested, this, [this](int direction) {
        if (m_scroll) m_scroll->scrollByPage(direction);
    });
    connect(&m_state, &ReaderScreenState::scrollEdgeRequested, this, [this](bool end) {
        if (m_scroll) m_scroll->jumpToEdge(end);
    });
}

ReadingArea::~ReadingArea() = default;

void ReadingArea::refresh() {
    const Paginator* paginator = m_state.paginator();
    if (!paginator || !m_state.document()) {
        m_statusBar->hide();
        if (m_scroll) m_scroll->hide();
        return;
    }
    const ReaderSettings& settings = m_state.settings();
    const ReadingTheme theme = resolveReadingTheme(settings);
    m_document = *m_state.document();
    // During a resize the pages keep the size they were laid out for.
    m_pageSize = paginator->spec().size();
    m_padding = paginator->spec().padding();
    m_spread = m_state.spread();
    m_paged = m_state.pagedMode();
    m_background = theme.background;
    m_transparentSlide = theme.pageImage.has_value();

    const std::array<PagePtr, 2> shown{m_state.page(), m_paged ? m_state.rightPage() : nullptr};
    const PagePtr outgoing = m_paged ? m_state.outgoing() : nullptr;
    std::array<PagePtr, 2> out{};
    if (outgoing) {
        out[0] = outgoing;
        if (m_spread) out[1] = m_state.paginator()->next(*outgoing);
    }
    const bool repaint = shown != m_shown || out != m_out || m_highlight != m_state.highlight() ||
                         m_highlightColor != m_state.highlightColor();
    m_shown = shown;
    m_out = out;
    m_highlight = m_state.highlight();
    m_highlightColor = m_state.highlightColor();

    QColor barColor = theme.textColor;
    barColor.setAlphaF(0.62f);
    const double marginH = LayoutMetrics::of(settings, std::nullopt, 1.0).marginH;
    m_statusBar->setValues({m_state._pageInfo(), m_state.clock(), m_state.battery(), barColor,
                            std::clamp(marginH, 12.0, 64.0)});
    m_statusBar->show();
    _refreshScroll();
    _place();
    if (repaint) update();
    if (m_out[0] && !m_frameCall.isActive())
        m_frameCall.start(kFrameInterval, [this] { _frame(); });
}

void ReadingArea::_frame() {
    update();
    if (m_out[0] && m_state.outgoing()) m_frameCall.start(kFrameInterval, [this] { _frame(); });
}

void ReadingArea::_refreshScroll() {
    if (m_paged) {
        if (m_scroll) {
            delete m_scroll;
            m_scroll = nullptr;
        }
        return;
    }
    const PageSpec& spec = m_state.paginator()->spec();
    ScrollReader::Fields fields;
    fields.document = m_document;
    fields.styler = m_state.sharedStyler();
    fields.anchor = m_state.position();
    fields.jumpSerial = m_state.jumpSerial();
    fields.contentWidth = spec.contentSize().width();
    fields.margins = spec.padding();
    fields.highlight = m_state.highlight();
    fields.highlightColor = m_state.highlightColor();
    // A report from inside setFields comes back here; the view already has these fields.
    if (m_reporting) return;
    m_reporting = true;
    if (!m_scroll) {
        // A new view starts at the reader's position.
        m_scroll = new ScrollReader(std::move(fields), this, &m_scheduler, m_pictures);
        m_scroll->setObjectName(QStringLiteral("reader-scroll"));
        connect(m_scroll, &ScrollReader::onPosition, this,
                [this](ReadingPosition p) { m_state._scrollPositionReported(p); });
        m_scroll->show();
    } else {
        m_scroll->setFields(std::move(fields));
        m_scroll->show();
    }
    m_reporting = false;
}

void ReadingArea::_place() {
    const double readingHeight = height() - ReaderScreenState::kStatusBarHeight;
    const double pageWidth = m_pageSize.width();
    const double barWidth = m_spread && m_paged ? width() : pageWidth;
    m_statusBar->setGeometry(int(std::round((width() - barWidth) / 2)),
                             int(std::round(readingHeight)), int(std::round(barWidth)),
                             int(ReaderScreenState::kStatusBarHeight));
    if (m_scroll)
        m_scroll->setGeometry(int(std::round((width() - pageWidth) / 2)), 0,
                              int(std::round(pageWidth)),
                              int(std::max(0.0, std::round(readingHeight))));
}

void ReadingArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
}

QRectF ReadingArea::_spreadBox(int index, double dx) const {
    const double readingHeight = height() - ReaderScreenState::kStatusBarHeight;
    const double rowWidth =
        m_spread ? 2 * m_pageSize.width() + ReaderScreenState::kSpreadGap : m_pageSize.width();
    const double left = std::round((width() - rowWidth) / 2) + dx;
    const double top = std::round((readingHeight - m_pageSize.height()) / 2);
    const double x = index == 0 ? left : left + m_pageSize.width() + ReaderScreenState::kSpreadGap;
    return QRectF(QPointF(x, top), m_pageSize);
}

QRectF ReadingArea::pageBox(int index) const {
    if (!m_paged || index < 0 || index > 1 || !m_shown[index]) return {};
    return _spreadBox(index, 0);
}

QRectF ReadingArea::contentBox(int index) const {
    const QRectF box = pageBox(index);
    return box.isEmpty() ? box : box.marginsRemoved(m_padding);
}

std::optional<ReaderHit> ReadingArea::hit(QPointF globalPoint) const {
    if (!m_paged) return m_scroll ? m_scroll->hitAt(globalPoint) : std::nullopt;
    if (!m_state.document()) return std::nullopt;
    QList<ShownPage> pages;
    for (int i = 0; i < 2; ++i) {
        const QRectF content = contentBox(i);
        if (content.isEmpty()) continue;
        pages.append({m_shown[i], mapToGlobal(content.topLeft()), content.size()});
    }
    return pageHit(globalPoint, pages, *m_state.document());
}

void ReadingArea::paintEvent(QPaintEvent*) {
    if (!m_paged || !m_shown[0]) return;
    QPainter painter(this);
    paintPages(painter);
}

void ReadingArea::paintPages(QPainter& painter) {
    if (!m_paged || !m_shown[0]) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double t = m_out[0] ? m_state.flipProgress() : 1;
    if (!m_out[0] || t >= 1) {
        _paintSpread(painter, m_shown[0], m_shown[1], 0, true, 0);
        return;
    }
    // Both layers move in the turn's direction: the old pages out, the new ones in after them.
    const double w = width();
    const int direction = m_state.turnDirection();
    const QRectF reading(0, 0, w, height() - ReaderScreenState::kStatusBarHeight);
    painter.save();
    painter.setClipRect(reading);
    _paintSpread(painter, m_out[0], m_out[1], -direction * t * w, false, 2);
    const double dx = direction * (1 - t) * w;
    if (!m_transparentSlide) painter.fillRect(reading.translated(dx, 0), m_background);
    _paintSpread(painter, m_shown[0], m_shown[1], dx, true, 0);
    painter.restore();
}

void ReadingArea::_paintSpread(QPainter& painter, const PagePtr& left, const PagePtr& right,
                               double dx, bool live, int slotBase) {
    const std::optional<TextHighlight> highlight = live ? m_highlight : std::nullopt;
    if (left)
        _paintPage(painter, left, _spreadBox(0, dx).marginsRemoved(m_padding), highlight,
                   m_slots[slotBase]);
    if (m_spread && right)
        _paintPage(painter, right, _spreadBox(1, dx).marginsRemoved(m_padding), highlight,
                   m_slots[slotBase + 1]);
}

void ReadingArea::_paintPage(QPainter& painter, const PagePtr& page, const QRectF& content,
                             const std::optional<TextHighlight>& highlight, _Slot& slot) {
    painter.save();
    painter.translate(content.topLeft());
    PagePainter(page, highlight, m_highlightColor).paint(painter, content.size());
    QList<QImage> shown;
    paintPagePictures(painter, *page, m_document, [&](const QByteArray& bytes, QSize pixels) {
        QImage image;
        if (const std::optional<QImage> found = m_pictures->find(bytes, pixels)) {
            image = *found;
        } else {
            m_pictures->request(bytes, pixels);
            // The picture that stood here before stays while the new one decodes.
            image = slot.shown.value(shown.size());
        }
        shown.append(image);
        return image;
    });
    slot.shown = std::move(shown);
    painter.restore();
}

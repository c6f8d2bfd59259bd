/*
 * Shows a document's pages, moves them by mouse, wheel and keys, and has their pictures rendered
 * in the background. Once _place has set the first transform, input and navigation go through
 * _move, which clamps, stores, repaints and queues _renderWanted. That compares the pages in view
 * with the cache, the renders in flight and the failures, and asks the document for what is
 * lacking; each answer goes into the cache, triggers a repaint and queues another pass. Page
 * indexes are 0-based inside, page numbers 1-based in public calls and signals.
 */
#include "ui/pdf/pdf_page_view.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr qreal kMinZoom = 0.05;  // pixels per point
constexpr qreal kMaxZoom = 10.0;
// Pictures past this many pixels are rendered smaller and drawn enlarged.
constexpr qint64 kMaxPagePixels = 16'000'000;
constexpr int kMaxPageSide = 16'384;
constexpr int kMaxInFlight = 3;
constexpr qreal kLineStep = 48;       // pixels per arrow key
constexpr qreal kPageWheelStep = 60;  // pixels per wheel notch
constexpr qreal kKeyZoom = 1.25;

}  // namespace

PdfPageView::PdfPageView(QWidget* parent)
    : QWidget(parent),
      m_doubleTapInterval(QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the widget before painting, so paintEvent has to cover the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PdfPageView::~PdfPageView() {
    // The lane skips what it has not begun; the document closes when the last render is done.
    for (const Request& r : std::as_const(m_inFlight)) *r.cancelled = true;
}

void PdfPageView::setDocument(std::shared_ptr<const PdfDocument> document, int startPage) {
    // The tokens are set before the entries go: an answer for the old document that still arrives
    // finds its token set and is dropped in _rendered instead of landing in the new document's
    // cache.
    for (const Request& r : std::as_const(m_inFlight)) *r.cancelled = true;
    m_inFlight.clear();
    m_failed.clear();
    m_cache.clear();
    // Deleting the watcher also ends its connection, so the end of the old document's size reading
    // cannot trigger a relayout of the new one.
    delete std::exchange(m_sizeWatcher, nullptr);
    m_document = std::move(document);
    m_placed = false;
    m_autoFit = true;
    m_current.reset();
    // Page numbers out of range are pulled in: page 99 of 10 gives index 9. The index waits here
    // until _place can use it, which may be only after the widget has a size.
    m_startIndex =
        m_document ? std::clamp(startPage - 1, 0, std::max(0, m_document->pageCount() - 1)) : 0;
    _relayout();
    _place();
    update();
}

void PdfPageView::setPageMargin(qreal margin) {
    m_margin = margin;
    _relayout();
    _move(m_transform, false);
}

void PdfPageView::setBackgroundColor(const QColor& colour) {
    m_background = colour;
    update();
}

void PdfPageView::setLayoutFunction(PdfLayoutFunction layout) {
    m_layoutFunction = std::move(layout);
    _relayout();
    if (m_placed && m_current) {
        // Positions of the old layout mean nothing in the new one, so the view is placed afresh at
        // its current page. This brings back the initial fit's zoom and emits pageChanged again.
        m_startIndex = *m_current;
        m_placed = false;
        _place();
    }
}

void PdfPageView::setPageShadow(std::optional<PdfPageShadow> shadow) {
    m_shadow.setShadow(std::move(shadow));
    update();
}

void PdfPageView::setColorFilter(std::optional<PdfColorMatrix> filter) {
    if (filter == m_filter) return;
    m_filter = std::move(filter);
    // The cache compares this number with the one its filtered copies were made for. The raw
    // pictures stay valid, so a new filter needs no rendering.
    ++m_filterVersion;
    update();
}

void PdfPageView::setInitialFit(PdfFit fit) { m_fit = fit; }

void PdfPageView::setCentredSpreads(bool centred) { m_centredSpreads = centred; }

void PdfPageView::setScheduler(Scheduler* scheduler) { m_singleTap.setScheduler(scheduler); }

void PdfPageView::setDoubleTapInterval(std::chrono::milliseconds interval) {
    m_doubleTapInterval = interval;
}

void PdfPageView::setCacheLimit(qint64 bytes) { m_cache.setLimit(bytes); }

QSize PdfPageView::viewSize() const { return size(); }

std::optional<int> PdfPageView::currentPage() const {
    if (!m_current) return std::nullopt;
    return *m_current + 1;
}

void PdfPageView::_relayout() {
    if (!m_document) {
        m_layout = PdfPageLayout();
        return;
    }
    PdfPageSizes snapshot = m_document->pageSizeSnapshot();
    const QList<QSizeF>& sizes = snapshot.sizes;
    // An empty list stands for "every size is known", which _sizeRead and _watchPageSizes test
    // for. Moving `read` out leaves `sizes`, a reference into the same snapshot, intact.
    m_sizeRead = snapshot.complete ? QList<bool>() : std::move(snapshot.read);
    m_layout = m_layoutFunction ? m_layoutFunction(sizes) : verticalPdfLayout(sizes, m_margin);
    // A layout that does not place every page is not used.
    if (m_layout.pageRects.size() != sizes.size()) m_layout = verticalPdfLayout(sizes, m_margin);
}

bool PdfPageView::_sizeRead(int index) const {
    return m_sizeRead.isEmpty() || m_sizeRead.value(index, false);
}

void PdfPageView::_watchPageSizes() {
    // The watcher stays set after it has finished, so the sizes are asked for once per document,
    // also when the reading fails.
    if (m_sizeRead.isEmpty() || m_sizeWatcher || !m_document) return;
    // As with the pictures, a watcher of this view's hands the answer over on its thread.
    auto* watcher = new QFutureWatcher<void>(this);
    m_sizeWatcher = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        if (m_sizeWatcher != watcher) return;
        // A failed reading leaves the pages as they are laid out; they stay unrendered.
        if (!watcher->isCanceled() && m_document->pageSizeSnapshot().complete) _pageSizesRead();
    });
    // Set after the connection, so that a future already finished still reports to it.
    watcher->setFuture(m_document->readPageSizes());
}

void PdfPageView::_pageSizesRead() {
    const PdfPageLayout before = m_layout;
    _relayout();
    if (m_placed && m_current && m_layout.pageRects != before.pageRects) {
        // The current page stays where it is in the view; only the pages around it move. One
        // gone to before its size was known is shown as going to it shows it.
        const int index = *m_current;
        const QRectF& was = before.pageRects[index];
        const QRectF& now = m_layout.pageRects[index];
        PdfViewTransform t = m_transform;
        // If the page's top moves from 4000 to 4100, a view starting at 4050 moves to 4150 and
        // still hides the page's first 50 points.
        if (was.size() == now.size())
            t.topLeft += now.topLeft() - was.topLeft();
        else
            t = _pageAt(index, t);
        const std::optional<int> keep = m_current;
        _move(t, false);
        m_current = keep;
    }
    update();
    // Asked for even if the view did not move: pages passed over for an unread size can be
    // rendered now.
    _scheduleRenders();
}

// The zoom is chosen for this page alone; with centred spreads _pageAt then replaces the position,
// and the next page joins in only if both fit at that zoom. The result is unclamped, which is left
// to the callers.
PdfViewTransform PdfPageView::_fitFor(int index) const {
    const QRectF& page = m_layout.pageRects[index];
    const PdfViewTransform t = m_fit == PdfFit::width ? fitPdfPageWidth(page, m_margin, size())
                                                      : fitPdfPage(page, m_margin, size());
    return m_centredSpreads ? _pageAt(index, t) : t;
}

PdfViewTransform PdfPageView::_pageAt(int index, PdfViewTransform t) const {
    return m_centredSpreads ? pdfSpreadAtCentre(m_layout.pageRects, index, m_margin, t, size())
                            : pdfPageAtTop(m_layout.pageRects[index], m_margin, t, size());
}

PdfViewTransform PdfPageView::_clamp(PdfViewTransform t) const {
    return clampPdfTransform(t, m_layout, size());
}

void PdfPageView::_place() {
    // Called when a document is set, on resize and on show; the first call that finds a document,
    // pages and a non-empty widget does the placing, and the later ones return here.
    if (m_placed || !m_document || m_layout.pageRects.isEmpty() || width() <= 0 || height() <= 0)
        return;
    PdfViewTransform t = _fitFor(m_startIndex);
    t.zoom = std::clamp(t.zoom, kMinZoom, kMaxZoom);
    m_transform = _clamp(t);
    m_placed = true;
    // Set before the signal, so a slot that asks for currentPage() gets the new page.
    m_current = m_startIndex;
    Q_EMIT pageChanged(m_startIndex + 1);
    update();
    // The first page goes to the lane now, not after a turn of the event loop.
    _renderWanted();
}

// Only a move by the user lets the line in the view decide the current page. A programmed move
// must not: going to a short last page may be clamped so that the line still lies on the page
// before it, and goToPage then names the current page itself.
void PdfPageView::_move(PdfViewTransform t, bool byUser) {
    if (!m_placed) return;
    t.zoom = std::clamp(t.zoom, kMinZoom, kMaxZoom);
    t = _clamp(t);
    if (t == m_transform) return;
    m_transform = t;
    if (byUser) _updateCurrentPage();
    update();
    _scheduleRenders();
}

void PdfPageView::_updateCurrentPage() {
    const std::optional<int> page = pdfPageUnderLine(m_layout.pageRects, m_transform, size());
    if (page == m_current) return;
    m_current = page;
    if (page) Q_EMIT pageChanged(*page + 1);
}

void PdfPageView::goToPage(int page) {
    if (!m_document || m_layout.pageRects.isEmpty()) return;
    const int index = std::clamp(page - 1, 0, int(m_layout.pageRects.size()) - 1);
    // There is no transform to move yet, so the page becomes the one _place starts with, and
    // pageChanged comes from there.
    if (!m_placed) {
        m_startIndex = index;
        return;
    }
    _move(_pageAt(index, m_transform), false);
    if (m_current != index) {
        m_current = index;
        Q_EMIT pageChanged(index + 1);
    }
}

PdfViewTransform PdfPageView::fitWidthTransform(int page) const {
    if (m_layout.pageRects.isEmpty()) return m_transform;
    const int index = std::clamp(page - 1, 0, int(m_layout.pageRects.size()) - 1);
    PdfViewTransform t = fitPdfPageWidth(m_layout.pageRects[index], m_margin, size());
    t.zoom = std::clamp(t.zoom, kMinZoom, kMaxZoom);
    return _clamp(t);
}

void PdfPageView::goToTransform(PdfViewTransform transform) {
    // A transform chosen explicitly must survive a resize, which would otherwise refit the page.
    m_autoFit = false;
    _move(transform, true);
}

void PdfPageView::resizeEvent(QResizeEvent*) {
    if (!m_placed) {
        _place();
        return;
    }
    if (m_autoFit && m_current) {
        // Refit the current page, keeping the point of the document at the view's top.
        PdfViewTransform t = _fitFor(*m_current);
        if (!m_centredSpreads) t.topLeft.setY(m_transform.topLeft.y());
        const std::optional<int> keep = m_current;
        _move(t, false);
        m_current = keep;
    } else {
        _move(m_transform, false);
    }
    // Needed besides _move, which returns early when the transform is unchanged, though a larger
    // widget may show more pages at the same transform.
    _scheduleRenders();
}

void PdfPageView::showEvent(QShowEvent*) {
    setFocus(Qt::OtherFocusReason);
    _place();
}

QSize PdfPageView::_pixelSize(int index) const {
    const QSizeF s = m_layout.pageRects[index].size() * m_transform.zoom * devicePixelRatioF();
    qreal w = std::max<qreal>(1, std::round(s.width()));
    qreal h = std::max<qreal>(1, std::round(s.height()));
    const qreal area = w * h;
    if (area > kMaxPagePixels) {
        // Both sides shrink by the root of the excess: 600 x 800 points at zoom 10 are 6000 x 8000
        // pixels, three times the limit, so f is 0.577 and the result 3464 x 4618. Rounding down
        // keeps the product within the limit.
        const qreal f = std::sqrt(kMaxPagePixels / area);
        w = std::max<qreal>(1, std::floor(w * f));
        h = std::max<qreal>(1, std::floor(h * f));
    }
    // The area test alone lets long strips through: 100 x 30000 is only 3 million pixels, yet its
    // height is cut to 16384.
    return QSize(int(std::min<qreal>(w, kMaxPageSide)), int(std::min<qreal>(h, kMaxPageSide)));
}

bool PdfPageView::isPageRendered(int page) const {
    const int index = page - 1;
    if (index < 0 || index >= m_layout.pageRects.size()) return false;
    return m_cache.has(index, _pixelSize(index).width());
}

void PdfPageView::_scheduleRenders() {
    // Any number of calls within one turn of the event loop, such as a burst of wheel events, ends
    // in a single pass over the pages.
    if (m_renderQueued) return;
    m_renderQueued = true;
    QTimer::singleShot(0, this, [this] { _renderWanted(); });
}

void PdfPageView::_renderWanted() {
    m_renderQueued = false;
    if (!m_placed || !m_document) return;
    QList<int> visible = visiblePdfPages(m_layout.pageRects, m_transform, size());
    m_cache.pin(QSet<int>(visible.begin(), visible.end()));
    const int current = m_current.value_or(visible.isEmpty() ? 0 : visible.first());
    // In a gap between pages nothing is in view. The current page stands in, which also keeps the
    // list non-empty for the dereferenced minimum and maximum below.
    if (visible.isEmpty()) visible.append(current);
    // Nearest to the current page first: with 4, 5 and 6 in view and 5 current the order is 5, 4,
    // 6, and the pages ahead follow as 7 and 3.
    std::stable_sort(visible.begin(), visible.end(), [current](int a, int b) {
        return std::abs(a - current) < std::abs(b - current);
    });
    // The pages next to the ones in view are rendered ahead: the next one first, and only once
    // every page in view has its picture, so the lane and the processor serve those alone.
    QList<int> wanted = visible;
    const auto [first, last] = std::minmax_element(visible.begin(), visible.end());
    if (*last + 1 < m_layout.pageRects.size()) wanted.append(*last + 1);
    if (*first > 0) wanted.append(*first - 1);
    // A page counts as settled also when its size is unread or its rendering failed at this width.
    // Otherwise one broken page would hold back the pages ahead for good, and an unread size would
    // block the very reading that supplies it.
    const bool inView = std::all_of(visible.begin(), visible.end(), [this](int index) {
        const int width = _pixelSize(index).width();
        return !_sizeRead(index) || m_cache.has(index, width) || m_failed.value(index, -1) == width;
    });

    // Runs while `wanted` still holds the neighbours: a render ahead that has already been asked
    // for goes on, although no new one starts until the pages in view are settled.
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        *it->cancelled = true;
        it = m_inFlight.erase(it);
    }
    if (!inView) wanted.resize(visible.size());
    for (int index : std::as_const(wanted)) {
        // Rendered once its own size is known, never stretched to one it only may have.
        if (!_sizeRead(index)) continue;
        const QSize pixels = _pixelSize(index);
        if (m_cache.has(index, pixels.width())) continue;
        if (auto it = m_inFlight.find(index); it != m_inFlight.end()) {
            // The same width is already on its way. Another width means that the zoom has changed
            // since, so that render is given up for a new one.
            if (it->width == pixels.width()) continue;
            *it->cancelled = true;
            m_inFlight.erase(it);
        }
        // A failure is remembered with its width, so the page is not asked for again and again at
        // this zoom but gets another try at a different one.
        if (m_failed.value(index, -1) == pixels.width()) continue;
        // The rest wait: each answer frees a place and queues another pass, which picks again by
        // the view's state at that time.
        if (m_inFlight.size() >= kMaxInFlight) break;
        _request(index, pixels);
    }
    // The sizes of the pages not shown yet are read once the pages in view have their
    // pictures, behind the pages ahead.
    if (inView) _watchPageSizes();
}

void PdfPageView::_request(int index, QSize pixels) {
    // One token is shared by the request, the entry in m_inFlight and the handler below. It
    // carries the cancellation, and its address tells this request from a later one for the same
    // page.
    auto token = std::make_shared<std::atomic<bool>>(false);
    m_inFlight.insert(index, Request{pixels.width(), token});
    PdfRenderRequest request;
    request.pageIndex = index;
    request.pixels = pixels;
    request.cancelled = token;
    const int width = pixels.width();
    // A watcher owned by this view hands the answer over on this view's thread, and not at all
    // once the view is gone. (Qt 6.4's continuations with a context object can post to a
    // context being deleted on this thread, which crashes.)
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, index, token, width] {
        watcher->deleteLater();
        QFuture<QImage> answer = watcher->future();
        std::optional<QImage> image;
        bool failed = false;
        try {
            // The future is already finished; the call is here to rethrow an exception stored by
            // the render. One cancelled without a result has neither picture nor exception and
            // takes neither branch below.
            answer.waitForFinished();
            if (answer.resultCount() > 0) image = answer.result();
        } catch (...) {
            failed = true;
        }
        if (image)
            _rendered(index, token, std::move(*image));
        else if (failed)
            _renderFailed(index, token, width);
    });
    watcher->setFuture(m_document->render(request));
}

void PdfPageView::_rendered(int index, const std::shared_ptr<std::atomic<bool>>& token,
                            QImage image) {
    // The entry may by now belong to a newer request for the page, at another width. Comparing the
    // tokens keeps a late answer from removing it.
    if (auto it = m_inFlight.find(index); it != m_inFlight.end() && it->cancelled == token)
        m_inFlight.erase(it);
    if (!image.isNull() && !*token) {
        m_cache.insert(index, std::move(image));
        m_failed.remove(index);
        Q_EMIT pageRendered(index + 1);
        update();
    }
    _scheduleRenders();
}

void PdfPageView::_renderFailed(int index, const std::shared_ptr<std::atomic<bool>>& token,
                                int width) {
    // A request that was replaced or dropped no longer matches, so an exception from it is not
    // recorded as a failure of the page.
    if (auto it = m_inFlight.find(index); it != m_inFlight.end() && it->cancelled == token) {
        m_inFlight.erase(it);
        m_failed.insert(index, width);
    }
    _scheduleRenders();
}

void PdfPageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (!m_placed || !m_document) return;
    const qreal z = m_transform.zoom;
    const qreal dpr = devicePixelRatioF();
    // White as the filter turns it, so a page still waiting for its picture does not flash in
    // another colour.
    const QColor paper =
        m_filter ? QColor::fromRgba(m_filter->apply(qRgb(255, 255, 255))) : Qt::white;
    // Turning page by page, the pages beside the spread shown stay out of sight.
    const QList<int> shown =
        m_centredSpreads && m_current
            ? shownPdfSpreadPages(m_layout.pageRects, *m_current, m_transform, size())
            : visiblePdfPages(m_layout.pageRects, m_transform, size());
    for (int index : shown) {
        const QRectF& page = m_layout.pageRects[index];
        QRectF target((page.topLeft() - m_transform.topLeft) * z, page.size() * z);
        // On whole device pixels, so an exact picture is drawn one to one.
        target =
            QRectF(QPointF(std::round(target.left() * dpr), std::round(target.top() * dpr)) / dpr,
                   target.size());
        m_shadow.paint(painter, target);
        // Counts as a use, so painting also keeps the pages on screen among the most recently
        // used.
        const std::optional<QImage> picture = m_cache.picture(index, m_filter, m_filterVersion);
        if (!picture) {
            painter.fillRect(target, paper);
            continue;
        }
        const QSize exact = _pixelSize(index);
        // The target may have a fractional width such as 500.4 where the picture has 500 pixels.
        // Drawing at the picture's own size avoids a resampling that would blur the text.
        if (picture->size() == exact) {
            painter.drawImage(QRectF(target.topLeft(), QSizeF(exact) / dpr), *picture);
        } else {
            // A picture made for another zoom stands in, scaled, until the right one arrives.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(target, *picture);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        }
    }
}

bool PdfPageView::_fitsHeight() const {
    // Half a pixel of tolerance, so that a page fitted exactly to the height is not taken for a
    // taller one through rounding.
    return m_layout.documentSize.height() * m_transform.zoom <= height() + 0.5;
}

void PdfPageView::_scrollBy(QPointF pixels) {
    PdfViewTransform t = m_transform;
    t.topLeft += pixels / t.zoom;
    _move(t, true);
}

void PdfPageView::_zoomAround(qreal factor, QPointF viewPoint) {
    if (!m_placed) return;
    // Clamped before the position is worked out: at the zoom limit the factor has no effect and
    // the view does not drift.
    const qreal zoom = std::clamp(m_transform.zoom * factor, kMinZoom, kMaxZoom);
    // The document point under viewPoint, which has to stay there. From zoom 1 and a left edge of
    // 0, doubling around x = 100 gives a left edge of 100 - 100 / 2 = 50, and (100 - 50) * 2 is
    // 100 again. Clamping in _move may still shift it near the edges.
    const QPointF documentPoint = m_transform.topLeft + viewPoint / m_transform.zoom;
    m_autoFit = false;
    _move(PdfViewTransform{zoom, documentPoint - viewPoint / zoom}, true);
}

void PdfPageView::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (event->modifiers() & Qt::ControlModifier) {
        const qreal notches = event->angleDelta().y() / 120.0;
        // Four notches double the zoom, and the same four backwards restore it.
        if (notches != 0) _zoomAround(std::pow(2.0, notches / 4), event->position());
        return;
    }
    // Touchpads that report pixels are followed exactly; otherwise 120 units make one notch, worth
    // 60 pixels.
    QPointF delta = !event->pixelDelta().isNull()
                        ? QPointF(event->pixelDelta())
                        : QPointF(event->angleDelta()) / 120.0 * kPageWheelStep;
    if (event->modifiers() & Qt::ShiftModifier) delta = QPointF(delta.y(), delta.x());
    // A document that fits the view's height (pages side by side) scrolls across instead.
    if (_fitsHeight() && delta.x() == 0) delta = QPointF(delta.y(), 0);
    _scrollBy(-delta);
}

void PdfPageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressed = true;
    m_panning = false;
    m_pressPos = m_lastPos = event->position();
}

// Qt sends this in place of the second press. Without it m_pressed would stay false and the second
// release would not count as a tap.
void PdfPageView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void PdfPageView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed) return;
    const QPointF pos = event->position();
    if (!m_panning && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_panning = true;
        // A tap followed at once by a drag is not reported as a single tap.
        m_singleTap.stop();
    }
    if (m_panning) {
        // m_lastPos still holds the press position at the first step, so the distance spent on
        // recognising the drag is made up and the page stays under the pointer.
        _scrollBy(m_lastPos - pos);
        m_lastPos = pos;
    }
}

void PdfPageView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        _tap(PdfTapKind::otherTap, event->position());
        return;
    }
    if (event->button() != Qt::LeftButton || !m_pressed) return;
    m_pressed = false;
    if (m_panning) return;
    // The timer still runs from the first tap, so this release completes a double tap and the
    // single one is never told.
    if (m_singleTap.isActive()) {
        m_singleTap.stop();
        _tap(PdfTapKind::doubleTap, event->position());
        return;
    }
    // Told only once no second tap has come within the double-click interval.
    m_singleTapPos = event->position();
    m_singleTap.start(m_doubleTapInterval, [this] {
        const QPointF at = m_singleTapPos;
        _tap(PdfTapKind::singleTap, at);
    });
}

void PdfPageView::_tap(PdfTapKind kind, QPointF position) {
    PdfTapEvent tap{kind, position};
    // The event lives on this stack frame, so a receiver may use the pointer only during the
    // signal.
    Q_EMIT tapped(&tap);
}

void PdfPageView::keyPressEvent(QKeyEvent* event) {
    PdfKeyEvent key{event->key(), event->modifiers(), event->isAutoRepeat()};
    // Receivers come first and may claim the key by setting `handled`. It is read right after the
    // signal, so they must be connected directly.
    Q_EMIT keyPressed(&key);
    if (key.handled) {
        event->accept();
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // A tenth of the view stays visible as overlap: a height of 1000 scrolls by 900. Where the
    // document fits the height, the step goes across.
    const QPointF screen = _fitsHeight() ? QPointF(width() * 0.9, 0) : QPointF(0, height() * 0.9);
    switch (event->key()) {
        case Qt::Key_Up:
            _scrollBy(QPointF(0, -kLineStep));
            break;
        case Qt::Key_Down:
            _scrollBy(QPointF(0, kLineStep));
            break;
        case Qt::Key_Left:
            _scrollBy(QPointF(-kLineStep, 0));
            break;
        case Qt::Key_Right:
            _scrollBy(QPointF(kLineStep, 0));
            break;
        case Qt::Key_PageUp:
            _scrollBy(-screen);
            break;
        case Qt::Key_PageDown:
        case Qt::Key_Space:
            _scrollBy(screen);
            break;
        case Qt::Key_Home:
            goToPage(1);
            break;
        case Qt::Key_End:
            goToPage(int(m_layout.pageRects.size()));
            break;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            // Without Ctrl the key goes to the base class, which ignores it so that a parent
            // widget can have it.
            if (!ctrl) return QWidget::keyPressEvent(event);
            _zoomAround(kKeyZoom, QPointF(width() / 2.0, height() / 2.0));
            break;
        case Qt::Key_Minus:
            if (!ctrl) return QWidget::keyPressEvent(event);
            _zoomAround(1 / kKeyZoom, QPointF(width() / 2.0, height() / 2.0));
            break;
        case Qt::Key_0:
            if (!ctrl || !m_current) return QWidget::keyPressEvent(event);
            // Going through goToTransform switches the automatic fit off, so later resizes keep
            // this zoom.
            goToTransform(fitWidthTransform(*m_current + 1));
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

#include "moc_pdf_page_view.cpp"

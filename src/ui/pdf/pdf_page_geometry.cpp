/*
 * Pure arithmetic between two coordinate systems: pages and document in points, the view in
 * pixels, where pixels divided by the zoom give points. A layout function places the pages, a fit
 * or positioning function proposes a transform for a page, clampPdfTransform brings it inside the
 * document, and the lookups turn a transform back into page indexes. Nothing is kept between
 * calls; a transform is taken by value and returned changed. Positioning and lookup divide by the
 * zoom as given, so it must be positive by then.
 */
#include "ui/pdf/pdf_page_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qreal kLineAt = 0.4;

// The range of the view's first coordinate along one axis.
qreal _clampAxis(qreal start, qreal documentLength, qreal viewLength) {
    // The negative start is half the spare length: a document of 400 in a view of 600 starts at
    // -100, with 100 empty on both sides. A document of 1000 in that view may start anywhere from
    // 0 to 400.
    if (documentLength <= viewLength) return -(viewLength - documentLength) / 2;
    return std::clamp(start, 0.0, documentLength - viewLength);
}

QRectF _visible(PdfViewTransform t, QSizeF viewSize) {
    return QRectF(t.topLeft, viewSize / t.zoom);
}

}  // namespace

PdfPageLayout verticalPdfLayout(const QList<QSizeF>& pageSizes, qreal margin) {
    qreal widest = 0;
    for (const QSizeF& s : pageSizes) widest = std::max(widest, s.width());
    PdfPageLayout layout;
    layout.pageRects.reserve(pageSizes.size());
    const qreal width = widest + 2 * margin;
    qreal y = margin;
    for (const QSizeF& s : pageSizes) {
        layout.pageRects.append(QRectF(QPointF((width - s.width()) / 2, y), s));
        y += s.height() + margin;
    }
    // After the loop y already includes the margin below the last page: two pages 100 high with
    // margin 10 lie at 10 and 120, and the height is 230. Without pages the second margin has to
    // be added here.
    layout.documentSize = QSizeF(width, pageSizes.isEmpty() ? 2 * margin : y);
    return layout;
}

PdfPageLayout horizontalPdfLayout(const QList<QSizeF>& pageSizes) {
    qreal tallest = 0;
    for (const QSizeF& s : pageSizes) tallest = std::max(tallest, s.height());
    PdfPageLayout layout;
    layout.pageRects.reserve(pageSizes.size());
    qreal x = 8;
    for (const QSizeF& s : pageSizes) {
        // Heights of 100 and 80 give a band of 116, with the tops at 8 and 18.
        layout.pageRects.append(QRectF(QPointF(x, (tallest + 16 - s.height()) / 2), s));
        x += s.width() + 8;
    }
    layout.documentSize = QSizeF(x, tallest + 16);
    return layout;
}

PdfViewTransform clampPdfTransform(PdfViewTransform t, QSizeF documentSize, QSizeF viewSize) {
    // The negated test also catches NaN. The divisions below need a finite, positive zoom.
    if (!(t.zoom > 0) || !std::isfinite(t.zoom)) t.zoom = 1;
    const QSizeF view = viewSize / t.zoom;
    t.topLeft = QPointF(_clampAxis(t.topLeft.x(), documentSize.width(), view.width()),
                        _clampAxis(t.topLeft.y(), documentSize.height(), view.height()));
    return t;
}

PdfViewTransform clampPdfTransform(PdfViewTransform t, const PdfPageLayout& layout,
                                   QSizeF viewSize) {
    const PdfViewTransform inside = clampPdfTransform(t, layout.documentSize, viewSize);
    const qreal view = viewSize.width() / inside.zoom;
    if (layout.pageRects.isEmpty() || layout.documentSize.width() <= view) return inside;
    // The start that puts the page's centre at the view's centre. With a view of 400 and a first
    // page from 8 to 108 it is 58 - 200 = -142, so the range opens to the left of the document's
    // edge.
    const qreal first = layout.pageRects.first().center().x() - view / 2;
    const qreal last = layout.pageRects.last().center().x() - view / 2;
    const qreal low = std::min(0.0, first);
    const qreal high = std::max(layout.documentSize.width() - view, last);
    PdfViewTransform out = inside;
    // Taken from t, not from `inside`, whose x has already been pulled to the document's edges.
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    out.topLeft.setX(std::clamp(t.topLeft.x(), low, std::max(low, high)));
    return out;
}

PdfViewTransform fitPdfPageWidth(const QRectF& page, qreal margin, QSizeF viewSize) {
    const qreal width = page.width() + 2 * margin;
    PdfViewTransform t;
    t.zoom = width > 0 && viewSize.width() > 0 ? viewSize.width() / width : 1;
    t.topLeft = QPointF(page.left() - margin, page.top() - margin);
    return t;
}

PdfViewTransform fitPdfPage(const QRectF& page, qreal margin, QSizeF viewSize) {
    const qreal width = page.width() + 2 * margin;
    const qreal height = page.height() + 2 * margin;
    PdfViewTransform t;
    // The smaller ratio wins: 200 x 300 with margins in a view of 400 x 900 allows 2 and 3, so the
    // zoom is 2. It must be set before pdfPageAtTop, which divides by it.
    t.zoom = width > 0 && height > 0 && !viewSize.isEmpty()
                 ? std::min(viewSize.width() / width, viewSize.height() / height)
                 : 1;
    return pdfPageAtTop(page, margin, t, viewSize);
}

PdfViewTransform pdfPageAtTop(const QRectF& page, qreal margin, PdfViewTransform t,
                              QSizeF viewSize) {
    t.topLeft = QPointF(page.center().x() - viewSize.width() / t.zoom / 2, page.top() - margin);
    return t;
}

PdfViewTransform pdfSpreadAtCentre(const QList<QRectF>& pages, int index, qreal margin,
                                   PdfViewTransform t, QSizeF viewSize) {
    if (index < 0 || index >= pages.size()) return t;
    const QRectF& page = pages[index];
    QRectF spread = page;
    const qreal view = viewSize.width() / t.zoom;
    if (index + 1 < pages.size()) {
        const QRectF pair = page.united(pages[index + 1]);
        // Pages at 8 to 108 and 116 to 216 span 208 points; a view at least that wide is centred
        // on 112, a narrower one on the first page alone, at 58.
        if (pair.width() <= view) spread = pair;
    }
    t.topLeft = QPointF(spread.center().x() - view / 2, page.top() - margin);
    return t;
}

std::optional<int> pdfPageUnderLine(const QList<QRectF>& pages, PdfViewTransform t,
                                    QSizeF viewSize) {
    if (pages.isEmpty()) return std::nullopt;
    const QRectF visible = _visible(t, viewSize);
    const qreal lineY = visible.top() + visible.height() * kLineAt;
    const qreal centreX = visible.center().x();
    std::optional<int> best;
    qreal bestWidth = -1;
    for (int i = 0; i < pages.size(); ++i) {
        const QRectF& r = pages[i];
        if (lineY < r.top() || lineY > r.bottom()) continue;
        if (centreX >= r.left() && centreX <= r.right()) return i;
        // Negative for a page wholly beside the view. One that is a point or more away does not
        // beat the starting -1 and is left to the nearest-page search below.
        const qreal inView =
            std::min(r.right(), visible.right()) - std::max(r.left(), visible.left());
        if (inView > bestWidth) {
            bestWidth = inView;
            best = i;
        }
    }
    if (best) return best;
    // In a gap: the nearest page, first by height, then across.
    std::pair<qreal, qreal> bestDistance{std::numeric_limits<qreal>::max(), 0};
    for (int i = 0; i < pages.size(); ++i) {
        const QRectF& r = pages[i];
        const qreal dy = lineY < r.top() ? r.top() - lineY : std::max(0.0, lineY - r.bottom());
        const qreal dx =
            centreX < r.left() ? r.left() - centreX : std::max(0.0, centreX - r.right());
        // Pairs compare by their first member, then the second: {3, 40} beats {5, 0}. On a tie the
        // lower index stays.
        if (std::pair{dy, dx} < bestDistance) {
            bestDistance = {dy, dx};
            best = i;
        }
    }
    return best;
}

QList<int> visiblePdfPages(const QList<QRectF>& pages, PdfViewTransform t, QSizeF viewSize) {
    const QRectF visible = _visible(t, viewSize);
    QList<int> result;
    for (int i = 0; i < pages.size(); ++i)
        if (pages[i].intersects(visible)) result.append(i);
    return result;
}

QList<int> shownPdfSpreadPages(const QList<QRectF>& pages, int current, PdfViewTransform t,
                               QSizeF viewSize) {
    const QList<int> visible = visiblePdfPages(pages, t, viewSize);
    if (current < 0 || current >= pages.size() || !(t.zoom > 0)) return visible;
    const qreal view = viewSize.width() / t.zoom;
    QRectF spread = pages[current];
    int last = current;
    if (current + 1 < pages.size()) {
        const QRectF pair = spread.united(pages[current + 1]);
        if (pair.width() <= view) {
            spread = pair;
            last = current + 1;
        }
    }
    // Half a pixel of rounding either way.
    const qreal slack = 0.5 / t.zoom;
    const QRectF inView = _visible(t, viewSize).adjusted(-slack, -slack, slack, slack);
    // Reached when zoomed in or scrolled off the spread: hiding neighbours would then leave holes
    // in the view.
    if (!inView.contains(spread)) return visible;
    QList<int> shown;
    for (int index : visible)
        if ((index >= current && index <= last) || inView.contains(pages[index]))
            shown.append(index);
    return shown;
}

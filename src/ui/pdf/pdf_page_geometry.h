#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

// Where the pages of a document lie, in points, and the size of the whole document.
struct PdfPageLayout {
    QList<QRectF> pageRects;  // one per page, in order
    QSizeF documentSize;
};

// Given the page sizes in points, the layout of all pages.
using PdfLayoutFunction = std::function<PdfPageLayout(const QList<QSizeF>& pageSizes)>;

// The page view's own layout: pages one below the other, centred in the width of the widest,
// with `margin` around and between them.
PdfPageLayout verticalPdfLayout(const QList<QSizeF>& pageSizes, qreal margin);

// Pages side by side for turning page by page: each centred in a band 16 higher than the
// tallest page, 8 from the left edge and from each other.
PdfPageLayout horizontalPdfLayout(const QList<QSizeF>& pageSizes);

// What the view shows: `zoom` pixels per point, and the document point at the view's top-left
// corner.
struct PdfViewTransform {
    qreal zoom = 1.0;
    QPointF topLeft;

    bool operator==(const PdfViewTransform&) const = default;
};

// The view's transform kept inside the document: along each axis, a document smaller than the
// view is centred in it, a larger one covers it.
PdfViewTransform clampPdfTransform(PdfViewTransform t, QSizeF documentSize, QSizeF viewSize);

// As above, except that across, the layout's first and last page may each be brought to the
// middle of the view (pages side by side start and end centred, not against an edge).
PdfViewTransform clampPdfTransform(PdfViewTransform t, const PdfPageLayout& layout,
                                   QSizeF viewSize);

// The page's width with `margin` on both sides fills the view; the page's top, less the
// margin, is at the view's top. Not clamped.
PdfViewTransform fitPdfPageWidth(const QRectF& page, qreal margin, QSizeF viewSize);

// The whole page with `margin` around it fits the view, centred across and at the top.
PdfViewTransform fitPdfPage(const QRectF& page, qreal margin, QSizeF viewSize);

// At the same zoom: the page's top, less the margin, at the view's top, and the page centred
// across the view. Not clamped.
PdfViewTransform pdfPageAtTop(const QRectF& page, qreal margin, PdfViewTransform t,
                              QSizeF viewSize);

// At the same zoom: the 0-based page, with the next one when both fit the view's width side by
// side, centred across the view; the page's top, less the margin, at the view's top. Not
// clamped.
PdfViewTransform pdfSpreadAtCentre(const QList<QRectF>& pages, int index, qreal margin,
                                   PdfViewTransform t, QSizeF viewSize);

// The 0-based page under the line at 40 % of the view's height: of the pages the line crosses,
// the one under the view's centre, else the one with the most width in view; when the line
// crosses none (it lies in a gap), the nearest page. None without pages.
std::optional<int> pdfPageUnderLine(const QList<QRectF>& pages, PdfViewTransform t,
                                    QSizeF viewSize);

// The 0-based pages that lie at least partly in view, in order.
QList<int> visiblePdfPages(const QList<QRectF>& pages, PdfViewTransform t, QSizeF viewSize);

// The 0-based pages to draw in a view that turns page by page: those in view, less the slivers of
// pages beside the spread shown (the 0-based page `current` and, when both fit the view's width
// side by side, the one after it). A page partly in view is drawn only when it belongs to the
// spread or the spread itself is not wholly in view (zoomed in, every page in view is drawn).
QList<int> shownPdfSpreadPages(const QList<QRectF>& pages, int current, PdfViewTransform t,
                               QSizeF viewSize);

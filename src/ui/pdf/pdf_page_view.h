#pragma once

#include <QColor>
#include <QHash>
#include <QPointF>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "base/scheduler.h"
#include "formats/pdf/pdf_document.h"
#include "ui/pdf/pdf_page_cache.h"
#include "ui/pdf/pdf_page_geometry.h"
#include "ui/pdf/pdf_page_shadow.h"

enum class PdfTapKind { singleTap, doubleTap, otherTap };

// A tap on the view; a receiver that acts on it sets `handled`.
struct PdfTapEvent {
    PdfTapKind kind = PdfTapKind::singleTap;
    QPointF position;  // in the view
    bool handled = false;
};

// A key press or key repeat, offered before the view's own keys; a receiver that acts on it
// sets `handled`.
struct PdfKeyEvent {
    int key = 0;  // Qt::Key
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat = false;
    bool handled = false;
};

// How the view first shows its start page, and again after a resize until the user zooms.
enum class PdfFit { width, page };

// Shows the pages of an open PDF document. The pages are laid out in points (the view's own
// vertical layout, or a layout function) and shown at a zoom; they are rendered on the
// document's PDF lane, never on the UI thread, and kept in a page cache bounded in bytes, with
// the pages next to the ones in view rendered ahead.
//
// The view shares the document: it never opens or closes it, and when the view goes first,
// renders under way finish on the lane and the document closes once nobody holds it.
//
// Input: the wheel scrolls (Ctrl+wheel zooms around the pointer), a drag pans freely in both
// directions (there are no scroll bars), a click
// is a tap (a single one is told only after the double-click interval, so a double tap is one
// double tap), keys are offered first and then scroll, zoom and go to the first or last page.
class PdfPageView : public QWidget {
    Q_OBJECT
public:
    explicit PdfPageView(QWidget* parent = nullptr);
    ~PdfPageView() override;

    // Shows the document from the 1-based start page (clamped).
    void setDocument(std::shared_ptr<const PdfDocument> document, int startPage = 1);
    const std::shared_ptr<const PdfDocument>& document() const { return m_document; }

    // Settings; each takes effect at once.
    void setPageMargin(qreal margin);
    void setBackgroundColor(const QColor& colour);
    // None: the view's own vertical layout.
    void setLayoutFunction(PdfLayoutFunction layout);
    void setPageShadow(std::optional<PdfPageShadow> shadow);
    void setColorFilter(std::optional<PdfColorMatrix> filter);
    void setInitialFit(PdfFit fit);
    // Off (default): going to a page puts its top at the view's top, centred across. On (pages
    // side by side): the page, with the next one when both fit, is centred in the view, the
    // first and the last page too.
    void setCentredSpreads(bool centred);
    // None: the system scheduler.
    void setScheduler(Scheduler* scheduler);
    void setDoubleTapInterval(std::chrono::milliseconds interval);
    void setCacheLimit(qint64 bytes);
    QColor backgroundColor() const { return m_background; }
    const std::optional<PdfPageShadow>& pageShadow() const { return m_shadow.shadow(); }
    const std::optional<PdfColorMatrix>& colorFilter() const { return m_filter; }
    bool hasLayoutFunction() const { return bool(m_layoutFunction); }

    // The controller.
    QSize viewSize() const;
    // The page's top at the view's top, centred across, at the same zoom (1-based, clamped).
    void goToPage(int page);
    // The transform that fits the width of the page (1-based) into the view.
    PdfViewTransform fitWidthTransform(int page) const;
    void goToTransform(PdfViewTransform transform);
    PdfViewTransform transform() const { return m_transform; }
    // The 1-based page under the line at 40 % of the view's height.
    std::optional<int> currentPage() const;
    const PdfPageLayout& pageLayout() const { return m_layout; }

    // Whether the page (1-based) is cached at the size it is shown at now.
    bool isPageRendered(int page) const;
    qint64 cacheBytes() const { return m_cache.bytes(); }

Q_SIGNALS:
    // The page in view changed (1-based).
    void pageChanged(int page);
    void tapped(PdfTapEvent* tap);
    void keyPressed(PdfKeyEvent* key);
    // A page's picture arrived (1-based).
    void pageRendered(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Request {
        int width = 0;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    void _relayout();
    void _place();
    // Has the sizes of the pages not read yet read, then lays the pages out again.
    void _watchPageSizes();
    void _pageSizesRead();
    bool _sizeRead(int index) const;
    PdfViewTransform _fitFor(int index) const;
    // The page at the same zoom where going to it shows it.
    PdfViewTransform _pageAt(int index, PdfViewTransform t) const;
    PdfViewTransform _clamp(PdfViewTransform t) const;
    void _move(PdfViewTransform t, bool byUser);
    void _updateCurrentPage();
    void _zoomAround(qreal factor, QPointF viewPoint);
    void _scrollBy(QPointF pixels);
    // The whole document's height is in view (pages side by side): scrolling goes across.
    bool _fitsHeight() const;
    void _scheduleRenders();
    void _renderWanted();
    void _request(int index, QSize pixels);
    void _rendered(int index, const std::shared_ptr<std::atomic<bool>>& token, QImage image);
    void _renderFailed(int index, const std::shared_ptr<std::atomic<bool>>& token, int width);
    QSize _pixelSize(int index) const;
    void _tap(PdfTapKind kind, QPointF position);

    std::shared_ptr<const PdfDocument> m_document;
    PdfLayoutFunction m_layoutFunction;
    PdfPageLayout m_layout;
    // Which pages of the layout have their own size; empty once every page has it. A page
    // laid out with a size it only may have is shown blank and not rendered yet.
    QList<bool> m_sizeRead;
    QObject* m_sizeWatcher = nullptr;
    qreal m_margin = 8;
    QColor m_background = Qt::white;
    PdfShadowPainter m_shadow;
    std::optional<PdfColorMatrix> m_filter;
    int m_filterVersion = 0;
    PdfFit m_fit = PdfFit::width;
    bool m_centredSpreads = false;
    std::chrono::milliseconds m_doubleTapInterval;

    PdfViewTransform m_transform;
    int m_startIndex = 0;
    bool m_placed = false;
    bool m_autoFit = true;
    std::optional<int> m_current;  // 0-based

    PdfPageCache m_cache;
    QHash<int, Request> m_inFlight;
    QHash<int, int> m_failed;  // page -> width that failed to render
    bool m_renderQueued = false;

    // Pointer input.
    bool m_pressed = false;
    bool m_panning = false;
    QPointF m_pressPos;
    QPointF m_lastPos;
    ScheduledCall m_singleTap;
    QPointF m_singleTapPos;
};

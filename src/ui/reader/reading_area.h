#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <array>
#include <optional>

#include "base/scheduler.h"
#include "core/model/book_document.h"
#include "reader/layout/page_slice.h"
#include "reader/layout/text_highlight.h"
#include "ui/reader/reader_hit.h"

class PictureCache;
class QPainter;
class ReaderScreenState;
class ReaderStatusBar;
class ScrollReader;

// A page on screen for hit tests: the page and the top-left corner of its content box in
// global coordinates, with the box's size.
struct ShownPage {
    PagePtr page;
    QPointF origin;
    QSizeF size;
};

// What lies under a global point of the shown pages (the left page first): the text piece or
// picture whose rect holds it (inside its page's content box), and the nearest link within
// reach of it, also between pieces. A picture wins over links; a link found away from any
// piece has block -1. None when nothing is there.
std::optional<ReaderHit> pageHit(QPointF point, const QList<ShownPage>& pages,
                                 const BookDocument& document);

// The reading area of the reader screen: in paged mode one widget paints the page, or two
// pages 24 apart, centred above the status bar, and during a turn the old pages sliding out
// under the new ones sliding in; in scroll mode it holds the scroll view, centred in the page
// width. The status bar lies along its bottom. It shows what the state holds after every
// refresh; the pages keep the size they were laid out for while a new size settles. Taps and
// the wheel are the reader's input's (the area is their target).
class ReadingArea : public QWidget {
    Q_OBJECT
public:
    // Frames of the slide.
    static constexpr std::chrono::milliseconds kFrameInterval{16};

    ReadingArea(ReaderScreenState& state, QWidget* parent = nullptr, Scheduler* scheduler = nullptr,
                PictureCache* pictures = nullptr);
    ~ReadingArea() override;

    // Takes the state's pages, mode, highlight and status over.
    void refresh();

    // The box of the left (0) or right (1) page in widget coordinates, and its content box
    // (inside the page padding); empty when that page is not shown.
    QRectF pageBox(int index) const;
    QRectF contentBox(int index) const;
    // The pages shown, left first (the right one only with a spread and a page beside).
    const PagePtr& shownPage(int index) const { return m_shown[index]; }

    // What lies under a global point in either mode; none outside everything.
    std::optional<ReaderHit> hit(QPointF globalPoint) const;

    ReaderStatusBar* statusBar() const { return m_statusBar; }
    // Null in paged mode.
    ScrollReader* scrollView() const { return m_scroll; }

    // Paints the pages as the current frame shows them (tests and benchmarks).
    void paintPages(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct _Slot {
        QList<QImage> shown;
    };

    void _place();
    void _refreshScroll();
    void _frame();
    QRectF _spreadBox(int index, double dx) const;
    void _paintSpread(QPainter& painter, const PagePtr& left, const PagePtr& right, double dx,
                      bool live, int slotBase);
    void _paintPage(QPainter& painter, const PagePtr& page, const QRectF& content,
                    const std::optional<TextHighlight>& highlight, _Slot& slot);

    ReaderScreenState& m_state;
    Scheduler& m_scheduler;
    PictureCache* m_pictures;
    ScheduledCall m_frameCall;
    ReaderStatusBar* m_statusBar;
    ScrollReader* m_scroll = nullptr;
    bool m_reporting = false;
    // The live pages (left, right) and the outgoing ones.
    std::array<PagePtr, 2> m_shown;
    std::array<PagePtr, 2> m_out;
    // Picture places: live left, live right, outgoing left, outgoing right.
    std::array<_Slot, 4> m_slots;
    QSizeF m_pageSize;
    QMarginsF m_padding;
    bool m_spread = false;
    bool m_paged = true;
    std::optional<TextHighlight> m_highlight;
    QColor m_highlightColor;
    QColor m_background;
    bool m_transparentSlide = false;
    BookDocument m_document;
};

#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "base/scheduler.h"
#include "core/model/book_document.h"
#include "reader/layout/page_slice.h"
#include "reader/layout/text_highlight.h"
#include "ui/reader/handle/reader_hit.h"

class BookPageView;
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
// reach of it, also between pieces. A picture wins over links; a picture for whose key
// `showsPicture` says no (it does not decode) counts as no picture. A link found away from any
// piece has block -1. None when nothing is there.
std::optional<ReaderHit> pageHit(QPointF point, const QList<ShownPage>& pages,
                                 const BookDocument& document,
                                 const std::function<bool(const QString&)>& showsPicture = {});

// The reading area of the reader screen. In paged mode it shows the page, or two pages 24
// apart, centred above the status bar, each a BookPageView; during a turn's slide the old
// pages slide out under the new ones sliding in, each spread drawn once when the slide starts
// and then only moved. In scroll mode it holds the scroll view, centred in the page width. The
// status bar lies along its bottom. It shows what the state holds after every refresh; the
// pages keep the size they were laid out for while a new size settles. Taps and the wheel are
// the reader's input's (the area is their target; the pages take no mouse events).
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

    // The box of the left (0) or right (1) page in widget coordinates, as laid out while no
    // slide moves it, and its content box (inside the page padding); empty when that page is
    // not shown. The page's view stands there rounded to whole pixels.
    QRectF pageBox(int index) const;
    QRectF contentBox(int index) const;
    // The pages shown, left first (the right one only with a spread and a page beside).
    const PagePtr& shownPage(int index) const { return m_shown[index]; }
    // The views of the pages shown (0, 1) and of the pages sliding out (2, 3).
    BookPageView* pageView(int index) const;

    // What lies under a global point in either mode; none outside everything. A picture that
    // does not decode is no picture here: it is neither shown nor opened.
    std::optional<ReaderHit> hit(QPointF globalPoint) const;

    ReaderStatusBar* statusBar() const { return m_statusBar; }
    // Null in paged mode.
    ScrollReader* scrollView() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Layer;

    void _place();
    void _placeLayers();
    void _refreshScroll();
    void _frame();
    QRectF _spreadBox(int index) const;

    ReaderScreenState& m_state;
    Scheduler& m_scheduler;
    PictureCache* m_pictures;
    ScheduledCall m_frameCall;
    // The pages coming in (and standing still) above the pages going out.
    Layer* m_outLayer;
    Layer* m_liveLayer;
    ReaderStatusBar* m_statusBar;
    ScrollReader* m_scroll = nullptr;
    bool m_reporting = false;
    // The live pages (left, right) and the outgoing ones.
    std::array<PagePtr, 2> m_shown;
    std::array<PagePtr, 2> m_out;
    QSizeF m_pageSize;
    QMarginsF m_padding;
    bool m_spread = false;
    bool m_paged = true;
    QColor m_background;
    bool m_transparentSlide = false;
};

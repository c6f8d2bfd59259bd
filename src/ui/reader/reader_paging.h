#pragma once

#include <QMarginsF>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/model/reading_position.h"
#include "reader/layout/page_geometry.h"
#include "reader/layout/page_numbers.h"
#include "reader/layout/page_slice.h"
#include "settings/reader_settings.h"
#include "settings/reading_theme.h"

class BlockStyler;
class BookDocument;
class Paginator;
class ScheduledCall;

// The page geometry of the reading area for its size: the page box and whether two pages
// stand side by side.
struct ReadingAreaGeometry {
    PageSpec spec;
    bool spread = false;
};

// Where a theme's page picture stands on the screen (`rect`) and how far the reading area
// keeps from the screen's edges inside it (`padding`).
struct ReaderSheet {
    QRectF rect;
    QMarginsF padding;
};

// The reader's pagination of one book: the reading area's place on the screen, the paginator
// for its size and the settings shown, the page shown (with the one beside it in a spread), the
// progress, and the page numbers with their warm-up. A new layout setting or spread installs a
// new paginator at once, a new size only once it has settled; the page shown is found again
// from the reading place. It reads the settings and the place from its sources whenever it needs
// them, so it always follows the screen's. UI thread only.
class ReaderPaging : public QObject {
    Q_OBJECT
public:
    // The status bar under the pages.
    static constexpr double kStatusBarHeight = 26;
    // From this width of the reading area two pages may stand side by side, this far apart.
    static constexpr double kSpreadWidth = 1100;
    static constexpr double kSpreadGap = 24;
    // A new size of the reading area is paginated once it has stayed this long.
    static constexpr std::chrono::milliseconds kResizeDelay{150};
    // The progress from which the place shown is the book's end.
    static constexpr double kFinishedProgress = 0.995;

    // The settings shown and the reading place, read at the moment they are needed.
    struct Sources {
        std::function<const ReaderSettings&()> settings;
        std::function<ReadingPosition()> position;
    };

    // `resizeTimer` waits for a size to settle and `warmTimer` runs the page-number warm-up;
    // both must outlive this object.
    ReaderPaging(ScheduledCall& resizeTimer, ScheduledCall& warmTimer, Sources sources,
                 QObject* parent = nullptr);
    ~ReaderPaging() override;

    // The reading area's page geometry for its size (W x H): two pages side by side in paged
    // mode with the two-page setting from a width of kSpreadWidth, each (W - 24) / 2 wide, else
    // one page as wide as the area; a page kept between 100 and the widest comfortable column
    // plus the margins, and as high as the area less the status bar, at least 100.
    static ReadingAreaGeometry readingAreaGeometry(QSizeF area, const ReaderSettings& settings,
                                                   double textScale);
    // The page picture's place and the reading area's padding for a theme with a page picture
    // on a screen of `screen`, with `sidePanel` kept free at the right; none without a picture.
    static std::optional<ReaderSheet> sheetFor(const ReadingTheme& theme,
                                               const ReaderSettings& settings, QSizeF screen,
                                               double sidePanel, double textScale);

    // The book to lay out from the next `relayout` on; it must outlive this object.
    void open(const BookDocument& document) { m_document = &document; }
    // Nothing is counted any more.
    void close() { m_closed = true; }

    // The reading area's place: inside the page picture's padding, or the screen less the side
    // panel. Both setters place it again; `relayout` then lays the area out.
    void setScreenSize(QSizeF screen);
    void setSidePanelWidth(double width);
    // Places the reading area again for the current settings.
    void placeArea();
    QSizeF screenSize() const { return m_screenSize; }
    double sidePanelWidth() const { return m_sidePanelWidth; }
    QRectF readingAreaRect() const { return m_areaRect; }
    const std::optional<ReaderSheet>& sheet() const { return m_sheet; }

    // What a relayout did: anything shown changed, and whether the pages themselves changed (a
    // new paginator or another spread), which ends a slide.
    struct Relayout {
        bool changed = false;
        bool newPages = false;
    };
    // Installs a pagination or picks the page when needed; nothing without a book or with an
    // empty reading area. A new size waits for kResizeDelay, then `resizeSettled` asks for the
    // relayout that installs it; going back to the size in use cancels the wait. In scroll
    // mode no page is shown. May throw when the book cannot be laid out.
    Relayout relayout();
    // A new size waits to become stable.
    bool resizePending() const;

    Paginator* paginator() const { return m_paginator.get(); }
    // Raised at every new pagination: work started for one paginator checks it.
    int layoutGeneration() const { return m_layoutGeneration; }
    // The paginator's styler, shared with the scroll view; null without a paginator.
    std::shared_ptr<const BlockStyler> sharedStyler() const;
    bool spread() const { return m_spread; }
    bool pagedMode() const { return m_sources.settings().pagedMode(); }

    // The page shown (the left one of a spread); none in scroll mode and before a layout.
    const PagePtr& page() const { return m_page; }
    // With a spread, the page beside `page` (none at the book's end or without a spread).
    PagePtr rightPage() const;
    // Shows a page reached by a turn: its number may not go back while it is an estimate.
    void show(PagePtr page) { m_page = std::move(page); }
    // Shows the page holding `position` in paged mode, none in scroll mode; its number is
    // counted afresh.
    void showAt(ReadingPosition position);
    // Shows no page (the scroll view shows the book).
    void clearPage() { m_page.reset(); }

    // The progress, 0 ... 1: of the end of the last page visible in paged mode, of the place
    // otherwise; 0 without a pagination.
    double progress() const;
    // The place shown is the book's end: a progress of kFinishedProgress, or in scroll mode the
    // last block; false without a pagination.
    bool atEnd() const;
    // The title of the chapter holding the position, and of the one at a progress value (the
    // menu's slider); none without a chapter or a pagination.
    std::optional<QString> chapterTitle(ReadingPosition position) const;
    std::optional<QString> chapterTitleAt(double progress) const;
    // The status bar's text; `refreshPageInfo` also keeps it and, while a page number is
    // estimated, has the page numbers counted one section per turn of the event loop (`changed`
    // once the text differs).
    QString pageInfoLine();
    QString refreshPageInfo();
    const std::optional<QString>& pageText() const { return m_pageText; }

Q_SIGNALS:
    // The page numbers counted so far give another text.
    void changed();
    // The new size has stayed for kResizeDelay: the next `relayout` installs it.
    void resizeSettled();

private:
    void install(const PageSpec& spec, bool spread);
    void warmBook();
    void warmStep(int generation);

    ScheduledCall& m_resizeTimer;
    ScheduledCall& m_warmTimer;
    Sources m_sources;
    const BookDocument* m_document = nullptr;
    bool m_closed = false;

    QSizeF m_screenSize;
    double m_sidePanelWidth = 0;
    QRectF m_areaRect;
    std::optional<ReaderSheet> m_sheet;

    // Shared with the scroll view's styler, so that styler never outlives it.
    std::shared_ptr<Paginator> m_paginator;
    int m_layoutGeneration = 0;
    // The scroll view's styler for the current paginator, made when first asked for.
    mutable std::shared_ptr<const BlockStyler> m_sharedStyler;
    bool m_spread = false;
    PagePtr m_page;
    // A new size waiting to settle, and whether it has.
    std::optional<PageSpec> m_pendingSpec;
    bool m_pendingStable = false;

    std::optional<QString> m_pageText;
    // The page number shown: it does not go back on a forward turn while it is an estimate.
    ShownPageNumber m_shownNumber;
};

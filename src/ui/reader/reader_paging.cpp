/*
 * Turns the screen size and the settings into a page box, paginates the open book for it, and
 * answers which page, progress and page number belong to the reading place. placeArea computes the
 * area; relayout compares its page box with the one in use and installs a paginator at once, after
 * a wait or not at all. Page numbers may be estimates at first and are counted in steps on the
 * warm timer, where the layout generation tells a step whether its paginator is still current.
 */
#include "ui/reader/reader_paging.h"

#include <algorithm>

#include "base/scheduler.h"
#include "core/model/book_document.h"
#include "formats/toc_builder.h"
#include "reader/layout/block_styler.h"
#include "reader/layout/paginator.h"
#include "ui/reader/page_info.h"

ReaderPaging::ReaderPaging(ScheduledCall& resizeTimer, ScheduledCall& warmTimer, Sources sources,
                           QObject* parent)
    : QObject(parent),
      m_resizeTimer(resizeTimer),
      m_warmTimer(warmTimer),
      m_sources(std::move(sources)) {}

ReaderPaging::~ReaderPaging() = default;

ReadingAreaGeometry ReaderPaging::readingAreaGeometry(QSizeF area, const ReaderSettings& settings,
                                                      double textScale) {
    const double marginH = LayoutMetrics::of(settings, std::nullopt, textScale).marginH;
    const double widest = maxColumnWidth(settings, textScale) + 2 * marginH;
    const bool spread =
        settings.pagedMode() && settings.twoPageSpread() && area.width() >= kSpreadWidth;
    // The threshold applies to the whole area, the column limit to each page: an area 1200 wide
    // gives a spread of two pages of (1200 - 24) / 2 = 588, or narrower ones if `widest` is
    // smaller.
    const double wanted = spread ? (area.width() - kSpreadGap) / 2 : area.width();
    // At least 100 even when the column limit is narrower.
    const double width = std::max(100.0, std::min(wanted, widest));
    const double height = std::max(100.0, area.height() - kStatusBarHeight);
    return {PageSpec::fromSettings(QSizeF(width, height), settings, textScale), spread};
}

std::optional<ReaderSheet> ReaderPaging::sheetFor(const ReadingTheme& theme,
                                                  const ReaderSettings& settings, QSizeF screen,
                                                  double sidePanel, double textScale) {
    if (!theme.pageImage) return std::nullopt;
    const double height = screen.height();
    // The floor of 100 also keeps the clamp of the sheet width valid, as its upper bound must not
    // be below its lower one.
    const double avail = std::max(100.0, screen.width() - sidePanel);
    const double marginH = LayoutMetrics::of(settings, std::nullopt, textScale).marginH;
    double width = maxColumnWidth(settings, textScale) + 2 * marginH;
    if (settings.pagedMode() && settings.twoPageSpread() && avail >= kSpreadWidth)
        width = 2 * width + kSpreadGap;
    const double left = theme.pageInsets.horizontal;
    const double right = theme.pageInsets.horizontal;
    const double top = theme.pageInsets.vertical;
    const double bottom = theme.pageInsets.vertical;
    // The insets are fractions of the sheet, so the text width is divided by the share left for
    // it. The floor of 0.4 limits the sheet to 2.5 times the text width.
    const double share = std::clamp(1 - left - right, 0.4, 1.0);
    const double sheetWidth = std::clamp(width / share, 100.0, avail);
    const double dx = (avail - sheetWidth) / 2;
    // This build has no system insets (status and navigation bars).
    const double insetTop = 0;
    const double insetBottom = 0;
    ReaderSheet sheet;
    sheet.rect = QRectF(dx, 0, sheetWidth, height);
    // Padding is measured from the screen's edges, so it includes the strip beside the centred
    // sheet. With 1000 available, a text width of 600 and insets of 0.1, the sheet is 600 / 0.8 =
    // 750 wide and dx is 125; each side gets 75 + 125 = 200, which leaves 600 for the text. The
    // side panel is added on the right only.
    sheet.padding = QMarginsF(left * sheetWidth + dx, std::max(insetTop, top * height),
                              avail - dx - sheetWidth + right * sheetWidth + sidePanel,
                              std::max(insetBottom, bottom * height));
    return sheet;
}

void ReaderPaging::setScreenSize(QSizeF screen) {
    m_screenSize = screen;
    placeArea();
}

void ReaderPaging::setSidePanelWidth(double width) {
    m_sidePanelWidth = std::max(0.0, width);
    placeArea();
}

void ReaderPaging::placeArea() {
    const ReaderSettings& s = m_sources.settings();
    // Uses the same text scale of 1.0 as relayout(), so the sheet and the page box follow from the
    // same column width.
    m_sheet = sheetFor(resolveReadingTheme(s), s, m_screenSize, m_sidePanelWidth, 1.0);
    const QRectF screen(QPointF(0, 0), m_screenSize);
    QRectF area = m_sheet ? screen.marginsRemoved(m_sheet->padding)
                          : screen.marginsRemoved(QMarginsF(0, 0, m_sidePanelWidth, 0));
    // Padding larger than the screen would give a negative size; it becomes an empty area, which
    // relayout() skips.
    area.setWidth(std::max(0.0, area.width()));
    area.setHeight(std::max(0.0, area.height()));
    m_areaRect = area;
}

ReaderPaging::Relayout ReaderPaging::relayout() {
    Relayout done;
    if (!m_document) return done;
    const QSizeF area = m_areaRect.size();
    if (area.width() <= 0 || area.height() <= 0) return done;
    const ReadingAreaGeometry g = readingAreaGeometry(area, m_sources.settings(), 1.0);
    // The missing paginator is tested first, so the branches below can rely on having one.
    if (!m_paginator || !m_paginator->spec().sameLayoutExceptSize(g.spec)) {
        // A layout setting or the text scale changed: at once.
        install(g.spec, g.spread);
        done.newPages = true;
    } else if (g.spread != m_spread) {
        if (m_paginator->spec() == g.spec) {
            // One or two pages of the same size: the pagination stays.
            m_spread = g.spread;
        } else {
            install(g.spec, g.spread);
        }
        done.newPages = true;
    } else if (m_paginator->spec() == g.spec) {
        // Back at the size in use: a pending repagination is dropped.
        m_resizeTimer.stop();
        m_pendingSpec.reset();
        m_pendingStable = false;
    } else if (m_pendingStable && m_pendingSpec && *m_pendingSpec == g.spec) {
        install(g.spec, g.spread);
        done.newPages = true;
    } else if (!m_pendingSpec || !(*m_pendingSpec == g.spec)) {
        // Only the size changed: the old pages stay until the size has settled.
        m_pendingSpec = g.spec;
        // Another size during the wait clears the flag and starts the timer again. A relayout with
        // the same pending size matches no branch, so repeated calls do not prolong the wait.
        m_pendingStable = false;
        m_resizeTimer.start(kResizeDelay, [this] {
            // Set before the signal, because a slot may call relayout() directly, and that call
            // installs the size only if it finds the flag set.
            m_pendingStable = true;
            Q_EMIT resizeSettled();
        });
    }
    done.changed = done.newPages;
    if (pagedMode() && !m_page) {
        // Reached after an install, which clears the page, and after a change from scroll to paged
        // mode. The page comes from the reading place, not from an old page index, which means
        // nothing in another pagination.
        m_page = m_paginator->pageAt(m_sources.position());
        m_shownNumber.reset();
        done.changed = true;
    } else if (!pagedMode() && m_page) {
        m_page.reset();
        done.changed = true;
    }
    return done;
}

bool ReaderPaging::resizePending() const { return m_resizeTimer.isActive(); }

void ReaderPaging::install(const PageSpec& spec, bool spread) {
    // Built before anything else changes: if laying out throws, the old paginator, page and
    // pending size are all still in place.
    m_paginator = std::make_shared<Paginator>(*m_document, spec);
    ++m_layoutGeneration;
    m_sharedStyler.reset();
    m_spread = spread;
    // Found again from the position.
    m_page.reset();
    m_resizeTimer.stop();
    m_pendingSpec.reset();
    m_pendingStable = false;
    // warmBook() starts nothing while this timer is active, so a step left from the old pagination
    // would block the new warm-up and then return without counting.
    m_warmTimer.stop();
}

std::shared_ptr<const BlockStyler> ReaderPaging::sharedStyler() const {
    if (!m_paginator) return {};
    // Shares the paginator's ownership, so the styler keeps the paginator it belongs to.
    if (!m_sharedStyler)
        m_sharedStyler = std::shared_ptr<const BlockStyler>(m_paginator, &m_paginator->styler());
    return m_sharedStyler;
}

PagePtr ReaderPaging::rightPage() const {
    if (!m_spread || !m_page || !m_paginator) return {};
    return m_paginator->next(*m_page);
}

void ReaderPaging::showAt(ReadingPosition position) {
    m_page = (pagedMode() && m_paginator) ? m_paginator->pageAt(position) : nullptr;
    // A jump may go backwards, so the number remembered for forward turns must not hold it back.
    // show() leaves that memory alone.
    m_shownNumber.reset();
}

double ReaderPaging::progress() const {
    if (!m_paginator) return 0;
    if (pagedMode() && m_page) {
        ReadingPosition end = m_page->end;
        if (m_spread) {
            // Without a page on the right, the end of the left one counts, so a spread can reach
            // the book's end with a single page.
            if (const PagePtr right = m_paginator->next(*m_page)) end = right->end;
        }
        return m_paginator->progressOf(end);
    }
    return m_paginator->progressOf(m_sources.position());
}

bool ReaderPaging::atEnd() const {
    if (!m_document || !m_paginator) return false;
    // In scroll mode the place can stand at the start of a long last block with its progress still
    // below 0.995, so reaching that block is enough. With 10 blocks this index is 9.
    const qsizetype lastBlock = m_document->blocks().size() - 1;
    return progress() >= kFinishedProgress ||
           (!pagedMode() && m_sources.position().block >= lastBlock);
}

std::optional<QString> ReaderPaging::chapterTitle(ReadingPosition position) const {
    if (!m_paginator) return std::nullopt;
    const std::optional<TocEntry> chapter = m_paginator->chapterOf(position);
    if (!chapter) return std::nullopt;
    return oneLineTitle(*chapter);
}

std::optional<QString> ReaderPaging::chapterTitleAt(double progress) const {
    if (!m_paginator) return std::nullopt;
    return chapterTitle(m_paginator->positionAtProgress(progress));
}

QString ReaderPaging::pageInfoLine() {
    const double shown = progress();
    if (!m_paginator || !m_page || !pagedMode()) return pageInfoText(shown, std::nullopt, false);
    const BookPage fresh = m_paginator->bookPage(*m_page);
    const PagePtr right = rightPage();
    // The book's last page on screen shows the total as its number.
    std::optional<int> pagesToEnd;
    // The end is judged by the rightmost page. If the last section has 12 pages, index 11 shown
    // alone gives 0 pages to the end, and indexes 10 and 11 side by side give 1, counted from the
    // left page. An uncounted section yields -1, which no page matches.
    const PageSlice& lastShown = right ? *right : *m_page;
    const int lastSection = m_paginator->sectionCount() - 1;
    // A section's pages are counted once it is laid out, as the one of a page shown is.
    if (lastShown.section == lastSection &&
        m_paginator->pageCounts().value(lastSection, -1) == lastShown.index + 1)
        pagesToEnd = right ? 1 : 0;
    const BookPage page = m_shownNumber.show(*m_page, fresh, *m_paginator, pagesToEnd);
    return pageInfoText(shown, page, right != nullptr);
}

QString ReaderPaging::refreshPageInfo() {
    const QString text = pageInfoLine();
    m_pageText = text;
    // U+2248 is the "≈" sign; a text without it starts no counting.
    if (pagedMode() && m_paginator && m_page && text.contains(QChar(0x2248))) warmBook();
    return text;
}

void ReaderPaging::warmBook() {
    if (m_warmTimer.isActive() || m_closed) return;
    const int generation = m_layoutGeneration;
    // One section per turn of the event loop.
    m_warmTimer.start(std::chrono::milliseconds(0), [this, generation] { warmStep(generation); });
}

void ReaderPaging::warmStep(int generation) {
    // The pagination this step was meant for is gone: a new one starts its own warm-up.
    if (m_closed || generation != m_layoutGeneration || !m_paginator) return;
    if (!m_paginator->bookCounted()) m_paginator->warmBook(m_page.get());
    const QString text = pageInfoLine();
    // Compared with the text refreshPageInfo() kept. While it stays the same, the steps schedule
    // each other here; once it differs, the chain continues only if a receiver of changed() calls
    // refreshPageInfo().
    if (text == m_pageText) {
        if (!m_paginator->bookCounted()) warmBook();
        return;
    }
    // The screen shows the new text and goes on through refreshPageInfo while a "≈" remains.
    Q_EMIT changed();
}

#include "moc_reader_paging.cpp"

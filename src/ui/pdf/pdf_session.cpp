/*
 * Tracks the page, the page bookmarks and the reading time of one open PDF and stores them through
 * the repository. A page change marks the session dirty and restarts a delay timer; the timer, the
 * pause and the end of the screen all reach the same flush, which writes only when dirty. Reading
 * time gathers in a counter of seconds plus a running interval, and a commit empties both. Tasks
 * start running when they are called, so a dropped task still does its work, and each member
 * coroutine holds a shared pointer to the session across its waits.
 */
#include "ui/pdf/pdf_session.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <algorithm>
#include <exception>

#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "l10n/pdf_messages.h"
#include "library/db/library_repository.h"

namespace {

Q_LOGGING_CATEGORY(lcPdfSession, "lunoka.pdf.session")

// A detached root: runs the step and logs its failure.
QCoro::Task<void> _logged(QCoro::Task<void> step, const char* what) {
    try {
        co_await std::move(step);
    } catch (...) {
        logCurrentFailure(lcPdfSession(), QString::fromUtf8(what) + QStringLiteral(" failed"));
    }
}

// The by-value parameter lives in the coroutine frame and keeps the session alive to the last
// line. Both steps go through _logged, so a failed page write stops neither the time write nor the
// dispose.
QCoro::Task<void> _finishChain(std::shared_ptr<PdfSession> session) {
    {
        auto flushing = _logged(session->flush(), "Writing the PDF page");
        co_await flushing;
    }
    {
        auto committing = _logged(session->commitTime(), "Writing the PDF reading time");
        co_await committing;
    }
    session->dispose();
}

}  // namespace

// The wrapper's frame owns the moved task, so the result can be dropped here while the operation
// runs on.
void runPdfTaskDetached(QCoro::Task<void> task, const char* what) {
    (void)_logged(std::move(task), what);
}

std::shared_ptr<PdfSession> PdfSession::create(std::int64_t bookId, int initialPage, int pageCount,
                                               LibraryRepository* repository,
                                               Scheduler* scheduler) {
    // The constructor is private, which rules out make_shared. Shared ownership is required, since
    // the operations call shared_from_this.
    return std::shared_ptr<PdfSession>(
        new PdfSession(bookId, initialPage, pageCount, repository, scheduler));
}

// The initialisers depend on member order: _clamp reads m_pageCount, and the timer and the start
// time use m_scheduler. Counting begins here, because m_active starts as true.
PdfSession::PdfSession(std::int64_t bookId, int initialPage, int pageCount,
                       LibraryRepository* repository, Scheduler* scheduler)
    : m_repository(repository),
      m_bookId(bookId),
      m_pageCount(pageCount),
      m_scheduler(scheduler ? *scheduler : Scheduler::system()),
      m_page(_clamp(initialPage)),
      m_saveTimer(&m_scheduler),
      m_activeSince(m_scheduler.now()) {}

PdfSession::~PdfSession() = default;

// The inner max keeps the upper bound at 1 or more, as std::clamp is undefined when the bounds
// cross; a page count of 0 gives page 1.
int PdfSession::_clamp(int page) const { return std::clamp(page, 1, std::max(1, m_pageCount)); }

double PdfSession::progress() const {
    // Avoids dividing by zero for one page or none. Otherwise page 3 of 5 gives 2 / 4 = 0.5.
    if (m_pageCount <= 1) return 0.0;
    return double(m_page - 1) / double(m_pageCount - 1);
}

void PdfSession::_notify() {
    if (!m_disposed) Q_EMIT changed();
}

void PdfSession::pageChanged(int page) {
    const int clamped = _clamp(page);
    // A repeated page neither notifies nor restarts the delay, so it cannot put off a pending
    // write.
    if (clamped == m_page) return;
    m_page = clamped;
    m_dirty = true;
    m_saveTimer.stop();
    // After dispose the page is still recorded as dirty but no timer starts; only an explicit
    // flush writes it.
    if (!m_disposed) {
        // The callback holds a weak pointer, so a waiting timer does not prolong the session's
        // life.
        std::weak_ptr<PdfSession> weak = weak_from_this();
        m_saveTimer.start(kSaveDelay, [weak] {
            if (std::shared_ptr<PdfSession> self = weak.lock())
                (void)_logged(self->flush(), "Writing the PDF page");
        });
    }
    _notify();
}

QCoro::Task<void> PdfSession::flush() {
    const std::shared_ptr<PdfSession> self = shared_from_this();
    m_saveTimer.stop();
    if (!m_dirty) co_return;
    // Cleared before the write: a change is written once, and a failed write is not retried.
    m_dirty = false;
    if (!m_repository) co_return;
    // Page and progress are read together before the wait. A page change during the write sets
    // m_dirty again and gets its own write.
    auto saving = m_repository->savePosition(m_bookId, progress(), std::nullopt, m_page);
    co_await saving;
}

QCoro::Task<void> PdfSession::loadBookmarks() {
    const std::shared_ptr<PdfSession> self = shared_from_this();
    if (!m_repository) co_return;
    auto reading = m_repository->bookmarks(m_bookId);
    const QList<Bookmark> all = co_await reading;
    QList<Bookmark> pages;
    for (const Bookmark& b : all)
        if (b.pdfPage) pages.append(b);
    // The list is replaced only after the read has succeeded; a failure leaves the former
    // bookmarks in place.
    m_bookmarks = pages;
    _notify();
}

bool PdfSession::isBookmarked(int page) const {
    return std::any_of(m_bookmarks.begin(), m_bookmarks.end(),
                       [page](const Bookmark& b) { return b.pdfPage == page; });
}

QCoro::Task<void> PdfSession::toggleBookmark() {
    const std::shared_ptr<PdfSession> self = shared_from_this();
    // One toggle at a time: a second press while the first writes would see the bookmarks of
    // before and add a second one to the page.
    if (!m_repository || m_toggling) co_return;
    m_toggling = true;
    // Clears the flag on every way out, exceptions included. It is declared after self and so
    // destroyed before it, while the session still exists.
    const struct Done {
        PdfSession* session;
        ~Done() { session->m_toggling = false; }
    } done{this};
    // The page is fixed before the first wait, so turning pages meanwhile does not move the
    // bookmark.
    const int page = m_page;
    // The ids are copied because a reload that ends during the deletions replaces m_bookmarks.
    QList<std::int64_t> onPage;
    for (const Bookmark& b : std::as_const(m_bookmarks))
        if (b.pdfPage == page) onPage.append(b.id);
    if (onPage.isEmpty()) {
        Bookmark bookmark;
        bookmark.bookId = m_bookId;
        bookmark.pdfPage = page;
        bookmark.excerpt = msg::pdfPage(L10n::current(), page);
        bookmark.createdAt = QDateTime::currentDateTime();
        auto adding = m_repository->addBookmark(bookmark);
        co_await adding;
    } else {
        for (std::int64_t id : std::as_const(onPage)) {
            // The repository can go away during the wait of the previous round, so it is checked
            // again.
            if (!m_repository) co_return;
            auto deleting = m_repository->deleteBookmark(id);
            co_await deleting;
        }
    }
    auto reloading = loadBookmarks();
    co_await reloading;
}

QCoro::Task<void> PdfSession::removeBookmark(Bookmark bookmark) {
    const std::shared_ptr<PdfSession> self = shared_from_this();
    if (!m_repository) co_return;
    auto deleting = m_repository->deleteBookmark(bookmark.id);
    co_await deleting;
    auto reloading = loadBookmarks();
    co_await reloading;
}

std::int64_t PdfSession::_secondsSince(std::chrono::milliseconds since) const {
    // Division drops the part second, so 2500 ms counts as 2; a clock that went backwards counts
    // as 0.
    return std::max<std::int64_t>(0, (m_scheduler.now() - since).count() / 1000);
}

void PdfSession::setActive(bool on) {
    if (on == m_active) return;
    // Only a running interval is added; the time spent inactive is skipped when m_activeSince is
    // set anew below.
    if (m_active) m_pendingSeconds += _secondsSince(m_activeSince);
    m_active = on;
    m_activeSince = m_scheduler.now();
}

QCoro::Task<void> PdfSession::commitTime() {
    const std::shared_ptr<PdfSession> self = shared_from_this();
    std::int64_t total = m_pendingSeconds;
    if (m_active) {
        total += _secondsSince(m_activeSince);
        // Starts a new interval so that these seconds are not counted again. With 20 pending and
        // 12.4 s running, 32 are written and both counts start from zero.
        m_activeSince = m_scheduler.now();
    }
    // Reset before the write: a failed write is lost, never counted twice.
    m_pendingSeconds = 0;
    if (total <= 0 || !m_repository) co_return;
    auto adding = m_repository->addReadingTime(m_bookId, total);
    co_await adding;
}

void PdfSession::dispose() {
    m_disposed = true;
    m_saveTimer.stop();
    disconnect(this, &PdfSession::changed, nullptr, nullptr);
}

QCoro::Task<void> PdfSession::writeAll(std::shared_ptr<PdfSession> session) {
    // Both writes are under way before the first wait: the time is counted now, and nothing
    // reads the clock once the disk is waited for (a write left running past the exit's limit
    // may end after the clock's owner).
    auto flushing = _logged(session->flush(), "Writing the PDF page");
    auto committing = _logged(session->commitTime(), "Writing the PDF reading time");
    co_await flushing;
    co_await committing;
}

void PdfSession::finish(std::shared_ptr<PdfSession> session) {
    if (session) (void)_finishChain(std::move(session));
}

void PdfSession::pause(std::shared_ptr<PdfSession> session) {
    if (!session) return;
    // Must come first: it moves the running interval into the pending seconds, which commitTime
    // then writes.
    session->setActive(false);
    (void)_logged(session->flush(), "Writing the PDF page");
    (void)_logged(session->commitTime(), "Writing the PDF reading time");
}

#include "moc_pdf_session.cpp"

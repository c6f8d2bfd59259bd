#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <cstdint>
#include <memory>

#include "base/scheduler.h"
#include "library/book_record.h"

class LibraryRepository;

// Runs an operation without waiting for it: a detached root that logs its failure as `what`
// ("Writing the PDF page") and ignores it.
void runPdfTaskDetached(QCoro::Task<void> task, const char* what);

// What the PDF screen knows of one open PDF book: the current page and its progress, the
// page bookmarks and the reading time not yet written. It writes through LibraryRepository:
// the page 600 ms after the last page change, the reading time when its owner commits it.
//
// Shared: the screen holds it, and so does every operation under way, so writes that a
// closing screen starts complete after the screen has gone. UI thread only.
class PdfSession : public QObject, public std::enable_shared_from_this<PdfSession> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSaveDelay{600};
    // How often the screen commits the reading time.
    static constexpr std::chrono::milliseconds kTimeCommitInterval{30'000};

    // The page is clamped to 1 .. max(1, pageCount). The repository is not owned; once it is
    // gone, nothing more is written. The scheduler (none: the system's) outlives the session.
    static std::shared_ptr<PdfSession> create(std::int64_t bookId, int initialPage, int pageCount,
                                              LibraryRepository* repository,
                                              Scheduler* scheduler = nullptr);
    ~PdfSession() override;

    int pageCount() const { return m_pageCount; }
    int page() const { return m_page; }
    // (page − 1) / (pageCount − 1); 0 for a document of one page.
    double progress() const;
    bool dirty() const { return m_dirty; }
    bool disposed() const { return m_disposed; }
    // The book's bookmarks that carry a PDF page, newest first; empty until loaded.
    const QList<Bookmark>& bookmarks() const { return m_bookmarks; }
    bool active() const { return m_active; }
    std::int64_t pendingSeconds() const { return m_pendingSeconds; }

    // A new page (clamped): notifies at once and writes it kSaveDelay after the last change.
    void pageChanged(int page);
    // Writes the page now if it changed since it was last written.
    QCoro::Task<void> flush();
    QCoro::Task<void> loadBookmarks();
    bool isBookmarked(int page) const;
    // Adds a bookmark on the current page, or removes every bookmark on it; then reloads.
    // While one toggle is under way (until its reload), another does nothing.
    QCoro::Task<void> toggleBookmark();
    bool isToggling() const { return m_toggling; }
    QCoro::Task<void> removeBookmark(Bookmark bookmark);
    // Counting of reading time: on while the application is in the foreground.
    void setActive(bool on);
    // Writes the whole seconds counted so far.
    QCoro::Task<void> commitTime();
    // Cancels the pending write and drops every listener; writes nothing.
    void dispose();

    // The end of a screen: flush, then commitTime, then dispose, each after the one before has
    // completed (their failures are logged and ignored). The session stays alive until the
    // end; the caller does not wait.
    static void finish(std::shared_ptr<PdfSession> session);
    // Writes the page if it changed and the reading time counted until now, both started at
    // once (the database runs them in that order); each write's failure is logged and
    // ignored. Holds the session until both are done and reads no clock after its first wait.
    static QCoro::Task<void> writeAll(std::shared_ptr<PdfSession> session);
    // The application left the foreground: counting stops, then the page and the time counted
    // until now are written, neither waited for.
    static void pause(std::shared_ptr<PdfSession> session);

Q_SIGNALS:
    // A new page or a new bookmark list; never after dispose.
    void changed();

private:
    PdfSession(std::int64_t bookId, int initialPage, int pageCount, LibraryRepository* repository,
               Scheduler* scheduler);
    int _clamp(int page) const;
    std::int64_t _secondsSince(std::chrono::milliseconds since) const;
    void _notify();

    QPointer<LibraryRepository> m_repository;
    std::int64_t m_bookId;
    int m_pageCount;
    Scheduler& m_scheduler;
    int m_page;
    ScheduledCall m_saveTimer;
    bool m_dirty = false;
    bool m_disposed = false;
    bool m_toggling = false;
    QList<Bookmark> m_bookmarks;
    bool m_active = true;
    std::chrono::milliseconds m_activeSince;
    std::int64_t m_pendingSeconds = 0;
};

#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "base/scheduler.h"
#include "formats/pdf/pdf_document.h"
#include "library/book_record.h"
#include "ui/pdf/pdf_loader.h"
#include "ui/pdf/pdf_page_view.h"
#include "ui/pdf/pdf_session.h"

class LibraryRepository;

// What the PDF screen holds and decides, apart from its widgets: loading the book (record,
// document, outline, reading record), the page to go to for a key, a tap or a pick, which bars
// and colours are shown, and the end of the screen. It tells the screen through `changed` and
// asks its viewer through `goToRequested` and `fitWidthRequested`. UI thread only.
//
// The document and the reading record are shared: the viewer and the writes that a closing
// screen starts hold them as long as they need, so nothing depends on the screen outliving
// them.
class PdfScreenState : public QObject {
    Q_OBJECT
public:
    // Taps left of this share of the view's width turn back, right of the second on.
    static constexpr double kBackZoneEnd = 0.22;
    static constexpr double kForwardZoneStart = 0.78;
    // How long the exit waits for the page and the reading time.
    static constexpr std::chrono::milliseconds kExitWriteLimit{3000};

    PdfScreenState(std::int64_t bookId, std::optional<int> initialPage,
                   Scheduler* scheduler = nullptr, QObject* parent = nullptr);
    // Closes, when that has not happened yet.
    ~PdfScreenState() override;

    std::int64_t bookId() const { return m_bookId; }
    std::optional<int> initialPage() const { return m_initialPage; }
    Scheduler& scheduler() const { return *m_scheduler; }
    // Before loading: the clock and timers of the reading record and the time commits (none:
    // the system's). It outlives the state and every write the state starts.
    void setScheduler(Scheduler* scheduler);

    // Opens the book: its record, the file, the outline, the reading record at the start page
    // (the initial page, else the stored PDF page, else 1), its bookmarks, the opened mark.
    // A failure is kept for the error view. Once the screen has closed, whatever arrives is
    // let go (a document opened meanwhile closes) and nothing more is done.
    QCoro::Task<void> load(LibraryRepository* repository, bool pagedMode);
    // Loading failed before it could start (a service missing from the screen's context).
    void fail(std::exception_ptr error, QString stack);

    bool loading() const { return m_loading; }
    // Loaded: the viewer may show the document.
    bool ready() const { return !m_error && m_session && m_document; }
    const std::optional<BookRecord>& book() const { return m_book; }
    const std::shared_ptr<const PdfDocument>& document() const { return m_document; }
    const std::shared_ptr<PdfSession>& session() const { return m_session; }
    const QList<PdfOutlineItem>& outline() const { return m_outline; }
    std::exception_ptr error() const { return m_error; }

    // The error view's texts: the failure's own message for a PdfOpenException, else the
    // general one; the details only for failures other than a PdfOpenException.
    QString errorMessage() const;
    std::optional<QString> errorDetailsText() const;

    bool barsVisible() const { return m_barsVisible; }
    bool night() const { return m_night; }
    bool byPage() const { return m_byPage; }
    void toggleBars();
    void toggleNight();
    void toggleLayout();

    // Goes to the page (clamped to the document): the reading record takes it and the viewer
    // is asked to show it. Nothing before the record exists.
    void goTo(int page);
    // One page on (+1) or back (−1).
    void step(int delta);
    // Taps of the viewer: a double tap fits the current page's width; a single tap left of
    // 0.22 of the width turns back, right of 0.78 on, in between (both edges included) shows
    // or hides the bars. Other taps are not handled.
    bool tap(PdfTapKind kind, qreal x, qreal viewWidth);
    // Left and Page Up turn back, Right and Page Down on; other keys, and every key before the
    // record exists, are not handled.
    bool key(int key);

    // The application came to the foreground (counting reading time) or left it (counting
    // stops, the page and the time counted are written, not waited for).
    void setForeground(bool foreground);
    // The program is asked to end: the record's page and reading time are written, waiting
    // at most kExitWriteLimit on the scheduler's clock; failures are swallowed. Always true.
    // Holds the record, not the state, while it waits.
    QCoro::Task<bool> exitRequested();
    // The screen's end: the time timer stops, the record is flushed, its time committed and
    // it is disposed in one chain that holds it, not the screen; the document is let go.
    void close();

Q_SIGNALS:
    // Something the screen shows changed: loading ended, the bars, the colours, the layout.
    void changed();
    // The viewer is to show this page (1-based).
    void goToRequested(int page);
    // The viewer is to fit the width of this page (1-based).
    void fitWidthRequested(int page);

private:
    void _failed(std::exception_ptr error, QString stack);
    // Commits the reading time every kTimeCommitInterval from now on.
    void _commitTimeRepeatedly();

    std::int64_t m_bookId;
    std::optional<int> m_initialPage;
    Scheduler* m_scheduler;

    std::shared_ptr<const PdfDocument> m_document;
    std::shared_ptr<PdfSession> m_session;
    QList<PdfOutlineItem> m_outline;
    std::optional<BookRecord> m_book;
    std::exception_ptr m_error;
    QString m_errorStack;
    bool m_loading = true;
    bool m_barsVisible = true;
    bool m_night = false;
    bool m_byPage = false;
    bool m_closed = false;
    ScheduledCall m_timeTimer;
};

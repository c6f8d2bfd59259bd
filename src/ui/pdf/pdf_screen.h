#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "ui/common/kit/bottom_sheet.h"
#include "ui/shell/navigation_stack.h"

class PdfBottomBar;
class PdfErrorView;
class PdfPageView;
class PdfScreenState;
class Scheduler;
class PdfTopBar;
class Spinner;

// The reading screen of a PDF book: after its first frame it opens the book (the services come
// from the window's context), shows a spinner while it loads, then the page view over the whole
// screen with the top and bottom bars over it, or the error view. The contents and bookmarks
// sheets open on the window's overlay host. Its data and decisions live in PdfScreenState.
//
// Closing (taken off its navigation stack, or deleted) ends the reading record in a chain of
// its own and lets the document go; nothing that completes later touches the screen.
class PdfScreen : public QWidget, public ExitHandler {
    Q_OBJECT
public:
    // `initialPage`: 1-based, given when the book is opened at a bookmark.
    explicit PdfScreen(std::int64_t bookId, std::optional<int> initialPage = std::nullopt,
                       QWidget* parent = nullptr);
    ~PdfScreen() override;

    // Before the screen is first shown: the clock and timers (tests move a manual one on).
    // None: the system's.
    void setScheduler(Scheduler* scheduler);

    PdfScreenState* state() const { return m_state; }
    // Null until the book is shown.
    PdfPageView* viewer() const { return m_viewer; }
    PdfTopBar* topBar() const { return m_topBar; }
    PdfBottomBar* bottomBar() const { return m_bottomBar; }
    // Null unless loading failed.
    PdfErrorView* errorView() const { return m_errorView; }
    // The sheet this screen has open, or null.
    BottomSheet* openSheet() const { return m_sheet; }

    void showOutline();
    void showBookmarks();

    // The program is asked to end: the page changed in the last 600 ms and the reading time
    // since the last commit are written, at most 3 s; always true. Before the book is open it
    // answers at once.
    QCoro::Task<bool> onExitRequested() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _load();
    void _refresh();
    void _makeViewer();
    void _styleViewer();
    void _showError();
    void _place();
    void _leave();
    void _goHome();
    void _close();
    void _sheetOpened(BottomSheet* sheet);

    PdfScreenState* m_state;
    bool m_started = false;
    bool m_closed = false;
    Spinner* m_spinner;
    PdfPageView* m_viewer = nullptr;
    bool m_viewerByPage = false;
    PdfTopBar* m_topBar;
    PdfBottomBar* m_bottomBar;
    PdfErrorView* m_errorView = nullptr;
    QPointer<BottomSheet> m_sheet;
};

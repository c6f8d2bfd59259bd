#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "core/model/reading_position.h"
#include "ui/reader/handle/reader_panels.h"
#include "ui/reader/handle/reader_screen_environment.h"
#include "ui/shell/navigation_stack.h"

class Clock;
class QStackedLayout;
class ReaderErrorView;
class ReaderInput;
class ReaderLayers;
class ReaderLoadingView;
class ReaderPlatform;
class ReaderScreenState;
class ReaderStatusBar;
class ReaderTapHint;
class ReadingArea;
class Scheduler;

// The reading screen of one book in any format but PDF, shown as a full page of the window's
// navigation stack. Made with the book's id and, when opened at a bookmark, the bookmark's
// position. When it is first shown it takes the LibraryRepository, the SettingsStore and, when
// there are any, the ShelfAutoSave and the PreferencesStore from the window's AppContext, and
// opens the book (ReaderScreenState holds what it knows and decides): the loading view, then
// the book at the given position, else at its saved one, else at the start, or the error view.
//
// The book shows on the reading page (ReaderLayers): one or two pages or the scroll view with
// the status bar, under the dimming, the menu and the first-run tap hint. A back request
// closes an open menu; otherwise it goes through and the book is left at the place shown.
//
// It observes the application's state (paused, inactive, hidden, a minimised window: the place
// and the reading time are written) until it is closed: taken off the navigation stack or
// destroyed, whichever comes first. UI thread only.
class ReaderScreen : public QWidget, public BackHandler, public ExitHandler {
    Q_OBJECT
public:
    using Environment = ReaderScreenEnvironment;

    explicit ReaderScreen(std::int64_t bookId,
                          std::optional<ReadingPosition> initialPosition = std::nullopt,
                          QWidget* parent = nullptr, ReaderScreenEnvironment environment = {});
    ~ReaderScreen() override;

    std::int64_t bookId() const;
    const std::optional<ReadingPosition>& initialPosition() const;
    ReaderScreenState& state() const { return *m_state; }

    // The entry for the application's exit request (the main window's close event): writes the
    // position and the reading time (at most 3 s), then has the shelf auto-save write the shelf
    // copy (at most 3 s more), and answers true, always: the exit goes ahead after 6 s at the
    // latest, whatever the disk does. The screen may be destroyed while it runs. Before the
    // book is open it answers at once.
    QCoro::Task<bool> onExitRequested() override;

    // The views, for tests and pictures.
    ReaderLoadingView* loadingView() const { return m_loading; }
    // Null until the book failed.
    ReaderErrorView* errorView() const { return m_error; }
    ReaderLayers* readingView() const { return m_reading; }
    ReadingArea* readingArea() const;
    ReaderStatusBar* statusBar() const;
    // Null while the hint is not shown.
    ReaderTapHint* tapHint() const;
    QWidget* currentView() const;

    // A back request (Escape, the window's back): see the class comment.
    bool allowBack() override;

Q_SIGNALS:
    // The user asked to leave from the error view; the screen has also been taken off its
    // navigation stack when it stands on one.
    void leaveRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _start();
    void _close();
    void _refresh();
    void _leave();
    void _goHome();
    void _offerFinished();
    void _retranslate();
    // Runs a panel's entry (when it is there) and gives the keys back to the page afterwards.
    void _run(const ReaderPanels::Open& open, const char* what);
    void _runTask(QCoro::Task<> task, const char* what);

    Environment m_environment;
    ReaderPanels m_panels;
    ReaderScreenState* m_state;
    QStackedLayout* m_views;
    ReaderLoadingView* m_loading;
    ReaderErrorView* m_error = nullptr;
    ReaderLayers* m_reading;
    ReaderInput* m_input;
    QPointer<QWidget> m_watchedWindow;
    bool m_minimized = false;
    // The state has been started (a failure to find the services tries again at the next show).
    bool m_started = false;
};

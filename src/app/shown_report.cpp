/*
 * Writes one-line reports of what the window shows to stderr, flushing after each line so that a
 * waiting reader gets it at once. reportWhenShown leaves an event filter behind that waits for the
 * shelf's first paint with content, writes a single line and deletes itself. reportScreens instead
 * polls the navigation stack and the overlays and writes a line only when it differs from the last
 * one. The functions that build the lines only read the widgets' state.
 */
#include "app/shown_report.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include "app/reader_app.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_host.h"
#include "ui/pdf/pdf_screen.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_tap_hint.h"
#include "ui/shelf/shelf_screen.h"
#include "ui/shell/navigation_stack.h"

namespace {

const char* _viewName(ShelfScreen::View view) {
    switch (view) {
        case ShelfScreen::View::loading:
            return "loading";
        case ShelfScreen::View::shelf:
            return "shelf";
        case ShelfScreen::View::empty:
            return "empty";
    }
    // The switch has no default, so a compiler can warn when a view is added; this return covers a
    // value outside the enum.
    return "loading";
}

bool _shown(const QWidget& window, const ShelfScreen& shelf) {
    // isVisible() is true as soon as show() was called, while the window system may not have put
    // the window up yet; isExposed() tells that. The handle is null until the native window is
    // created.
    const QWindow* handle = window.windowHandle();
    return window.isVisible() && handle && handle->isExposed() && shelf.isVisible() &&
           shelf.view() != ShelfScreen::View::loading;
}

// Watches every paint of the shelf and what lies on it; the first one after the shelf has
// its content is the frame reported, once the event loop is back from it.
class FirstPaint final : public QObject {
public:
    FirstPaint(QWidget* window, ShelfScreen* shelf, const QElapsedTimer& started)
        : QObject(window), m_window(window), m_shelf(shelf), m_started(started) {
        // Installed on the application because child widgets get paint events of their own, which
        // a filter on the shelf alone would miss.
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cheap test comes first, as the filter sees the events of the whole application.
        if (m_painted || event->type() != QEvent::Paint) return false;
        if (!m_window || !m_shelf || !_shown(*m_window, *m_shelf)) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || (widget != m_shelf && !m_shelf->isAncestorOf(widget))) return false;
        // Set before the report is queued, so further paints before it runs don't queue a second
        // one.
        m_painted = true;
        QTimer::singleShot(0, this, [this] { _report(); });
        return false;
    }

private:
    void _report() {
        // No more events are wanted while the object waits for its deletion. If the window or the
        // shelf went away since the paint, nothing is written.
        QCoreApplication::instance()->removeEventFilter(this);
        if (m_window && m_shelf) {
            const QByteArray line =
                shownReportLine(*m_window, *m_shelf, processCpuMs(), m_started.elapsed()).toUtf8();
            std::fprintf(stderr, "%s\n", line.constData());
            std::fflush(stderr);
        }
        deleteLater();
    }

    QPointer<QWidget> m_window;
    QPointer<ShelfScreen> m_shelf;
    // A copy, so the caller's timer need not live until the report.
    const QElapsedTimer m_started;
    bool m_painted = false;
};

QString _name(const QObject& object) {
    return object.objectName().isEmpty() ? QString::fromLatin1(object.metaObject()->className())
                                         : object.objectName();
}

QString _view(const QWidget& screen) {
    if (const auto* shelf = qobject_cast<const ShelfScreen*>(&screen))
        return QLatin1String(_viewName(shelf->view()));
    if (const auto* reader = qobject_cast<const ReaderScreen*>(&screen)) {
        const QWidget* view = reader->currentView();
        QString text = view ? _name(*view) : QStringLiteral("none");
        // The suffixes add up in this order: a page with both showing reads like
        // "reader-page+hint+menu".
        if (reader->tapHint() && reader->tapHint()->isVisible()) text += QStringLiteral("+hint");
        if (reader->state().menuOpen()) text += QStringLiteral("+menu");
        return text;
    }
    if (const auto* pdf = qobject_cast<const PdfScreen*>(&screen)) {
        // The error is asked for first, so it wins over a viewer; with neither, the document
        // counts as loading.
        if (pdf->errorView()) return QStringLiteral("pdf-error");
        return pdf->viewer() ? QStringLiteral("pdf-viewer") : QStringLiteral("pdf-loading");
    }
    return QStringLiteral("-");
}

}  // namespace

QString screenReportLine(const NavigationStack& stack, const OverlayHost* overlays) {
    const QWidget* top = stack.top();
    QStringList layers;
    if (overlays)
        for (const OverlayLayer* layer : overlays->layers()) {
            // A closed layer can still be in the list, and must not be reported as open.
            if (layer->isClosed()) continue;
            QString text = _name(*layer);
            if (const auto* dialog = qobject_cast<const DialogLayer*>(layer))
                if (!dialog->title().isEmpty())
                    text += QStringLiteral(":\"%1\"").arg(dialog->title());
            layers << text;
        }
    // The three texts go in with one arg() call, so a "%1" inside a dialog's title is not taken
    // for a marker.
    return QStringLiteral("screen top=%1 view=%2 layers=%3")
        .arg(top ? _name(*top) : QStringLiteral("none"), top ? _view(*top) : QStringLiteral("-"),
             layers.isEmpty() ? QStringLiteral("none") : layers.join(QLatin1Char(',')));
}

void reportScreens(ReaderApp* app) {
    auto write = [](const QString& line) {
        const QByteArray bytes = line.toUtf8();
        std::fprintf(stderr, "%s\n", bytes.constData());
        std::fflush(stderr);
    };
    if (SnackHost* snacks = app->snacks())
        QObject::connect(snacks, &SnackHost::snackShown, app, [write](const QString& text) {
            write(QStringLiteral("snack text=\"%1\"").arg(text));
        });
    auto* poll = new QTimer(app);
    poll->setInterval(10);
    // Shared so that the value lasts from one tick to the next. It starts empty, so the first tick
    // that finds a stack writes a line.
    auto last = std::make_shared<QString>();
    QObject::connect(poll, &QTimer::timeout, app, [app, last, write] {
        if (!app->stack()) return;
        const QString line = screenReportLine(*app->stack(), app->overlays());
        if (line == *last) return;
        *last = line;
        write(line);
    });
    poll->start();
}

QString shownReportLine(const QWidget& window, const ShelfScreen& shelf, qint64 cpuMs,
                        qint64 elapsedMs) {
    // The last two calls fill the lowest marker left, so cpuMs has to go in before elapsedMs.
    return QStringLiteral("shown title=\"%1\" screen=%2 view=%3 menu_font=\"%4\" cpu_ms=%5 ms=%6")
        .arg(window.windowTitle(), shelf.objectName(), QLatin1String(_viewName(shelf.view())),
             QApplication::font("QMenu").family())
        .arg(cpuMs)
        .arg(elapsedMs);
}

qint64 processCpuMs() {
#ifdef Q_OS_WIN
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
    // Joins the two 32-bit halves of the count. For example, 600,000 kernel and 350,000 user ticks
    // make 950,000, which is 95 ms.
    const auto ticks = [](const FILETIME& t) {
        return (qint64(t.dwHighDateTime) << 32) | qint64(t.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) / 10'000;  // 100 ns units
#else
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return -1;
    // Each time is cut to whole milliseconds before the sum: 50.9 ms of user and 44.9 ms of system
    // time give 50 + 44 = 94.
    const auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
#endif
}

void reportWhenShown(QWidget* window, ShelfScreen* shelf, const QElapsedTimer& started) {
    // Owned by the window, so it goes with the window if the shelf is not painted before that.
    new FirstPaint(window, shelf, started);
}

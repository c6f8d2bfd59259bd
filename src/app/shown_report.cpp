#include "app/shown_report.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <memory>

#include "app/navigation_stack.h"
#include "app/reader_app.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_host.h"
#include "ui/pdf/pdf_screen.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_tap_hint.h"
#include "ui/shelf/shelf_screen.h"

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
    return "loading";
}

bool _shown(const QWidget& window, const ShelfScreen& shelf) {
    const QWindow* handle = window.windowHandle();
    return window.isVisible() && handle && handle->isExposed() && shelf.isVisible() &&
           shelf.view() != ShelfScreen::View::loading;
}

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
        if (reader->tapHint() && reader->tapHint()->isVisible()) text += QStringLiteral("+hint");
        if (reader->state().menuOpen()) text += QStringLiteral("+menu");
        return text;
    }
    if (const auto* pdf = qobject_cast<const PdfScreen*>(&screen)) {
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
            if (layer->isClosed()) continue;
            QString text = _name(*layer);
            if (const auto* dialog = qobject_cast<const DialogLayer*>(layer))
                if (!dialog->title().isEmpty())
                    text += QStringLiteral(":\"%1\"").arg(dialog->title());
            layers << text;
        }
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

QString shownReportLine(const QWidget& window, const ShelfScreen& shelf, qint64 elapsedMs) {
    return QStringLiteral("shown title=\"%1\" screen=%2 view=%3 ms=%4")
        .arg(window.windowTitle(), shelf.objectName(), QLatin1String(_viewName(shelf.view())))
        .arg(elapsedMs);
}

void reportWhenShown(QWidget* window, ShelfScreen* shelf, const QElapsedTimer& started) {
    auto* poll = new QTimer(window);
    poll->setInterval(10);
    QPointer<QWidget> w(window);
    QPointer<ShelfScreen> s(shelf);
    const QElapsedTimer since = started;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, w, s, since] {
        if (!w || !s) {
            poll->deleteLater();
            return;
        }
        if (!_shown(*w, *s)) return;
        poll->stop();
        poll->deleteLater();
        const QByteArray line = shownReportLine(*w, *s, since.elapsed()).toUtf8();
        std::fprintf(stderr, "%s\n", line.constData());
        std::fflush(stderr);
    });
    poll->start();
}

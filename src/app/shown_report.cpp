#include "app/shown_report.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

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

}  // namespace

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

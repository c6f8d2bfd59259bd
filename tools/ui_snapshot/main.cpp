// Renders one named view of the interface offscreen, with fixture data, into a PNG: to look at
// what the screens show without starting the program.
//
//   ui_snapshot --list
//   ui_snapshot NAME --out FILE.png [--size WxH] [--lang de|en|ru|zh]
//
// A view is one registered row (snapshot.h; one file of views per area): its name, its default
// size and a function that builds it into the window's root (which has an application context,
// an overlay host and a snack host). A view that loads something sets `ready`; the picture is
// taken once it answers true.

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "base/await_task.h"
#include "base/completion.h"
#include "base/detached_task.h"
#include "base/scheduler.h"
#include "l10n/add_books_messages.h"
#include "l10n/import_messages.h"
#include "l10n/l10n.h"
#include "library/book_record.h"
#include "library/db/library_repository.h"
#include "library/files/library_paths.h"
#include "library/import/import_candidate.h"
#include "library/import/known_author.h"
#include "library/services/import_service.h"
#include "reader/layout/page_geometry.h"
#include "reader/layout/picture_cache.h"
#include "reader/layout/shared_styler.h"
#include "reader/reader_platform.h"
#include "reader/wake_lock.h"
#include "settings/preferences_store.h"
#include "settings/reading_theme.h"
#include "settings/settings_store.h"
#include "ui/common/app_header.h"
#include "ui/common/book_cover.h"
#include "ui/common/book_grid_tile.h"
#include "ui/common/book_list_tile.h"
#include "ui/common/copy_details_button.h"
#include "ui/common/cover_cache.h"
#include "ui/common/drawn_cover.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/chip.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/flow_layout.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/segmented_control.h"
#include "ui/common/kit/snack_host.h"
#include "ui/common/kit/step_slider.h"
#include "ui/common/mascot_message.h"
#include "ui/pdf/pdf_page_view.h"
#include "ui/pdf/pdf_screen.h"
#include "ui/pdf/pdf_screen_state.h"
#include "ui/reader/actions/book_actions.h"
#include "ui/reader/image_viewer.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_status_bar.h"
#include "ui/reader/reader_tap_hint.h"
#include "ui/reader/scroll/scroll_reader.h"
#include "ui/shelf/add/add_books_flow.h"
#include "ui/shelf/add/placement_list.h"
#include "ui/shelf/add/placement_screen.h"
#include "ui/shelf/common/author_series_dialog.h"
#include "ui/shelf/common/shelf_environment.h"
#include "ui/shelf/shelf_screen.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"
#include "ui/shell/navigation_stack.h"
#include "ui_snapshot/snapshot.h"

using namespace snap;

namespace {

int _usage() {
    std::fprintf(stderr,
                 "usage: ui_snapshot --list\n"
                 "       ui_snapshot NAME --out FILE.png [--size WxH] [--lang de|en|ru|zh]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform's one screen is 800 x 600 unless a configuration says otherwise,
    // and popups (menus) are kept on the screen: it is made larger than any view.
    QTemporaryDir platformConfig;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        const QString path = platformConfig.filePath(QStringLiteral("screens.json"));
        QFile config(path);
        if (config.open(QIODevice::WriteOnly) &&
            config.write("{\"screens\": [{\"name\": \"snapshot\", \"x\": 0, \"y\": 0, "
                         "\"width\": 4096, \"height\": 4096, \"logicalDpi\": 96, "
                         "\"logicalBaseDpi\": 96, \"dpr\": 1}]}") > 0) {
            config.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QStringLiteral("--list")) {
        for (const View& v : registeredViews()) std::printf("%s\n", v.name);
        return 0;
    }
    if (args.isEmpty()) return _usage();
    const View* view = nullptr;
    for (const View& v : registeredViews())
        if (args[0] == QLatin1String(v.name)) view = &v;
    if (!view) {
        std::fprintf(stderr, "unknown view %s (see --list)\n", qPrintable(args[0]));
        return 2;
    }
    QString out;
    QSize size = view->size;
    QString lang = QStringLiteral("en");
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString value = args.value(i + 1);
        if (a == QStringLiteral("--out")) {
            out = value;
        } else if (a == QStringLiteral("--size")) {
            const QStringList parts = value.split(QLatin1Char('x'));
            if (parts.size() != 2) return _usage();
            size = QSize(parts[0].toInt(), parts[1].toInt());
            if (size.isEmpty()) return _usage();
        } else if (a == QStringLiteral("--lang")) {
            lang = value;
        } else {
            return _usage();
        }
        ++i;
    }
    const auto locale = L10n::fromSetting(lang);
    if (out.isEmpty() || !locale) return _usage();

    AppTheme::light().apply(app);
    L10n::use(*locale);
    QTemporaryDir fixtures;
    CoverCache::shared().setSynchronous(true);

    QWidget root;
    root.setAutoFillBackground(true);
    root.resize(size);
    AppContext context(&root);
    Snapshot s{&root, new OverlayHost(&root), new SnackHost(&root), fixtureBooks(fixtures.path()),
               fixtures.path()};
    // The pointer stays out of the window, so no control under it shows as hovered.
    QCursor::setPos(-10000, -10000);
    view->build(s);
    QCursor::setPos(-10000, -10000);
    root.show();
    // The window one works in is active: what has the keys shows as it does for a person.
    QApplication::setActiveWindow(&root);
    if (s.ready) {
        QElapsedTimer waited;
        waited.start();
        while (!s.ready() && waited.elapsed() < 15'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Let layouts settle, covers load and deferred deletions run.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        CoverCache::shared().waitForLoads();
    }
    const QImage picture = root.grab().toImage();
    // Screens go before the library they read.
    qDeleteAll(root.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    readerLibrary.reset();
    if (!picture.save(out, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}

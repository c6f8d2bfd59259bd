/*
 * Fills a ReaderPanels with one captureless lambda per panel, each handing its arguments to that
 * panel's own function and returning the task it gets back. The panels that depend on time look up
 * the ReaderScreenEnvironment from the widget of the call, so the lookup happens on each opening
 * rather than once when the table is built. Without an environment they receive a null clock or
 * scheduler.
 */
#include "ui/reader/panels/default_reader_panels.h"

#include "ui/reader/handle/reader_screen_environment.h"
#include "ui/reader/panels/bookmarks_handler.h"
#include "ui/reader/panels/link_handler.h"
#include "ui/reader/panels/paragraph_handler.h"
#include "ui/reader/panels/search_handler.h"
#include "ui/reader/panels/toc_handler.h"
#include "ui/reader/settings/reader_settings_panel.h"
#include "ui/shell/app_context.h"

namespace {

// The clock and timers the window gives its reader screens, none meaning the system's.
const ReaderScreenEnvironment* _environment(QWidget* context) {
    // Null has two causes here, no AppContext for the widget or a context without an environment,
    // so callers test the result before reading from it.
    const AppContext* app = AppContext::find(context);
    return app ? app->find<ReaderScreenEnvironment>() : nullptr;
}

}  // namespace

ReaderPanels defaultReaderPanels() {
    ReaderPanels panels;
    panels.openToc = [](QWidget* context, ReaderHandle& reader) {
        return openToc(context, reader);
    };
    panels.openBookmarks = [](QWidget* context, ReaderHandle& reader) {
        BookmarksPanel::Options options;
        if (const ReaderScreenEnvironment* e = _environment(context)) options.clock = e->clock;
        return openBookmarks(context, reader, options);
    };
    panels.openSearch = [](QWidget* context, ReaderHandle& reader) {
        SearchPanel::Options options;
        if (const ReaderScreenEnvironment* e = _environment(context))
            options.scheduler = e->scheduler;
        return openSearch(context, reader, options);
    };
    panels.openLink = [](QWidget* context, ReaderHandle& reader, QString target) {
        // The target is the lambda's own copy and can be moved on; the reader is passed by
        // reference.
        return openLink(context, reader, std::move(target));
    };
    panels.onParagraphLongPress = [](QWidget* context, ReaderHandle& reader, int block) {
        const ReaderScreenEnvironment* e = _environment(context);
        return onParagraphLongPress(context, reader, block, e ? e->clock : nullptr);
    };
    panels.showSettingsPanel = [](QWidget* context, ReaderHandle& reader) {
        const ReaderScreenEnvironment* e = _environment(context);
        return showReaderSettingsPanel(context, reader, e ? e->scheduler : nullptr);
    };
    return panels;
}
